#include "engine/audio/AudioListener.h"

namespace engine {

ARVELLE_REGISTER_TYPE(AudioListener, Behaviour);

void AudioListener::Describe(Fields<AudioListener>&) {}

}  // namespace engine
