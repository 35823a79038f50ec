#pragma once
// The fairy: her animated layout "xianzi.csb" (wings that beat, a gentle sway) flies in from
// the right and then floats up and down. Scenes reach her parts by name, for example
// "ren"/"shenti" (her body) and "ren"/"shenti"/"gebo"/"shou"/"mobang" (the wand in her hand).
#include <functional>

#include "game/framework/BrixBaseView.h"

namespace game {

class XianZiView : public BrixBaseView {
public:
    static constexpr const char* kLayout = "xianzi.csb";
    static constexpr float kArrivalDelay = 1.5f;
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kFloatHeight = 50.0f;
    static constexpr float kFloatSeconds = 1.0f;

    static constexpr const char* kMagicLayout = "xianzi_mofa.csb";
    static constexpr const char* kMagicParticle = "gelishuang.plist";
    static constexpr const char* kMagicSound = "mofa.mp3";
    static constexpr float kMagicSeconds = 1.5f;

    static engine::RefPtr<XianZiView> create() { return engine::createNode<XianZiView>(); }
    void onRun() override;

    // Her body and the wand in her hand; null where the layout lacks them.
    engine::Node* getBody();
    engine::Node* getWand();

    // The fairy's spell, shared by the scenes she visits: `fairy` gives way for 1.5 s to the
    // spell layout (added to `ui`), her wand carrying the chosen gem, while glitter flies from
    // the gem to `target` (in `ui`'s space); then she is back and `done` runs. Either pointer
    // may be null.
    static void castMagic(XianZiView* fairy, engine::Node* ui, engine::Vec2 target, std::function<void()> done);

protected:
    ~XianZiView() override = default;
};

}  // namespace game
