#pragma once
// Process-wide singletons of the game: created by the first getInstance(), kept for the run.
// destroyInstance() exists for tests, which need a fresh game per case.
#include <memory>

#include "engine/scene/Node.h"

namespace game {

// Plain managers (no scene-graph node).
template <class T>
class BrixManagerSingleton {
public:
    static T* getInstance() {
        auto& s = slot();
        if (!s) s.reset(new T());
        return s.get();
    }
    static void destroyInstance() { slot().reset(); }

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
        if (!s) s = engine::createNode<T>();
        return s.get();
    }
    static void destroyInstance() {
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
