// The hash that indexes the members of a preset file: SipHash-2-4 under a key drawn per process.
#include <gtest/gtest.h>

#include "processor/SeededHash.h"

#include <cstdint>
#include <vector>

TEST (SeededHash, MatchesTheReferenceValuesOfItsDesign)
{
    constexpr std::uint64_t k0 = 0x0706050403020100ull, k1 = 0x0f0e0d0c0b0a0908ull;
    std::vector<unsigned char> message;
    for (unsigned char i = 0; i < 15; ++i)
        message.push_back (i);

    EXPECT_EQ (SeededHash::keyed (k0, k1, message.data(), 0), 0x726fdb47dd0e0e31ull);
    EXPECT_EQ (SeededHash::keyed (k0, k1, message.data(), 8), 0x93f5f5799a932462ull);
    EXPECT_EQ (SeededHash::keyed (k0, k1, message.data(), 15), 0xa129ca6149be45e5ull);
}

TEST (SeededHash, TheSameBytesHashAlikeWithinARunAndTheKeyIsNoneAnyoneKnows)
{
    const char text[] = "f1Cutoff";
    EXPECT_EQ (SeededHash::of (text, 8), SeededHash::of (text, 8));
    EXPECT_NE (SeededHash::of (text, 8), SeededHash::of (text, 7));
    EXPECT_NE (SeededHash::of (text, 8), SeededHash::keyed (0, 0, text, 8));
}
