#pragma once
// The full-screen policy viewer: a close bar at the top (pushed below a notch, with a black
// band above it), the policy text in a vertical scroll view under it, and a turning spinner
// while the text is missing, asked for again every 0.5 s.
#include <string>

#include "engine/core/Ref.h"
#include "game/framework/BrixBaseView.h"

namespace engine {
class ScrollView;
}

namespace game {

class YinSiZhengCeKuangView : public SUIView {
public:
    static constexpr const char* kBackgroundLayout = "yinsizhengcekuang/yinsizhengcekuang_shu_bj.csb";
    static constexpr const char* kTextLayout = "yinsizhengcekuang/yinsizhengcekuang_shu.csb";
    static constexpr const char* kCloseLayout = "yinsizhengcekuang/yinsizhengcekuang_shu_close.csb";
    static constexpr const char* kSpinnerPicture = "yinsizhengcekuang/video_loading.png";
    static constexpr const char* kSpinnerName = "video_loading";
    static constexpr const char* kScrollName = "scroll_view";
    static constexpr double kPollSeconds = 0.5;

    static engine::RefPtr<YinSiZhengCeKuangView> create() { return engine::createNode<YinSiZhengCeKuangView>(); }

    void onRun() override;
    void onEnter() override;
    void onExit() override;
    // Moves the close bar below the unsafe strip at the top and blackens the strip.
    void addBuJu();
    // Shows the text page, or asks for the text and looks again in 0.5 s.
    void addNeiRong();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // The layout that holds the text; held here because it is not in the tree until shown.
    engine::Node* getUINode() override { return uiNode_.get(); }
    void setUINode(engine::Node* node) override { uiNode_ = node; }
    engine::Node* getCloseNode() const { return closeNode_; }

    // Makes the text's glyphs in the page's font over the next frames, so that the first
    // opening after the text arrived does not wait for them.
    static void prefetchText(const std::string& text);

    // Height of the strip above the safe area, in whole pixels.
    static int getUnsafeTop();

private:
    void buildTextPage();
    engine::ScrollView* getScrollView();

    engine::Node* closeNode_ = nullptr;  // the close bar, a child of this view
    engine::RefPtr<engine::Node> uiNode_;
};

}  // namespace game
