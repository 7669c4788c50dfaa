/*
 * Describes no fields, since the listener's only data, the master volume, is static.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/Fields.h"

namespace engine {

void AudioListener::Describe(Fields<AudioListener>&) {}

}  // namespace engine
