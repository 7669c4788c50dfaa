// Box tests on SSE lanes, shared by the physics world's parts: a box's three
// lower and three upper bounds are each one 16-byte lane set [x, y, z, w],
// and only the first three lanes count. The tests make the same comparisons
// as their scalar forms, side by side, so their answers are the same. Only
// where the target has SSE; the callers keep the scalar form for the rest.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace engine {

// Keeps the first three lanes and clears the fourth.
inline __m128 XyzMask() {
    return _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
}

// Whether the first three lanes of a comparison all hold.
inline bool AllXyz(__m128 holds) {
    return (_mm_movemask_ps(holds) & 7) == 7;
}

// Boxes that overlap or touch, as ColliderTree::Overlaps tells.
inline bool LanesMeet(__m128 aLo, __m128 aHi, __m128 bLo, __m128 bHi) {
    return AllXyz(_mm_and_ps(_mm_cmple_ps(aLo, bHi), _mm_cmple_ps(bLo, aHi)));
}

// A box inside another whose lower bounds are not above its upper ones.
inline bool LanesInside(__m128 outerLo, __m128 outerHi, __m128 lo, __m128 hi) {
    return AllXyz(_mm_and_ps(_mm_and_ps(_mm_cmple_ps(outerLo, lo), _mm_cmple_ps(hi, outerHi)),
                             _mm_cmple_ps(lo, hi)));
}

}  // namespace engine
#endif
