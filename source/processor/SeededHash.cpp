/*
 * Hashes bytes by absorbing them eight at a time into a four-word state, adding a word for the
 * tail and length, then mixing and folding the state to 64 bits. Hashes under the process key
 * change from run to run, so they must not be stored or compared across processes.
 */
#include "processor/SeededHash.h"

#include <random>

namespace
{
struct Key
{
    std::uint64_t k0, k1;
};

const Key& processKey()
{
    // A local static is initialised once even when several threads arrive together, so every
    // caller hashes under the same key.
    static const Key key = [] {
        std::random_device source;
        const auto draw = [&source] { return (std::uint64_t (source()) << 32) ^ std::uint64_t (source()); };
        const auto k0 = draw();
        return Key { k0, draw() };
    }();
    return key;
}

constexpr std::uint64_t rotateLeft (std::uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

struct State
{
    std::uint64_t v0, v1, v2, v3;

    void round()
    {
        v0 += v1; v1 = rotateLeft (v1, 13); v1 ^= v0; v0 = rotateLeft (v0, 32);
        v2 += v3; v3 = rotateLeft (v3, 16); v3 ^= v2;
        v0 += v3; v3 = rotateLeft (v3, 21); v3 ^= v0;
        v2 += v1; v1 = rotateLeft (v1, 17); v1 ^= v2; v2 = rotateLeft (v2, 32);
    }

    void absorb (std::uint64_t word)
    {
        v3 ^= word;
        round();
        round();
        v0 ^= word;
    }
};

std::uint64_t littleEndianWord (const unsigned char* bytes, size_t count)
{
    std::uint64_t word = 0;
    for (size_t i = 0; i < count; ++i)
        word |= std::uint64_t (bytes[i]) << (8 * i);
    return word;
}
} // namespace

std::uint64_t SeededHash::of (const void* data, size_t size)
{
    const auto& key = processKey();
    return keyed (key.k0, key.k1, data, size);
}

std::uint64_t SeededHash::keyed (std::uint64_t k0, std::uint64_t k1, const void* data, size_t size)
{
    State state { k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
                  k1 ^ 0x7465646279746573ull };

    const auto* bytes = static_cast<const unsigned char*> (data);
    const size_t wholeWords = size / 8;

    for (size_t i = 0; i < wholeWords; ++i)
        state.absorb (littleEndianWord (bytes + 8 * i, 8));

    // This word is absorbed even when no bytes are left over. For 11 bytes, the loop takes 8, the
    // other 3 fill bits 0 to 23, and the length 11 sits in bits 56 to 63.
    state.absorb ((std::uint64_t (size) << 56) | littleEndianWord (bytes + 8 * wholeWords, size % 8));

    state.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        state.round();

    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}
