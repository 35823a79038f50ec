#include "game/framework/SavedKeys.h"

#include "engine/io/KeyValueStore.h"

namespace game::savedkeys {

bool getYinSiAgree() { return engine::KeyValueStore::getInstance()->getBool(kYinSiAgree, false); }

void setYinSiAgree(bool agreed) { engine::KeyValueStore::getInstance()->setBool(kYinSiAgree, agreed); }

}  // namespace game::savedkeys
