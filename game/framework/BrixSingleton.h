#pragma once
// Process-wide singletons of the game: created by the first getInstance(), kept for the run.
// Each lists itself with the engine's singletons while it lives, so that a new run (a
// re-created activity, the next test) drops it with the rest (engine::singletons::dropAll).
#include <memory>

#include "engine/core/Singletons.h"
#include "engine/scene/Node.h"

namespace game {

// Plain managers (no scene-graph node).
template <class T>
class BrixManagerSingleton {
public:
    static T* getInstance() {
        auto& s = slot();
        if (!s) {
            s.reset(new T());
            engine::singletons::created(&destroyInstance);
        }
        return s.get();
    }
    static void destroyInstance() {
        engine::singletons::dropped(&destroyInstance);
        slot().reset();
    }

private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> s;
        return s;
    }
};

// Layers: a node built by init(); a failed creation leaves the slot empty (and is retried).
template <class T>
class BrixLayerSingleton {
public:
    static T* getInstance() {
        auto& s = slot();
        if (!s) {
            s = engine::createNode<T>();
            if (s) engine::singletons::created(&destroyInstance);
        }
        return s.get();
    }
    static void destroyInstance() {
        engine::singletons::dropped(&destroyInstance);
        auto& s = slot();
        if (s && s->getParent()) s->removeFromParent();
        s = nullptr;
    }

private:
    static engine::RefPtr<T>& slot() {
        static engine::RefPtr<T> s;
        return s;
    }
};

}  // namespace game
