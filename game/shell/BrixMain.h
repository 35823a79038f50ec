#pragma once
// Builds the scene root once at launch: search paths, saved state, the six layers and the two
// banner placeholders.
namespace game {

class BrixMain {
public:
    void onRun();
};

}  // namespace game
