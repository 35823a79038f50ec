/*
 * Builds the button that opens the app wall and runs its animations. Both onRun variants load
 * their own layout and then share addAction, which gives the button node an icon, a sparkle and,
 * for the base class only, the cluster and the slide-in. The icon number lives in one file-level
 * counter, so the timers of all buttons move the same sequence on. On first use the counter
 * registers a restart function with the engine's singletons, which sets it back to 1.
 */
#include "game/promotion/MoreGamesView.h"

#include <string>

#include "engine/action/Action.h"
#include "engine/core/Singletons.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/promotion/AddMoreView.h"
#include "game/promotion/AppView.h"

BRIX_LAYOUT_CONTRACT("moregames/moregames.csb", "moregames");
BRIX_LAYOUT_CONTRACT("moregames/moregames_btn.csb", "moregames");

namespace game {

using namespace engine;

namespace {
// The counter starts again with each run, as a fresh process starts it.
int g_iconCounter = 1;
// True once the restart function is registered; startIconCounterAgain clears it so that the next
// use registers again.
bool g_iconCounterListed = false;

void startIconCounterAgain() {
    g_iconCounter = 1;
    g_iconCounterListed = false;
}

int& iconCounter() {
    if (!g_iconCounterListed) {
        g_iconCounterListed = true;
        engine::singletons::created(&startIconCounterAgain);
    }
    return g_iconCounter;
}
}  // namespace

int MoreGamesView::getIconCounter() { return iconCounter(); }

int MoreGamesView::advanceIconCounter() {
    int& n = iconCounter();
    // Wraps at the end and also repairs a value below 1: 6 gives 7, 7 gives 1, 0 gives 1.
    n = n >= kIconPictures || n < 1 ? 1 : n + 1;
    return n;
}

void MoreGamesView::resetIconCounter() {
    engine::singletons::dropped(&startIconCounterAgain);
    startIconCounterAgain();
}

std::string MoreGamesView::iconPicture(int n) { return "moregames/" + std::to_string(n) + ".png"; }

void MoreGamesView::onRun() {
    setName("moregames_view");
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_LEFT_BOTTOM, SCALE_FULL_X);
    setUINode(ui.get());
    addChild(ui);
    addAction();
}

void MoreGamesBtnView::onRun() {
    setName("moregames_btn_view");
    // kLayout is this class's own constant here, hiding the base's, which is why the base onRun
    // cannot be reused: it would load the other layout.
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_NONE, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
    setScale(getScale() * kViewScale);
    addAction();
}

Node* MoreGamesView::getButton() { return getUINode() ? getUINode()->getChildByName("moregames") : nullptr; }

AddMoreView* MoreGamesView::getCluster() {
    Node* button = getButton();
    return button ? dynamic_cast<AddMoreView*>(button->getChildByName("addMoreView")) : nullptr;
}

void MoreGamesView::addAction() {
    auto* button = dynamic_cast<Sprite*>(getButton());
    if (!button) return;
    button->setTexture(kButtonPicture);
    Size size = button->getContentSize();

    // Starts with picture 1 whatever the shared counter holds; the first timer step then jumps to
    // the counter's next number, for example 5 when it stands at 4.
    if (auto icon = Sprite::create(iconPicture(1))) {
        icon->setName("icon");
        icon->setTag(0);
        icon->setPosition(size.width / 2, size.height / 2);
        icon->setScale(kIconScale);
        button->addChild(icon, -1);
    }
    button->runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(kIconSeconds),
        CallFunc::create([button] {
            int n = advanceIconCounter();
            if (auto* icon = dynamic_cast<Sprite*>(button->getChildByTag(0))) icon->setTexture(iconPicture(n));
        }),
    })));

    if (auto sparkle = ParticleSystem::create(kParticle)) {
        sparkle->setPosition(0, 0);
        button->addChild(sparkle);
        // Four moves of one second each around the button's content rectangle, starting and ending
        // at (0, 0), so the loop closes without a jump.
        sparkle->runAction(RepeatForever::create(Sequence::create({
            MoveTo::create(1, Vec2(size.width, 0)),
            MoveTo::create(1, Vec2(size.width, size.height)),
            MoveTo::create(1, Vec2(0, size.height)),
            MoveTo::create(1, Vec2(0, 0)),
        })));
    }

    if (dynamic_cast<MoreGamesBtnView*>(this)) return;

    auto cluster = AddMoreView::create();
    if (cluster) {
        button->addChild(cluster, -10);
        cluster->setPosition(size.width / 2, size.height / 2);
        cluster->setName("addMoreView");
    }
    button->setVisible(false);
    button->runAction(Sequence::create({
        DelayTime::create(1),
        CallFunc::create([button] {
            button->setVisible(true);
            // The resting place is saved before the button is moved, because the slide has to end
            // there.
            Vec2 home = button->getPosition();
            float windowX = button->getParent()->convertToWorldSpace(home).x;
            // Moves the button out to the left by its window position and its scaled width: with a
            // window x of 100, a width of 200 and a scale of 0.5 it starts at -200.
            button->setPositionX(-windowX - button->getContentSize().width * button->getScaleX());
            button->runAction(Sequence::create({
                MoveTo::create(0.5, home),
                CallFunc::create([button] {
                    if (auto* c = dynamic_cast<AddMoreView*>(button->getChildByName("addMoreView"))) c->play_anim();
                }),
            }));
        }),
    }));
}

void MoreGamesView::onPress() {
    Scene* root = Director::getInstance()->getRunningScene();
    // Two fingers on the button open one wall.
    if (!root || root->getChildByName(AppView::kName)) return;
    if (auto wall = AppView::create()) root->addChild(wall);
}

}  // namespace game
