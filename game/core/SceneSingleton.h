// The one instance of a scene-wide manager (GameManager, GameSave,
// UpgradeManager, PlayerStatManager): the first one that wakes registers
// itself; another one logs the manager's duplicate message and stays
// unregistered. A manager destroyed with its scene reads as null, so the
// manager of a reloaded scene registers anew.
//
//     class GameManager : public engine::Behaviour, public SceneSingleton<GameManager> { ... };
//     void GameManager::Awake() { Register(*this); }
#pragma once

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace Arvelle::core {

template <class T>
class SceneSingleton {
public:
    static T* Instance() { return instance_.Get(); }

protected:
    // True when `self` became the instance.
    static bool Register(T& self, const char* duplicateMessage = "Handle me!") {
        if (instance_) {
            engine::Log::Error(duplicateMessage);
            return false;
        }
        instance_ = &self;
        return true;
    }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace Arvelle::core
