#pragma once

// The instruction sets that the voices' vector code is compiled for. A file with such code holds
// one function per set and calls those of the set in use through pointers: the widest set this
// processor runs, or a narrower one that the benchmark asks for to measure a processor without the
// wider set. The pointers are set when the library loads rather than by the loader's function
// versions, which ThreadSanitizer's runtime does not survive. Every set gives the same bits, which
// each file's ...With functions let a test confirm.
enum class VectorCode { baseline, avx2, avx512 };

// Whether this processor runs code compiled for the set (AVX-512 is taken together with AVX2).
bool runsOn (VectorCode code) noexcept;

// The widest set this processor runs.
VectorCode widestVectorCode() noexcept;

// The set in use.
VectorCode vectorCodeInUse() noexcept;

// Points the vector code at the set, if this processor runs it (false if it does not). Meant for
// measuring, before any audio is rendered: every set sounds the same.
bool useVectorCode (VectorCode code) noexcept;

// A file with vector code hands over the function that points its calls at the versions of a set,
// for useVectorCode to call. It may do so while the library loads; returns true, so that the call
// can initialise a variable of the file's own.
using VectorCodeChoice = void (*) (VectorCode) noexcept;
bool followVectorCode (VectorCodeChoice choose) noexcept;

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
