#pragma once
// The tooth-box scene's item list: one category at a time, its clear item and items 1 ... 8.
// A picked item flies onto the box (SaveFaceView); the clear item puts back item 1.
#include <string>

#include "game/widgets/BrixListView.h"

namespace game {

class BoxListView : public BrixListView {
public:
    static constexpr int kItems = 8;
    static constexpr const char* kLayout = "list.csb";

    static engine::RefPtr<BoxListView> create() { return engine::createNode<BoxListView>(); }

    void onRun() override;
    // Fills the list with the icons of a BOX_LIST category and slides it in; any other type
    // slides it out.
    void onAddList(int type);

    // The decoration key ("hezi", ...) of a BOX_LIST category, null outside 1 ... 4.
    static const char* getCategoryKey(int type);
    // The list picture of item n of a category ("3/2/bu_ui3.png"); empty outside 1 ... 4.
    static std::string getItemPicture(int type, int n);

protected:
    ~BoxListView() override = default;
};

class BoxListIconView : public BrixListIconView {
public:
    static engine::RefPtr<BoxListIconView> create() { return engine::createNode<BoxListIconView>(); }

    // Chooses the item for the box; a gem (or the gem list's clear item) brings up "sure".
    void onClick() override;

protected:
    ~BoxListIconView() override = default;
};

}  // namespace game
