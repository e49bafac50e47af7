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
