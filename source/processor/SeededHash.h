#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// A hash of bytes keyed by a secret drawn once per process (SipHash-2-4), for indexes whose keys
// come from files another person may have written. With a hash anyone can compute, such a person
// can give every key of a file the same hash and make each lookup walk all the others.
namespace SeededHash
{
std::uint64_t of (const void* data, size_t size);

// The same under a key of one's own.
std::uint64_t keyed (std::uint64_t k0, std::uint64_t k1, const void* data, size_t size);

// The hash of a text's UTF-8 bytes, for the standard library's hashed containers.
struct OfText
{
    size_t operator() (const juce::String& text) const
    {
        return static_cast<size_t> (of (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }
};
} // namespace SeededHash
