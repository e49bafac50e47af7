#include "dsp/VectorCode.h"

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

namespace vectorcode
{
std::atomic<VectorCode> inUse { widestVectorCode() };
}

bool useVectorCode (VectorCode code) noexcept
{
    if (! runsOn (code))
        return false;
    vectorcode::inUse.store (code, std::memory_order_relaxed);
    return true;
}
