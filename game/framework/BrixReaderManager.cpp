/*
 * Loads editor layouts and fits them to the current window. The public functions differ in the
 * design size, the scales and whether a timeline is wanted, and all go through load(), which reads
 * the file, scales the root and then aligns it. Alignment depends on the scale already set on the
 * root, so that order must stay.
 */
#include "game/framework/BrixReaderManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/studio/LayoutNodes.h"
#include "engine/studio/TimelineAction.h"
#include "game/framework/ScreenFit.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

ScreenScales ScreenScales::forDesign(float w, float h) {
    // The values fill the struct by position, so they must keep the declared order big, small,
    // fullX, fullY.
    return {screen::bigScale(w, h), screen::smallScale(w, h), screen::fullScaleX(w), screen::fullScaleY(h)};
}

ScreenScales ScreenScales::forDesign680_1024() {
    return forDesign(screen::kDesignWidth, screen::kDesignHeight);
}

void applyScaleType(Node* node, SCALETYPE scale, const ScreenScales& s) {
    switch (scale) {
        case SCALE_BIG: node->setScale(s.big); break;
        case SCALE_SMALL: node->setScale(s.small); break;
        case SCALE_FULL: node->setScale(s.fullX, s.fullY); break;
        case SCALE_FULL_X: node->setScale(s.fullX); break;
        case SCALE_FULL_Y: node->setScale(s.fullY); break;
        case SCALE_NONE:
        default: break;
    }
}

namespace {

constexpr float kW = screen::kDesignWidth, kH = screen::kDesignHeight;

// For a 680 x 1024 design in a 1360 x 1024 window, SCALE_SMALL gives 1, so a centred root sits at
// x = (1360 - 680) / 2 = 340. SCALE_BIG gives 2 and a height of 2048, so y = (1024 - 2048) / 2 =
// -512: a negative origin is normal and crops both edges equally.
Vec2 alignedOrigin(ALIGNTYPE align, float sx, float sy, float w, float h) {
    Size win = engine::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height, dw = sx * w, dh = sy * h;
    switch (align) {
        case ALIGN_CENTER: return {(W - dw) / 2, (H - dh) / 2};
        case ALIGN_LEFT_TOP: return {0, H - dh};
        case ALIGN_LEFT_CENTER: return {0, (H - dh) / 2};
        case ALIGN_TOP_CENTER: return {(W - dw) / 2, H - dh};
        case ALIGN_RIGHT_BOTTOM: return {W - dw, 0};
        case ALIGN_RIGHT_TOP: return {W - dw, H - dh};
        case ALIGN_RIGHT_CENTER: return {W - dw, (H - dh) / 2};
        case ALIGN_BOTTOM_CENTER: return {(W - dw) / 2, 0};
        case ALIGN_NONE:
        case ALIGN_LEFT_BOTTOM:
        default: return {0, 0};
    }
}

RefPtr<Node> load(const std::string& file, ALIGNTYPE align, SCALETYPE scale, float w, float h,
                  const ScreenScales& scales, bool withTimeline) {
    bool loaded = false;
    // The root is used below even when loading failed, so this relies on the reader returning a
    // node in both cases and reporting the outcome only through the flag.
    RefPtr<Node> root = engine::studio::createLayoutNode(file, withTimeline, &loaded);
    if (!loaded) {
        // Callers use the result at once: an empty node of the design size keeps their layout
        // arithmetic (and the rest of the screen) working. The reader has logged the cause.
        root->setContentSize(Size(w, h));
    } else if (withTimeline && !engine::studio::TimelineAction::getFrom(root)) {
        ENGINE_LOG_WARN("layout %s has no timeline to play", file.c_str());
    }
    applyScaleType(root, scale, scales);
    root->setPosition(0, 0);
    // Takes the scale back from the root instead of from the scales passed in, so that SCALE_NONE
    // aligns by the scale the layout was authored with.
    root->setPosition(alignedOrigin(align, root->getScaleX(), root->getScaleY(), w, h));
    return root;
}

}  // namespace

RefPtr<Node> BrixReaderManager::getNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale, float w,
                                                  float h) {
    return load(file, align, scale, w, h, ScreenScales::forDesign(w, h), false);
}

RefPtr<Node> BrixReaderManager::getNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align, SCALETYPE scale) {
    return load(file, align, scale, kW, kH, ScreenScales::forDesign680_1024(), false);
}

RefPtr<Node> BrixReaderManager::getActionNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale,
                                                        bool loop) {
    RefPtr<Node> root = load(file, align, scale, kW, kH, ScreenScales::forDesign(kW, kH), true);
    // A root without a timeline is returned standing still, so callers that look up the timeline
    // later must also expect null.
    if (auto* timeline = engine::studio::TimelineAction::getFrom(root)) timeline->gotoFrameAndPlay(0, loop);
    return root;
}

}  // namespace game
