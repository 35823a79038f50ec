/*
 * Brings the fairy's layout in from the right, keeps her floating, and plays her spell. The spell
 * is a separate layout that replaces her on screen for its duration, with a timed callback that
 * restores her, removes the layout and tells the caller. The body and wand lookups go through the
 * UI node, so they give null until onRun has loaded the layout.
 */
#include "game/scenes/XianZiView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/scenes/SceneNodes.h"

namespace game {

BRIX_LAYOUT_CONTRACT("xianzi.csb", "**/ren/shenti", "**/ren/shenti/gebo/shou/mobang");
BRIX_LAYOUT_CONTRACT("xianzi_mofa.csb", "ren/shenti/gebo/shou/mobang/baoshi");

engine::Node* XianZiView::getBody() { return scenes::childAt(getUINode(), {"ren", "shenti"}); }

engine::Node* XianZiView::getWand() { return scenes::childAt(getBody(), {"gebo", "shou", "mobang"}); }

void XianZiView::onRun() {
    using namespace engine;
    auto ui = BrixReaderManager::getActionNodeFromStudio(kLayout, ALIGN_BOTTOM_CENTER, SCALE_SMALL, true);
    if (!ui) return;
    addChild(ui);
    setUINode(ui);
    // The aligned position is saved before the shift, as both the flight and the floating return
    // to it.
    Vec2 home = ui->getPosition();
    // She starts beyond the right edge.
    ui->setPositionX(Director::getInstance()->getWinSize().width + home.x);
    ui->runAction(Sequence::create(
        {DelayTime::create(kArrivalDelay), EaseBackOut::create(MoveTo::create(kFlightSeconds, home)),
         RepeatForever::create(Sequence::create({MoveTo::create(kFloatSeconds, home + Vec2(0, kFloatHeight)),
                                                 MoveTo::create(kFloatSeconds, home)}))}));
}

void XianZiView::castMagic(XianZiView* fairy, engine::Node* ui, engine::Vec2 target, std::function<void()> done) {
    using namespace engine;
    // Without a node to play in, the spell is skipped but the caller is still told, so a sequence
    // waiting on it goes on.
    if (!ui) {
        if (done) done();
        return;
    }
    if (fairy) fairy->setVisible(false);

    auto magic = BrixReaderManager::getActionNodeFromStudio(kMagicLayout, ALIGN_NONE, SCALE_NONE, true);
    Node* gem = scenes::childAt(magic.get(), {"ren", "shenti", "gebo", "shou", "mobang", "baoshi"});
    // Gem 3 puts "1/1/baoshi3.png" on the wand; a node that is missing or no sprite keeps the
    // layout as it is.
    if (auto* sprite = dynamic_cast<Sprite*>(gem))
        sprite->setTexture(scenes::numbered("1/1/baoshi", BrixData::getInstance()->getMoFaBangBaoShi()));
    ui->addChild(magic);
    Node* magicNode = magic.get();
    // Both go with the scene: the call runs on the spell layout, a child of the scene's UI node.
    magic->runAction(Sequence::create({DelayTime::create(kMagicSeconds), CallFunc::create([fairy, magicNode, done] {
                                           // The fairy is held by plain pointer and must live
                                           // until this runs. She is shown before the caller is
                                           // told, so a callback that hides her again has the last
                                           // word.
                                           if (fairy) fairy->setVisible(true);
                                           magicNode->removeFromParent();
                                           if (done) done();
                                       })}));

    BrixSoundManager::getInstance()->onPlayEffect(kMagicSound);

    if (auto glitter = ParticleSystem::create(kMagicParticle)) {
        // Measured after the layout was added, since world coordinates depend on the chain of
        // parents. Without a gem the glitter starts from the world origin.
        Vec2 from = gem && gem->getParent() ? gem->getParent()->convertToWorldSpace(gem->getPosition()) : Vec2();
        glitter->setPosition(ui->convertToNodeSpace(from));
        ui->addChild(glitter);
        // The glitter travels as long as the spell lasts, so it reaches the target about when the
        // callback runs.
        glitter->runAction(Sequence::create({MoveTo::create(kMagicSeconds, target), RemoveSelf::create()}));
    }
}

}  // namespace game
