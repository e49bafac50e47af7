#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace test
{
// Keys that share one value of the standard library's string hash (libstdc++'s std::_Hash_bytes
// with its fixed seed), as a person who wants a bank to load slowly can make them: each key is
// two blocks of eight bytes, the second free, the first worked back from the hash so that the
// state after both blocks is the same for every key. Only keys whose bytes are printable and need
// no escape in JSON are kept.
inline std::vector<std::string> keysSharingOneStandardHash (int count)
{
    constexpr std::uint64_t kMultiplier = 0xc6a4a7935bd1e995ull;
    constexpr std::uint64_t kSeed = 0xc70f6907ull;
    std::uint64_t inverse = kMultiplier;
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - kMultiplier * inverse;

    const auto shiftMix = [] (std::uint64_t v) { return v ^ (v >> 47); };
    const auto mixed = [&] (std::uint64_t block) { return shiftMix (block * kMultiplier) * kMultiplier; };
    const auto unmixed = [&] (std::uint64_t value) { return shiftMix (value * inverse) * inverse; };
    const auto bytesOf = [] (std::uint64_t block) {
        std::string bytes (8, ' ');
        for (int i = 0; i < 8; ++i)
            bytes[(size_t) i] = (char) (block >> (8 * i));
        return bytes;
    };
    const auto plain = [] (const std::string& bytes) {
        return std::all_of (bytes.begin(), bytes.end(), [] (char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    };

    const std::uint64_t start = kSeed ^ (16 * kMultiplier);
    const std::uint64_t target = 0x0123456789abcdefull; // the state after both blocks
    std::vector<std::string> keys;

    for (std::uint64_t n = 0; (int) keys.size() < count; ++n)
    {
        std::string second = "zz";
        for (std::uint64_t rest = n, i = 0; i < 6; ++i, rest /= 64)
            second += (char) ('0' + rest % 64);
        std::uint64_t secondBlock = 0;
        for (int i = 7; i >= 0; --i)
            secondBlock = (secondBlock << 8) | (unsigned char) second[(size_t) i];

        const auto afterFirst = (target * inverse) ^ mixed (secondBlock);
        const auto first = bytesOf (unmixed ((afterFirst * inverse) ^ start));
        if (plain (first) && plain (second))
            keys.push_back (first + second);
    }

    return keys;
}
} // namespace test
