#pragma once
// The decoration base of the tooth-box, dress-up and show scenes: it draws the current choice
// of every decoration category (held by BrixData) into named nodes of the scene's layout.
//
// A choice is applied in one of two ways:
//   - restored: add...(false, nullptr, {}) draws the stored choice at once, silently;
//   - new: the scene stores the choice, then add...(true, icon, start) sends a spinning copy
//     of the icon's picture from `start` to the category's node; on arrival, 0.6 s later,
//     the choice stored at that moment is drawn with the dress-up particles and sound.
//
// Categories (key, choice in BrixData, target nodes under the UI node; 0 draws nothing):
//   "hezi"      BoxHeZi        "hezi" 3/1/guanN, "heziying" 3/1/yingziN, "hezikai" 3/1/kaiN
//   "caibu"     BoxCaiBu       "caibu" 3/1/caibuB_N, B the box; nothing without a box
//   "tietu"     BoxTieTu       "tietu" 3/1/tietuN
//   "baoshi"    BoxBaoShi      "baoshi" 3/1/baoshiN
//   "toufa"     DressTouFa     girl/toufa: skeleton toufaN for N = 1-4, 6-8, else 4/1/toufaN
//   "toushi"    DressTouShi    girl/toushi 4/1/toushiN
//   "chibang"   DressChiBang   girl/chibang: skeleton chibangN
//   "xiezi"     DressXieZi     girl/tui_you/jiao_you/xie 4/1/youN, girl/tui_zuo/xie 4/1/zuoN
//                              (the particles and the flight go to the left shoe)
//   "lianyiqun" DressLianYiQun girl/lianyiqun: 4/1/yifu9 for N = 9, else skeleton yifuN
//   "lizi"      DressLiZi      girl/lizi: skeleton liziN
//   "shouchi"   DressShouChi   girl/shouchi 4/1/mofaN
// A skeleton NAME is "dragonbone/NAME/NAME_ske.json" with its "_tex.json" atlas. Pictures are
// centred in their node; the layouts give these nodes the size of their pictures.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/stage/ScenePictures.h"
#include "game/widgets/BrixDropView.h"
#include "game/widgets/BrixListView.h"

namespace game {

class SaveFaceView : public BrixDropView {
public:
    // Category keys.
    static constexpr const char* kHeZi = "hezi";
    static constexpr const char* kCaiBu = "caibu";
    static constexpr const char* kTieTu = "tietu";
    static constexpr const char* kBaoShi = "baoshi";
    static constexpr const char* kTouFa = "toufa";
    static constexpr const char* kTouShi = "toushi";
    static constexpr const char* kChiBang = "chibang";
    static constexpr const char* kXieZi = "xiezi";
    static constexpr const char* kLianYiQun = "lianyiqun";
    static constexpr const char* kLiZi = "lizi";
    static constexpr const char* kShouChi = "shouchi";

    // Two full turns of the flying icon, one every 0.3 s, while it flies for 0.6 s.
    static constexpr float kHalfTurnSeconds = 0.15f;
    static constexpr int kTurns = 2;
    static constexpr float kFlightSeconds = 0.6f;

    static engine::RefPtr<SaveFaceView> create() { return engine::createNode<SaveFaceView>(); }

    // The apply operations, one per category. With an icon the icon flies from `start` (world
    // coordinates) and the choice is drawn on arrival; without one the target nodes are
    // emptied and the stored choice drawn at once, with the particles when `withEffect`.
    void addHeZi(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);  // redraws the cloth too
    void addCaiBu(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);
    void addTieTu(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);
    void addBaoShi(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);
    void addTouFa(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);
    void addTouShi(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);
    void addChiBang(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);
    void addXieZi(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);
    void addLianYiQun(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);
    void addLiZi(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);
    void addShouChi(bool withEffect, BrixListIconView* icon, const engine::Vec2& start);

    // The flight of a new choice: a copy of the icon's picture on the effect layer, at the
    // small scale, turns twice while it moves from `start` to `target` in 0.6 s; on arrival
    // the category `key` is applied with the particles and the copy goes. An icon without a
    // picture cannot fly: the choice is applied at once, with the particles.
    void addListIcon(engine::Node* target, BrixListIconView* icon, const engine::Vec2& start, const std::string& key);

    // The files that draw the stored choice of category `key`: its pictures, in the order of the
    // category's nodes, or its skeleton ("dragonbone/yifu3/yifu3", with "_ske.json" and
    // "_tex.json"). Empty when nothing is chosen or the key is unknown.
    struct ChoiceFiles {
        std::vector<std::string> pictures;
        std::string skeleton;
        bool empty() const { return pictures.empty() && skeleton.empty(); }
    };
    static ChoiceFiles getChoiceFiles(const std::string& key);
    // The girl as the dress-up and show scenes draw her, in what she wears now.
    static void addDressFiles(SceneFiles& files);

    // Applies the category `key` with the given arguments; false for an unknown key.
    bool applyCategory(const std::string& key, bool withEffect, BrixListIconView* icon, const engine::Vec2& start);

    // Picking `icon` from its list in the category `key` (the icon classes' onClick): a number
    // above 0 is stored as the choice and flies from getPickStart; the clear item (0) stores
    // the category's clear value (getClearChoice) and redraws at once, without flight or
    // particles. False, and nothing done, for an unknown key.
    bool onChooseItem(const std::string& key, BrixListIconView* icon);
    // What the clear item leaves: nothing for the headwear, item 1 in every other category.
    static int getClearChoice(const std::string& key);
    // Where a picked icon starts its flight: the list's dragging view when the icon was pulled
    // out of the list and let go, otherwise the icon itself (a tap). World coordinates.
    static engine::Vec2 getPickStart(BrixListIconView* icon);
    // The scene of a list's icon: the parent of its list view, when it is a decoration scene.
    static SaveFaceView* getSceneOf(BrixListIconView* icon);

protected:
    ~SaveFaceView() override = default;

private:
    // The node at `path` ("girl/toufa") under the UI node, null when missing.
    engine::Node* decorationNode(const char* path);
    // With an icon, sends it flying to `effect` and answers false; otherwise empties the
    // targets and answers true: the caller draws.
    bool beginApply(engine::Node* effect, BrixListIconView* icon, const engine::Vec2& start, const char* key,
                    std::initializer_list<engine::Node*> targets);
    // A picture into `target`, at its centre.
    static void putPicture(engine::Node* target, engine::RefPtr<engine::Node> picture);
    // The apply operation of a category drawn into the one node at `path`.
    void applyToNode(const char* path, const char* key, bool withEffect, BrixListIconView* icon,
                     const engine::Vec2& start);
    static void finishApply(bool withEffect, engine::Node* effect);
};

}  // namespace game
