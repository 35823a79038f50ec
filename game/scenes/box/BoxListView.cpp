/*
 * Fills the box's side list with one clear item and the numbered items of a category, and passes a
 * tapped or dropped icon to the decoration scene. The list type travels with each icon as its
 * style, and onClick turns it back into a category key through the same table that supplied the
 * pictures.
 */
#include "game/scenes/box/BoxListView.h"

#include "game/framework/BrixReaderManager.h"
#include "game/scenes/box/BoxView.h"

namespace game {

namespace {

struct BoxListRow {
    const char* key;       // the decoration category
    const char* pictures;  // item n's list picture: this + n + ".png"
    const char* iconName;
};

// By BOX_LIST value, from 1.
const BoxListRow kRows[] = {
    {SaveFaceView::kHeZi, "3/2/baohe_ui", "icon_box_hezi"},
    {SaveFaceView::kCaiBu, "3/2/bu_ui", "icon_box_caibu"},
    {SaveFaceView::kTieTu, "3/2/touxiang_ui", "icon_box_tietu"},
    {SaveFaceView::kBaoShi, "3/2/baoshi_ui", "icon_box_baoshi"},
};

const BoxListRow* row(int type) {
    // The index relies on the BOX_LIST values running without gaps in the order of the rows; other
    // types give null instead of reading outside the table.
    if (type < BOX_HEZI || type > BOX_BAOSHI) return nullptr;
    return &kRows[type - BOX_HEZI];
}

constexpr int kClearIcon = 0;

}  // namespace

const char* BoxListView::getCategoryKey(int type) {
    const BoxListRow* r = row(type);
    return r ? r->key : nullptr;
}

// The cloth type with n = 4 gives "3/2/bu_ui4.png"; an unknown type gives an empty string.
std::string BoxListView::getItemPicture(int type, int n) {
    const BoxListRow* r = row(type);
    return r ? r->pictures + std::to_string(n) + ".png" : std::string();
}

void BoxListView::onRun() {
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_RIGHT_BOTTOM, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
}

// An unknown type still shows the clear item, but no numbered ones.
void BoxListView::onAddList(int type) {
    Icons icons;
    auto clear = BoxListIconView::create();
    if (clear) {
        clear->setIconNum(kClearIcon);
        clear->setIconStyle(type);
        clear->setTag(kClearIcon);  // found by its number in scripts and tests
        clear->setListView(this);
        clear->addFile("clear.png");
        icons.push_back(clear);
    }
    if (const BoxListRow* r = row(type)) {
        for (int n = 1; n <= kItems; ++n) {
            auto icon = BoxListIconView::create();
            if (!icon) continue;
            icon->setIconName(r->iconName);
            icon->setIconNum(n);
            icon->setIconStyle(type);
            icon->setTag(n);
            icon->setListView(this);
            icon->addFile(getItemPicture(type, n));
            icons.push_back(icon);
        }
    }
    showIcons(std::move(icons));
}

void BoxListIconView::onClick() {
    SaveFaceView* scene = SaveFaceView::getSceneOf(this);
    const char* key = BoxListView::getCategoryKey(getIconStyle());
    if (!scene || !key) return;
    // The clear item puts back item 1, the choice every category of the box has by default.
    scene->onChooseItem(key, this);
    // Runs for every gem pick, the clear item included, and right at the click, while a chosen gem
    // is still flying. Other decoration scenes take the choice but skip this step.
    if (getIconStyle() == BOX_BAOSHI)
        if (auto* box = dynamic_cast<BoxView*>(scene)) box->addSureTool();
}

}  // namespace game
