#pragma once

// The instruction sets that the voices' vector code is compiled for. A file with such code holds
// one function per set and takes the widest this processor runs, chosen once when the library
// loads: the loader's function versions would choose alike, but ThreadSanitizer's runtime does not
// survive them. Every set gives the same bits, which each file's ...With functions let a test
// confirm.
enum class VectorCode { baseline, avx2, avx512 };

// Whether this processor runs code compiled for the set (AVX-512 is taken together with AVX2).
bool runsOn (VectorCode code) noexcept;

// The widest set this processor runs.
VectorCode widestVectorCode() noexcept;

// The version of a function compiled for the set, of its three versions.
template <typename Function>
Function versionFor (VectorCode code, Function avx512, Function avx2, Function baseline) noexcept
{
    switch (code)
    {
        case VectorCode::avx512: return avx512;
        case VectorCode::avx2: return avx2;
        case VectorCode::baseline: break;
    }
    return baseline;
}
