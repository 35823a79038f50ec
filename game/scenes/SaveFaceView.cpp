/*
 * Turns the choices stored in BrixData into sprites and skeletons under the layout's named nodes.
 * Each category's method passes through beginApply, which either launches the icon's flight or
 * empties the target nodes for drawing. On arrival the flight calls the same method again through
 * applyCategory, now without an icon, so both routes end in the same drawing code. getChoiceFiles
 * decides which files a choice needs, for drawing as well as for addDressFiles. A new choice must
 * be stored before its method is called, as onChooseItem does.
 */
#include "game/scenes/SaveFaceView.h"

#include <sstream>

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixDragonBonesManager.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixEffectManager.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

using Apply = void (SaveFaceView::*)(bool, BrixListIconView*, const Vec2&);

// Binds a key to the BrixData setter that stores its choice and to the method that draws it.
// applyCategory and onChooseItem know only the keys in the table below, so a new category needs a
// row there and a branch in getChoiceFiles.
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

// The skeletal animation "<dir>_ske.json" with its atlas "<dir>_tex.json".
RefPtr<Node> skeleton(const std::string& dir) {
    return BrixDragonBonesManager::getActionNodeFromDragonBones(dir + "_ske.json", dir + "_tex.json", ALIGN_NONE,
                                                                SCALE_NONE, -1);
}

std::string skeletonDir(const char* name, int n) {
    std::string id = name + std::to_string(n);
    return "dragonbone/" + id + "/" + id;
}

// The hairs that move; the others are still pictures.
bool isAnimatedHair(int n) { return (n >= 1 && n <= 4) || (n >= 6 && n <= 8); }
// The one dress number drawn as a still picture; getChoiceFiles turns the others from 1 up into
// skeletons.
constexpr int kStillDress = 9;

// A category's choice drawn into its one node: its skeleton, or its first picture.
RefPtr<Node> drawn(const SaveFaceView::ChoiceFiles& files) {
    // Only the first picture is taken, so the box and the shoes, which have several nodes, place
    // their pictures themselves.
    if (!files.skeleton.empty()) return skeleton(files.skeleton);
    return files.pictures.empty() ? nullptr : sprite(files.pictures.front());
}

}  // namespace

// Reads BrixData afresh on each call, so the result follows the choice at that moment. A number
// below 1 leaves it empty, which callers take as nothing to draw.
SaveFaceView::ChoiceFiles SaveFaceView::getChoiceFiles(const std::string& key) {
    ChoiceFiles f;
    BrixData* d = data();
    if (key == kHeZi) {
        if (int n = d->getBoxHeZi(); n >= 1)
            f.pictures = {numbered("3/1/guan", n), numbered("3/1/yingzi", n), numbered("3/1/kai", n)};
    } else if (key == kCaiBu) {
        int n = d->getBoxCaiBu(), box = d->getBoxHeZi();
        // The box number comes first: cloth 3 on box 2 is "3/1/caibu2_3.png".
        if (n >= 1 && box >= 1) f.pictures = {"3/1/caibu" + std::to_string(box) + "_" + std::to_string(n) + ".png"};
    } else if (key == kTieTu) {
        if (int n = d->getBoxTieTu(); n >= 1) f.pictures = {numbered("3/1/tietu", n)};
    } else if (key == kBaoShi) {
        if (int n = d->getBoxBaoShi(); n >= 1) f.pictures = {numbered("3/1/baoshi", n)};
    } else if (key == kTouFa) {
        if (int n = d->getDressTouFa(); n >= 1) {
            // Hair 5 is the picture "4/1/toufa5.png", while hair 6 is the skeleton
            // "dragonbone/toufa6/toufa6".
            if (isAnimatedHair(n)) f.skeleton = skeletonDir("toufa", n);
            else f.pictures = {numbered("4/1/toufa", n)};
        }
    } else if (key == kTouShi) {
        if (int n = d->getDressTouShi(); n >= 1) f.pictures = {numbered("4/1/toushi", n)};
    } else if (key == kChiBang) {
        if (int n = d->getDressChiBang(); n >= 1) f.skeleton = skeletonDir("chibang", n);
    } else if (key == kXieZi) {
        if (int n = d->getDressXieZi(); n >= 1) f.pictures = {numbered("4/1/you", n), numbered("4/1/zuo", n)};
    } else if (key == kLianYiQun) {
        if (int n = d->getDressLianYiQun(); n >= 1) {
            if (n == kStillDress) f.pictures = {numbered("4/1/yifu", n)};
            else f.skeleton = skeletonDir("yifu", n);
        }
    } else if (key == kLiZi) {
        if (int n = d->getDressLiZi(); n >= 1) f.skeleton = skeletonDir("lizi", n);
    } else if (key == kShouChi) {
        if (int n = d->getDressShouChi(); n >= 1) f.pictures = {numbered("4/1/mofa", n)};
    }
    return f;
}

void SaveFaceView::addDressFiles(SceneFiles& files) {
    // Only the girl's categories are listed, not those of the box. A skeleton contributes its
    // atlas file, and a category without a choice adds nothing.
    for (const char* key : {kTouShi, kLiZi, kLianYiQun, kTouFa, kXieZi, kChiBang, kShouChi}) {
        ChoiceFiles choice = getChoiceFiles(key);
        for (auto& picture : choice.pictures) files.pictures.push_back(std::move(picture));
        if (!choice.skeleton.empty()) files.atlases.push_back(choice.skeleton + "_tex.json");
    }
}

// Splits the path at each slash and goes one child down per part, so "girl/tui_zuo/xie" takes
// three lookups. The first name not found ends the walk with null.
Node* SaveFaceView::decorationNode(const char* path) {
    Node* node = getUINode();
    std::istringstream parts(path);
    std::string name;
    while (node && std::getline(parts, name, '/')) node = node->getChildByName(name);
    return node;
}

// With an icon the targets are left alone, so the old decoration stays visible until the copy
// arrives and the same method runs again without an icon. Null targets are skipped.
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
    ChoiceFiles f = getChoiceFiles(kHeZi);
    if (f.pictures.size() < 3) return;
    // The indices follow the order in getChoiceFiles: closed box, shadow, open box.
    putPicture(closed, sprite(f.pictures[0]));
    putPicture(shadow, sprite(f.pictures[1]));
    putPicture(open, sprite(f.pictures[2]));
    finishApply(withEffect, closed);
    // The cloth is cut to the box: a new box takes it in its own shape.
    addCaiBu(false, nullptr, Vec2());
}

// The shared route of the categories with a single node. The target is emptied before the files
// are asked for, so an empty choice, such as headwear 0, leaves it bare and brings no particles.
void SaveFaceView::applyToNode(const char* path, const char* key, bool withEffect, BrixListIconView* icon,
                               const Vec2& start) {
    Node* target = decorationNode(path);
    if (!beginApply(target, icon, start, key, {target})) return;
    ChoiceFiles f = getChoiceFiles(key);
    if (f.empty()) return;
    putPicture(target, drawn(f));
    finishApply(withEffect, target);
}

void SaveFaceView::addCaiBu(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    applyToNode("caibu", kCaiBu, withEffect, icon, start);
}

void SaveFaceView::addTieTu(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    applyToNode("tietu", kTieTu, withEffect, icon, start);
}

void SaveFaceView::addBaoShi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    applyToNode("baoshi", kBaoShi, withEffect, icon, start);
}

// --- the fairy girl

void SaveFaceView::addTouFa(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    applyToNode("girl/toufa", kTouFa, withEffect, icon, start);
}

void SaveFaceView::addTouShi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    applyToNode("girl/toushi", kTouShi, withEffect, icon, start);
}

void SaveFaceView::addChiBang(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    applyToNode("girl/chibang", kChiBang, withEffect, icon, start);
}

void SaveFaceView::addXieZi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    // Not symmetric: the right shoe lies one level deeper.
    Node* right = decorationNode("girl/tui_you/jiao_you/xie");
    Node* left = decorationNode("girl/tui_zuo/xie");
    if (!beginApply(left, icon, start, kXieZi, {right, left})) return;
    ChoiceFiles f = getChoiceFiles(kXieZi);
    if (f.pictures.size() < 2) return;
    // getChoiceFiles lists "you" before "zuo"; changing one order without the other would swap the
    // shoes.
    putPicture(right, sprite(f.pictures[0]));
    putPicture(left, sprite(f.pictures[1]));
    finishApply(withEffect, left);
}

void SaveFaceView::addLianYiQun(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    applyToNode("girl/lianyiqun", kLianYiQun, withEffect, icon, start);
}

void SaveFaceView::addLiZi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    applyToNode("girl/lizi", kLiZi, withEffect, icon, start);
}

void SaveFaceView::addShouChi(bool withEffect, BrixListIconView* icon, const Vec2& start) {
    applyToNode("girl/shouchi", kShouChi, withEffect, icon, start);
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
        // The null icon matters: with it beginApply lets the method draw, while passing a
        // pictureless icon on would lead back here without end.
        applyCategory(key, true, nullptr, Vec2());
        return;
    }
    BrixEffectLayer* layer = BrixEffectLayer::getInstance();
    layer->addChild(flying);
    flying->setPosition(layer->convertToNodeSpace(start));
    flying->setScale(BrixScreenManager::getScreenSmallScale(680, 1024));

    // A plain pointer, because the sprite runs these actions itself; a RefPtr captured in them
    // would make the sprite hold itself.
    Sprite* self = flying.get();
    // The angle returns to 0 after each turn, so the next one begins as the first did. Two turns
    // of 2 x 0.15 s fill the 0.6 s flight, so these constants have to change together.
    flying->runAction(Repeat::create(Sequence::create({RotateTo::create(kHalfTurnSeconds, 180),
                                                       RotateTo::create(kHalfTurnSeconds, 360),
                                                       CallFunc::create([self] { self->setRotation(0); })}),
                                     kTurns));

    // Both ends are kept in world coordinates, since the target lies in the scene and the copy on
    // the effect layer. Without a target the copy turns on the spot for the flight time, and the
    // choice is still applied.
    Vec2 to = start;
    if (target) to = target->getParent() ? target->getParent()->convertToWorldSpace(target->getPosition())
                                         : target->getPosition();
    // Held by the flight, so an arrival never meets a freed scene; one that left the running
    // scene meanwhile draws nothing.
    RefPtr<SaveFaceView> scene(this);
    // The stored choice is read on arrival: after quick picks of 3 and then 5 in one category,
    // both arrivals draw 5. The copy is removed last, since nothing may use it after that.
    flying->runAction(Sequence::create({MoveTo::create(kFlightSeconds, layer->convertToNodeSpace(to)),
                                        CallFunc::create([scene, key, self] {
                                            if (scene->isRunning()) scene->applyCategory(key, true, nullptr, Vec2());
                                            self->removeFromParent();
                                        })}));
}

// --- picking from a list

int SaveFaceView::getClearChoice(const std::string& key) { return key == kTouShi ? 0 : 1; }

// A node's position is relative to its parent, so it is converted through the parent; without one
// it is taken as it is. A null icon gives the origin.
Vec2 SaveFaceView::getPickStart(BrixListIconView* icon) {
    if (!icon) return Vec2();
    BrixListView* list = icon->getListView();
    Node* from = icon;
    if (list && list->getDropingView()) from = list->getDropingView();
    return from->getParent() ? from->getParent()->convertToWorldSpace(from->getPosition()) : from->getPosition();
}

// Null when the icon is null, has no list, or its list's parent is another kind of node, so
// callers have to check.
SaveFaceView* SaveFaceView::getSceneOf(BrixListIconView* icon) {
    BrixListView* list = icon ? icon->getListView() : nullptr;
    return list ? dynamic_cast<SaveFaceView*>(list->getParent()) : nullptr;
}

bool SaveFaceView::onChooseItem(const std::string& key, BrixListIconView* icon) {
    const Category* c = findCategory(key);
    if (!c || !icon) return false;
    int n = icon->getIconNum();
    // The choice is stored before the method runs, because drawing reads it back from BrixData.
    // Icon 4 of "toufa" stores 4 and flies; icon 0 stores 1 there and draws hair 1 at once, while
    // for "toushi" it stores 0 and leaves the node empty.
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
