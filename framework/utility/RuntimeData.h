// The marker that selects which fields of a save record go into its file.
// A record lists its fields once in Describe; the ones given this flag are
// written by Save and read back by Load, all others stay authored-only:
//
//     f("currency", &GameData::currency, Loomkit::RuntimeData);
#pragma once

#include <cstdint>

#include "engine/core/Reflect.h"

namespace Loomkit {

inline constexpr uint32_t RuntimeData = engine::kFieldSaved;

}  // namespace Loomkit
