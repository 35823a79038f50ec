#include "game/scenes/SaveFaceView.h"

#include <sstream>

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixDragonBonesManager.h"
#include "game/framework/BrixEffectManager.h"
#include "game/shell/BrixEffectLayer.h"
#include "game/shell/BrixScreenManager.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

using Apply = void (SaveFaceView::*)(bool, BrixListIconView*, const Vec2&);

struct Category {
    const char* key;
    void (BrixData::*set)(int);
    Apply apply;
};

// In the order in which an arriving icon's key is compared.
const Category kCategories[] = {
    {SaveFaceView::kTouFa, &BrixData::setDressTouFa, &SaveFaceView::addTouFa},
    {SaveFaceView::kChiBang, &BrixData::setDressChiBang, &SaveFaceView::addChiBang},
    {SaveFaceView::kLiZi, &BrixData::setDressLiZi, &SaveFaceView::addLiZi},
    {SaveFaceView::kXieZi, &BrixData::setDressXieZi, &SaveFaceView::addXieZi},
    {SaveFaceView::kLianYiQun, &BrixData::setDressLianYiQun,
     &SaveFaceView::addLianYiQun},
    {SaveFaceView::kTouShi, &BrixData::setDressTouShi, &SaveFaceView::addTouShi},
    {SaveFaceView::kShouChi, &BrixData::setDressShouChi, &SaveFaceView::addShouChi},
    {SaveFaceView::kHeZi, &BrixData::setBoxHeZi, &SaveFaceView::addHeZi},
    {SaveFaceView::kCaiBu, &BrixData::setBoxCaiBu, &SaveFaceView::addCaiBu},
    {SaveFaceView::kTieTu, &BrixData::setBoxTieTu, &SaveFaceView::addTieTu},
    {SaveFaceView::kBaoShi, &BrixData::setBoxBaoShi, &SaveFaceView::addBaoShi},
};

const Category* findCategory(const std::string& key) {
    for (const auto& c : kCategories)
        if (key == c.key) return &c;
    return nullptr;
}

BrixData* data() { return BrixData::getInstance(); }

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n) + ".png"; }

RefPtr<Node> sprite(const std::string& file) {
    auto s = engine::Sprite::create(file);
    if (!s) ENGINE_LOG_ERROR("decoration picture %s is missing", file.c_str());
    return s;
}

// The skeletal animation "dragonbone/<name><n>/<name><n>_ske.json" with its atlas.
RefPtr<Node> skeleton(const char* name, int n) {
    std::string id = name + std::to_string(n);
    std::string dir = "dragonbone/" + id + "/" + id;
    return BrixDragonBonesManager::getActionNodeFromDragonBones(dir + "_ske.json", dir + "_tex.json", ALIGN_NONE,
                                                                SCALE_NONE, -1);
}

// The hairs that move; the others are still pictures.
bool isAnimatedHair(int n) { return (n >= 1 && n <= 4) || (n >= 6 && n <= 8); }
constexpr int kStillDress = 9;

}  // namespace

Node* SaveFaceView::decorationNode(const char* path) {
    Node* node = getUINode();
    std::istringstream parts(path);
    std::string name;
    while (node && std::getline(parts, name, '/')) node = node->getChildByName(name);
    return node;
}

bool SaveFaceView::beginApply(Node* effect, BrixListIconView* icon, const Vec2& start, const char* key,
                              std::initializer_list<Node*> targets) {
    if (icon) {
        addListIcon(effect, icon, start, key);
        return false;
    }
    for (Node* target : targets)
        if (target) target->removeAllChildren();
    return true;
}

void SaveFaceView::putPicture(Node* target, RefPtr<Node> picture) {
    if (!target || !picture) return;
    const engine::Size& s = target->getContentSize();
    picture->setPosition(s.width / 2, s.height / 2);
    target->addChild(picture);
}

void SaveFaceView::finishApply(bool withEffect, Node* effect) {
    if (withEffect && effect) BrixEffectManager::getInstance()->addDressUpPar(effect);
}

// --- the tooth box

void SaveFaceView::addHeZi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* closed = decorationNode("hezi");
    Node* shadow = decorationNode("heziying");
    Node* open = decorationNode("hezikai");
    if (!beginApply(closed, icon, start, kHeZi, {closed, shadow, open})) return;
    int n = data()->getBoxHeZi();
    if (n < 1) return;
    putPicture(closed, sprite(numbered("3/1/guan", n)));
    putPicture(shadow, sprite(numbered("3/1/yingzi", n)));
    putPicture(open, sprite(numbered("3/1/kai", n)));
    finishApply(withEffect, closed);
    // The cloth is cut to the box: a new box takes it in its own shape.
    addCaiBu(false, nullptr, Vec2());
}

void SaveFaceView::addCaiBu(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* cloth = decorationNode("caibu");
    if (!beginApply(cloth, icon, start, kCaiBu, {cloth})) return;
    int n = data()->getBoxCaiBu();
    int box = data()->getBoxHeZi();
    if (n < 1 || box < 1) return;
    putPicture(cloth, sprite("3/1/caibu" + std::to_string(box) + "_" + std::to_string(n) + ".png"));
    finishApply(withEffect, cloth);
}

void SaveFaceView::addTieTu(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* sticker = decorationNode("tietu");
    if (!beginApply(sticker, icon, start, kTieTu, {sticker})) return;
    int n = data()->getBoxTieTu();
    if (n < 1) return;
    putPicture(sticker, sprite(numbered("3/1/tietu", n)));
    finishApply(withEffect, sticker);
}

void SaveFaceView::addBaoShi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* gem = decorationNode("baoshi");
    if (!beginApply(gem, icon, start, kBaoShi, {gem})) return;
    int n = data()->getBoxBaoShi();
    if (n < 1) return;
    putPicture(gem, sprite(numbered("3/1/baoshi", n)));
    finishApply(withEffect, gem);
}

// --- the fairy girl

void SaveFaceView::addTouFa(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* hair = decorationNode("girl/toufa");
    if (!beginApply(hair, icon, start, kTouFa, {hair})) return;
    int n = data()->getDressTouFa();
    if (n < 1) return;
    putPicture(hair, isAnimatedHair(n) ? skeleton("toufa", n) : sprite(numbered("4/1/toufa", n)));
    finishApply(withEffect, hair);
}

void SaveFaceView::addTouShi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* headwear = decorationNode("girl/toushi");
    if (!beginApply(headwear, icon, start, kTouShi, {headwear})) return;
    int n = data()->getDressTouShi();
    if (n < 1) return;
    putPicture(headwear, sprite(numbered("4/1/toushi", n)));
    finishApply(withEffect, headwear);
}

void SaveFaceView::addChiBang(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* wings = decorationNode("girl/chibang");
    if (!beginApply(wings, icon, start, kChiBang, {wings})) return;
    int n = data()->getDressChiBang();
    if (n < 1) return;
    putPicture(wings, skeleton("chibang", n));
    finishApply(withEffect, wings);
}

void SaveFaceView::addXieZi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    // Not symmetric: the right shoe lies one level deeper.
    Node* right = decorationNode("girl/tui_you/jiao_you/xie");
    Node* left = decorationNode("girl/tui_zuo/xie");
    if (!beginApply(left, icon, start, kXieZi, {right, left})) return;
    int n = data()->getDressXieZi();
    if (n < 1) return;
    putPicture(right, sprite(numbered("4/1/you", n)));
    putPicture(left, sprite(numbered("4/1/zuo", n)));
    finishApply(withEffect, left);
}

void SaveFaceView::addLianYiQun(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* dress = decorationNode("girl/lianyiqun");
    if (!beginApply(dress, icon, start, kLianYiQun, {dress})) return;
    int n = data()->getDressLianYiQun();
    if (n < 1) return;
    putPicture(dress, n == kStillDress ? sprite(numbered("4/1/yifu", n)) : skeleton("yifu", n));
    finishApply(withEffect, dress);
}

void SaveFaceView::addLiZi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* sparkles = decorationNode("girl/lizi");
    if (!beginApply(sparkles, icon, start, kLiZi, {sparkles})) return;
    int n = data()->getDressLiZi();
    if (n < 1) return;
    putPicture(sparkles, skeleton("lizi", n));
    finishApply(withEffect, sparkles);
}

void SaveFaceView::addShouChi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    Node* held = decorationNode("girl/shouchi");
    if (!beginApply(held, icon, start, kShouChi, {held})) return;
    int n = data()->getDressShouChi();
    if (n < 1) return;
    putPicture(held, sprite(numbered("4/1/mofa", n)));
    finishApply(withEffect, held);
}

// --- new choices

bool SaveFaceView::applyCategory(const std::string& key, bool withEffect, BrixListIconView* icon, const Vec2& start) {
    const Category* c = findCategory(key);
    if (!c) return false;
    (this->*(c->apply))(withEffect, icon, start);
    return true;
}

void SaveFaceView::addListIcon(Node* target, BrixListIconView* icon, const Vec2& start, const std::string& key) {
    using namespace engine;
    RefPtr<Sprite> flying = icon ? Sprite::create(icon->getFileName()) : nullptr;
    if (!flying) {
        ENGINE_LOG_ERROR("icon of %s has no picture to fly", key.c_str());
        applyCategory(key, true, nullptr, Vec2());
        return;
    }
    BrixEffectLayer* layer = BrixEffectLayer::getInstance();
    layer->addChild(flying);
    flying->setPosition(layer->convertToNodeSpace(start));
    flying->setScale(BrixScreenManager::getScreenSmallScale(680, 1024));

    Sprite* self = flying.get();
    flying->runAction(Repeat::create(Sequence::create({RotateTo::create(kHalfTurnSeconds, 180),
                                                       RotateTo::create(kHalfTurnSeconds, 360),
                                                       CallFunc::create([self] { self->setRotation(0); })}),
                                     kTurns));

    Vec2 to = start;
    if (target) to = target->getParent() ? target->getParent()->convertToWorldSpace(target->getPosition())
                                         : target->getPosition();
    // Held by the flight, so an arrival never meets a freed scene; one that left the running
    // scene meanwhile draws nothing.
    RefPtr<SaveFaceView> scene(this);
    flying->runAction(Sequence::create({MoveTo::create(kFlightSeconds, layer->convertToNodeSpace(to)),
                                        CallFunc::create([scene, key, self] {
                                            if (scene->isRunning()) scene->applyCategory(key, true, nullptr, Vec2());
                                            self->removeFromParent();
                                        })}));
}

// --- picking from a list

int SaveFaceView::getClearChoice(const std::string& key) { return key == kTouShi ? 0 : 1; }

Vec2 SaveFaceView::getPickStart(BrixListIconView* icon) {
    if (!icon) return Vec2();
    BrixListView* list = icon->getListView();
    Node* from = icon;
    if (list && list->getDropingView()) from = list->getDropingView();
    return from->getParent() ? from->getParent()->convertToWorldSpace(from->getPosition()) : from->getPosition();
}

SaveFaceView* SaveFaceView::getSceneOf(BrixListIconView* icon) {
    BrixListView* list = icon ? icon->getListView() : nullptr;
    return list ? dynamic_cast<SaveFaceView*>(list->getParent()) : nullptr;
}

bool SaveFaceView::onChooseItem(const std::string& key, BrixListIconView* icon) {
    const Category* c = findCategory(key);
    if (!c || !icon) return false;
    int n = icon->getIconNum();
    if (n != 0) {
        (data()->*(c->set))(n);
        (this->*(c->apply))(true, icon, getPickStart(icon));
    } else {
        (data()->*(c->set))(getClearChoice(key));
        (this->*(c->apply))(false, nullptr, Vec2());
    }
    return true;
}

}  // namespace game
