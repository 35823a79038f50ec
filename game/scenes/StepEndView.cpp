/*
 * Sends ten balloons up the screen in two waves of five and plays one sound. Each balloon carries
 * its own actions and removes itself on arrival, so nothing here tracks them once onRun returns.
 */
#include "game/scenes/StepEndView.h"

#include <string>

#include "engine/action/Action.h"
#include "engine/core/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixSoundManager.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

void StepEndView::onRun() {
    using namespace engine;
    Size win = Director::getInstance()->getWinSize();
    float scale = BrixScreenManager::getScreenSmallScale680_1024();
    for (int i = 0; i < kBalloons; ++i) {
        // Picks both picture and column: i = 7 gives 7 % 5 + 1 = 3, the third picture at half the
        // width.
        int k = i % kColours + 1;
        auto balloon = Sprite::create("stepend/qiqiu" + std::to_string(k) + ".png");
        if (!balloon) continue;
        addChild(balloon);
        balloon->setScale(scale);
        // Five columns at 1/6 … 5/6 of the width, starting half a balloon below the bottom.
        float half = 0.5f * balloon->getContentSize().height * balloon->getScaleY();
        float x = win.width / 6 * static_cast<float>(k);
        float y = -half;
        balloon->setPosition(x, y);
        // A draw of 5 gives (5 + 10) / 10 = 1.5 seconds, so balloons of one wave can rise at
        // different speeds.
        double d = static_cast<double>(randomMod(20) + 10) / 10;
        // Gone when its centre reaches the top edge.
        auto rise = Sequence::create({MoveTo::create(d, Vec2(x, win.height + half + y)), RemoveSelf::create()});
        if (i < kColours)
            balloon->runAction(rise);
        else
            balloon->runAction(Sequence::create({DelayTime::create(kSecondRowDelay), rise}));
    }
    BrixSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}

}  // namespace game
