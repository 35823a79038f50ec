#pragma once
// The twelve collection cards and whether each has been opened. The item lists and tool bars
// report every tap through the collection hook.
#include <cstdint>
#include <vector>

#include "game/framework/BrixSingleton.h"

namespace game {

struct COLLECTION_TYPE {
    int32_t id = 0;
    bool open = false;
};

class CollectionManager : public BrixManagerSingleton<CollectionManager> {
public:
    static constexpr int32_t kCardCount = 12;

    // A copy of the card; an unknown id gives that id, not opened.
    COLLECTION_TYPE getCollect(int32_t id) const;
    // The hook the item lists and tool bars call on every tap; no card opens from it.
    void onOpenCollect() {}
    // For the saved state, which reads and writes the flags in list order.
    const std::vector<COLLECTION_TYPE>& getCollectList() const { return cards_; }
    void setCollectOpen(int32_t id, bool open);

    virtual ~CollectionManager() = default;

private:
    friend class BrixManagerSingleton<CollectionManager>;
    CollectionManager() { onInitCollect(); }
    void onInitCollect();

    std::vector<COLLECTION_TYPE> cards_;
};

}  // namespace game
