#include "framework/core/RepeatedEventTokenInfo.h"

namespace Brightloom {

void RepeatedEventTokenInfo::Describe(engine::Fields<RepeatedEventTokenInfo>& f) {
    f("adjustToken", &RepeatedEventTokenInfo::adjustToken)("firebaseToken",
                                                           &RepeatedEventTokenInfo::firebaseToken);
}

}  // namespace Brightloom
