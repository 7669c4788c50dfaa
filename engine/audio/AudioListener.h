// The ear of the scene, usually on the main camera. Its static `volume` is the
// master volume of all sound (0 mutes, 1 is full); it applies to every voice,
// including those already playing.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class AudioListener : public Behaviour {
    ARVELLE_TYPE(AudioListener, Behaviour)
public:
    static inline float volume = 1;
};

}  // namespace engine
