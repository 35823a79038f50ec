/*
 * Holds the wardrobe table and builds the dress-up item list from it. A category travels as its
 * type number: the tool bar finds the row by tool name and passes on the type, onAddList makes the
 * icons from that row, and a chosen icon uses its style, which is the same type, to get back to
 * the key the scene expects.
 */
#include "game/scenes/dressup/DressUpList.h"

#include "game/framework/BrixReaderManager.h"
#include "game/scenes/SaveFaceView.h"

namespace game {

namespace {
// The item count drives the picture names: the second row asks for "4/2/lizi_ui1.png" to
// "4/2/lizi_ui8.png", so a raised count needs its pictures too.
const DressUpCategory kWardrobe[] = {
    {DRESS_TOUFA, SaveFaceView::kTouFa, 10, "4/2/toufa_ui", "icon_dressup_girl_toufa"},
    {DRESS_LIZI, SaveFaceView::kLiZi, 8, "4/2/lizi_ui", "icon_dressup_girl_lizi"},
    {DRESS_CHIBANG, SaveFaceView::kChiBang, 10, "4/2/chibang_ui", "icon_dressup_girl_chibang"},
    {DRESS_LIANYIQUN, SaveFaceView::kLianYiQun, 16, "4/2/yifu_ui", "icon_dressup_girl_lianyiqun"},
    {DRESS_XIEZI, SaveFaceView::kXieZi, 10, "4/2/xie_ui", "icon_dressup_girl_xiezi"},
    {DRESS_TOUSHI, SaveFaceView::kTouShi, 10, "4/2/toushi_ui", "icon_dressup_girl_toushi"},
    {DRESS_SHOUCHI, SaveFaceView::kShouChi, 10, "4/2/shouchi_ui", "icon_dressup_girl_shouchi"},
};
}  // namespace

// The result points into the static table, so it stays valid and must not be freed.
const DressUpCategory* findDressUpCategory(int type) {
    for (const auto& row : kWardrobe)
        if (row.type == type) return &row;
    return nullptr;
}

const DressUpCategory* findDressUpCategory(const std::string& key) {
    for (const auto& row : kWardrobe)
        if (key == row.key) return &row;
    return nullptr;
}

void DressUpListView::onRun() {
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_RIGHT_BOTTOM, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
}

void DressUpListView::onAddList(int type) {
    const DressUpCategory* row = findDressUpCategory(type);
    Icons icons;
    auto make = [&](int n, const std::string& picture) {
        auto icon = DressUpListIconView::create();
        if (!icon) return;
        icon->setIconNum(n);
        icon->setIconStyle(type);
        icon->setListView(this);
        // Found by its number in scripts and tests.
        icon->setTag(n);
        // The clear item, number 0, gets no icon name.
        if (n != 0 && row) icon->setIconName(row->iconName);
        icon->addFile(picture);
        icons.push_back(icon);
    };
    // Made before the row is checked, so an unknown type hands showIcons the clear item alone.
    make(0, kClearPicture);
    if (row)
        for (int n = 1; n <= row->items; ++n) make(n, row->picturePrefix + std::to_string(n) + ".png");
    showIcons(std::move(icons));
}

void DressUpListIconView::onClick() {
    const DressUpCategory* row = findDressUpCategory(getIconStyle());
    SaveFaceView* scene = SaveFaceView::getSceneOf(this);
    if (row && scene) scene->onChooseItem(row->key, this);
}

}  // namespace game
