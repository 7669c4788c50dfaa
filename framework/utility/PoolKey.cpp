#include "framework/utility/PoolKey.h"

#include "engine/core/Fields.h"

namespace Loomkit {

// A copy of a pooled copy keeps its template, not its waiting state.
void PoolKey::Describe(engine::Fields<PoolKey>& f) {
    ARVELLE_FIELDS(f, original, originalTemplate);
}

}  // namespace Loomkit
