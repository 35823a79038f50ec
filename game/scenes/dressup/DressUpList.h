#pragma once
// The dress-up scene's item list: one category of the girl's wardrobe at a time, the clear item
// first. A tapped or pulled-out icon flies onto the girl (SaveFaceView).
#include "game/widgets/BrixListView.h"

namespace game {

// The girl's categories; the value is also the icon style of the list's icons.
enum DRESS_UP_LIST {
    DRESS_TOUFA = 1,      // hair
    DRESS_LIZI = 2,       // sparkles
    DRESS_CHIBANG = 3,    // wings
    DRESS_LIANYIQUN = 4,  // dress
    DRESS_XIEZI = 5,      // shoes
    DRESS_TOUSHI = 6,     // headwear
    DRESS_SHOUCHI = 7,    // hand-held item
};

// One row of the wardrobe: the tool and decoration key, the number of items, the list pictures
// ("<prefix><n>.png") and the icons' name.
struct DressUpCategory {
    DRESS_UP_LIST type;
    const char* key;
    int items;
    const char* picturePrefix;
    const char* iconName;
};

// The row of `type`, null outside 1-7.
const DressUpCategory* findDressUpCategory(int type);
// The row whose tool or decoration key is `key`, null for any other text.
const DressUpCategory* findDressUpCategory(const std::string& key);

class DressUpListView : public BrixListView {
public:
    static constexpr const char* kLayout = "list.csb";
    static constexpr const char* kClearPicture = "clear.png";

    static engine::RefPtr<DressUpListView> create() { return engine::createNode<DressUpListView>(); }

    void onRun() override;
    // Shows the icons of one category (the old ones go); outside 1-7 the list slides out.
    void onAddList(int type);

protected:
    ~DressUpListView() override = default;
};

class DressUpListIconView : public BrixListIconView {
public:
    static engine::RefPtr<DressUpListIconView> create() { return engine::createNode<DressUpListIconView>(); }

    // Chooses this item for the girl: it flies onto her; the clear item takes the category off
    // at once (no headwear, item 1 of any other category).
    void onClick() override;

protected:
    ~DressUpListIconView() override = default;
};

}  // namespace game
