#include "engine/ui/Font.h"

namespace engine {

ARVELLE_REGISTER_TYPE(Font, void);

void Font::Describe(Fields<Font>& f) {
    f("file", &Font::file);
}

}  // namespace engine
