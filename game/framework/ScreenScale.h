#pragma once
// How the 680 x 1024 design is fitted to the window: a big (cover) and a small (fit) scale and
// the two full scales, from the Director's window size. Nothing here changes any state.
#include "engine/scene/Director.h"

namespace game {

constexpr float kDesignWidth = 680;
constexpr float kDesignHeight = 1024;

// A zero or negative design side would give an infinite scale; such a node is left unscaled.
inline float getScreenFullScaleX(float w) {
    return w > 0 ? engine::Director::getInstance()->getWinSize().width / w : 1.0f;
}
inline float getScreenFullScaleY(float h) {
    return h > 0 ? engine::Director::getInstance()->getWinSize().height / h : 1.0f;
}
// Covers the window, cropping one axis.
inline float getScreenBigScale(float w, float h) {
    float x = getScreenFullScaleX(w), y = getScreenFullScaleY(h);
    return x > y ? x : y;
}
// Fits inside the window.
inline float getScreenSmallScale(float w, float h) {
    float x = getScreenFullScaleX(w), y = getScreenFullScaleY(h);
    return x < y ? x : y;
}

inline float getScreenBigScale680_1024() { return getScreenBigScale(kDesignWidth, kDesignHeight); }
inline float getScreenSmallScale680_1024() { return getScreenSmallScale(kDesignWidth, kDesignHeight); }
inline float getScreenFullScaleX680_1024() { return getScreenFullScaleX(kDesignWidth); }
inline float getScreenFullScaleY680_1024() { return getScreenFullScaleY(kDesignHeight); }

}  // namespace game
