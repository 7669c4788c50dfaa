/*
 * Lists the font's own field, its file path, for reflection.
 */
#include "engine/ui/Font.h"

#include "engine/core/Fields.h"

namespace engine {

void Font::Describe(Fields<Font>& f) {
    ARVELLE_FIELDS(f, file);
}

}  // namespace engine
