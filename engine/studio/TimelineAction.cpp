/*
 * Poses a layout's nodes from timeline data, either on request or step by step as an action. The
 * calls that choose a frame or a range replace playback_, set playing_ to match and pose the nodes
 * at once through applyFrame. While playing_ holds, step() advances the playback and poses them
 * again.
 */
#include "engine/studio/TimelineAction.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Sprite.h"

namespace engine::studio {

RefPtr<TimelineAction> TimelineAction::create(std::shared_ptr<const TimelineData> data, LayoutNodeMap nodes) {
    if (!data) return nullptr;
    return makeRef<TimelineAction>(std::move(data), std::move(nodes));
}

TimelineAction* TimelineAction::getFrom(const Node* root) {
    if (!root) return nullptr;
    return dynamic_cast<TimelineAction*>(root->getActionByTag(kTag));
}

TimelineAction::TimelineAction(std::shared_ptr<const TimelineData> data, LayoutNodeMap nodes)
    : data_(std::move(data)), nodes_(std::move(nodes)) {
    setTag(kTag);
    // Tracks are matched to their nodes once; a track with no node is dropped.
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        if (!data_->findTrack(it->first)) it = nodes_.erase(it);
        else ++it;
    }
    playback_ = TimelinePlayback(data_->frameRate, 0, data_->duration, false);
    applyFrame(0);
}

void TimelineAction::gotoFrameAndPlay(int startFrame, bool loop) { playFrames(startFrame, data_->duration, loop); }

void TimelineAction::playFrames(int start, int end, bool loop) {
    start = std::clamp(start, 0, data_->duration);
    // The end is clamped against the clamped start, so a reversed range collapses to one frame:
    // with a duration of 40, 30 to 10 becomes 30 to 30.
    end = std::clamp(end, start, data_->duration);
    playback_ = TimelinePlayback(data_->frameRate, start, end, loop);
    // A one-frame range played once does not start, so step() returns early and the last-frame
    // callback is not called for it.
    playing_ = loop || start < end;
    applyFrame(playback_.frame());
}

bool TimelineAction::play(const std::string& rangeName, bool loop) {
    const FrameRange* r = data_->findRange(rangeName);
    if (!r) return false;
    playFrames(r->start, r->end, loop);
    return true;
}

void TimelineAction::gotoFrameAndPause(int frame) {
    frame = std::clamp(frame, 0, data_->duration);
    playback_ = TimelinePlayback(data_->frameRate, frame, frame, false);
    playing_ = false;
    applyFrame(static_cast<float>(frame));
}

void TimelineAction::applyFrame(float frame) {
    for (auto& [id, node] : nodes_) {
        const NodeTimeline* track = data_->findTrack(id);
        if (!track) continue;
        NodePose p = evaluateTrack(*track, frame);
        // Only values the track supplies are written; the node keeps its own for the rest.
        if (p.position) node->setPosition(*p.position);
        if (p.scale) node->setScale(p.scale->x, p.scale->y);
        if (p.rotation) node->setRotation(*p.rotation);
        if (p.opacity) node->setOpacity(*p.opacity);
        if (p.visible) node->setVisible(*p.visible);
        if (p.color) node->setColor(*p.color);
        if (p.picture) {
            auto* sprite = dynamic_cast<Sprite*>(node.get());
            // Pictures come through the texture cache; an unchanged key costs nothing.
            if (sprite && sprite->getPictureName() != *p.picture && !missingPictures_.count(*p.picture) &&
                !sprite->setTexture(*p.picture))
                missingPictures_.insert(*p.picture);
        }
    }
}

void TimelineAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    applyFrame(playback_.frame());
}

double TimelineAction::step(double dt) {
    if (!playing_) return 0;
    // The last-frame callback may take this action off its root; the reference keeps the members
    // valid until the step ends.
    RefPtr<Action> keep(this);
    playback_.step(dt);
    applyFrame(playback_.frame());
    if (playback_.isDone()) {
        // Cleared before the callback, so a callback that starts another range leaves playing_
        // true.
        playing_ = false;
        if (onLastFrame_) onLastFrame_();
    }
    return 0;
}

}  // namespace engine::studio
