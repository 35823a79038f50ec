#pragma once
// A layout's timeline as an action on the layout's root: each step it moves the bound nodes to
// the current frame (evaluateTrack). It never finishes by itself, so it stays on the root and
// can be found there and told to play again; a once-play stands still on its last frame.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/action/Action.h"
#include "engine/studio/LayoutData.h"
#include "engine/studio/LayoutNodes.h"

namespace engine::studio {

class TimelineAction : public Action {
public:
    // The tag the timeline runs under on a layout's root.
    static constexpr int kTag = 0x7100;

    static RefPtr<TimelineAction> create(std::shared_ptr<const TimelineData> data, LayoutNodeMap nodes);
    // The timeline running on `root`, or null.
    static TimelineAction* getFrom(const Node* root);

    TimelineAction(std::shared_ptr<const TimelineData> data, LayoutNodeMap nodes);

    // Plays from `startFrame` to the last frame, once or looping.
    void gotoFrameAndPlay(int startFrame, bool loop);
    // Plays frames start ... end (clamped to the timeline), once or looping.
    void playFrames(int start, int end, bool loop);
    // Plays a named range; false (and nothing changes) when the timeline has no such range.
    bool play(const std::string& rangeName, bool loop);
    // Shows one frame and stands there.
    void gotoFrameAndPause(int frame);
    void pausePlayback() { playing_ = false; }
    void resumePlayback() { playing_ = !playback_.isDone(); }

    // True while frames advance: a once-play stops being playing on its end frame.
    bool isPlaying() const { return playing_; }
    float getCurrentFrame() const { return playback_.frame(); }
    int getLastFrame() const { return data_->duration; }
    const TimelineData& getData() const { return *data_; }
    // Called once each time a once-play reaches its end frame.
    void setLastFrameCallback(std::function<void()> fn) { onLastFrame_ = std::move(fn); }

    // Moves the bound nodes to `frame` now.
    void applyFrame(float frame);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return false; }

private:
    std::shared_ptr<const TimelineData> data_;
    LayoutNodeMap nodes_;
    TimelinePlayback playback_;
    bool playing_ = false;
    std::function<void()> onLastFrame_;
    std::unordered_set<std::string> missingPictures_;  // tried once, not again every frame
};

}  // namespace engine::studio
