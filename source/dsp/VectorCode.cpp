/*
 * Decides which instruction set the voices' vector code uses and passes a change on to the
 * registered functions. Until useVectorCode() fixes the set, the processor is asked on each call.
 * Registering only stores a function, so one added after a change hears nothing until the next.
 */
#include "dsp/VectorCode.h"

#include <cassert>

namespace
{
// Constant-initialised, so that the files can hand over their choices while the library loads, in
// whatever order.
constexpr int kMostFollowers = 8;
VectorCodeChoice followers[kMostFollowers] {};
int numFollowers = 0;
bool narrowed = false;
VectorCode narrowedTo = VectorCode::baseline;
} // namespace

bool runsOn (VectorCode code) noexcept
{
    __builtin_cpu_init(); // may run before any constructor, when the library loads
    switch (code)
    {
        case VectorCode::avx512: return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx2");
        case VectorCode::avx2: return __builtin_cpu_supports ("avx2");
        case VectorCode::baseline: break;
    }
    return true;
}

VectorCode widestVectorCode() noexcept
{
    if (runsOn (VectorCode::avx512))
        return VectorCode::avx512;
    return runsOn (VectorCode::avx2) ? VectorCode::avx2 : VectorCode::baseline;
}

VectorCode vectorCodeInUse() noexcept
{
    return narrowed ? narrowedTo : widestVectorCode();
}

bool useVectorCode (VectorCode code) noexcept
{
    // Refused before anything is stored, so a false return leaves the set in use and the followers
    // alone.
    if (! runsOn (code))
        return false;
    narrowed = true;
    narrowedTo = code;
    for (int n = 0; n < numFollowers; ++n)
        followers[n](code);
    return true;
}

bool followVectorCode (VectorCodeChoice choose) noexcept
{
    assert (numFollowers < kMostFollowers && "room for every file with vector code");
    // With assert compiled out, a ninth follower is turned away instead of written past the array.
    if (numFollowers == kMostFollowers)
        return false;
    followers[numFollowers++] = choose;
    return true;
}
