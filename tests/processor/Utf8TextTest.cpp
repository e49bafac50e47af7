// Bytes read as UTF-8 whatever they hold: each invalid sequence becomes one U+FFFD where it stands
// and the characters around it read as they were written.
#include <gtest/gtest.h>

#include "processor/Utf8Text.h"

#include <string>
#include <vector>

namespace
{
struct Case
{
    const char* what;
    // Holds its own length, so a row with NUL bytes passes a count, as in ("a\0b", 3); without it
    // the literal would end at the first NUL.
    std::string bytes;
    std::vector<juce::juce_wchar> expected;
};

constexpr juce::juce_wchar kBad = 0xfffd;

// Compares by character, not by byte: the four UTF-8 bytes of 🌙 give the single entry 0x1f319.
std::vector<juce::juce_wchar> codePoints (const juce::String& text)
{
    std::vector<juce::juce_wchar> points;
    // Stops at the string's terminating NUL, so a NUL decoded as itself would cut the list short.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        points.push_back (p.getAndAdvance());
    return points;
}
} // namespace

TEST (Utf8Text, EveryInvalidSequenceBecomesOneReplacementWhereItStands)
{
    // A sequence that starts well and breaks off counts once: e2 82 before "b" gives one kBad.
    // Bytes that can't begin or continue a sequence count singly, so ed a0 80 gives three.
    // Literals are split after an escape where the next letter, such as "b", would be read as
    // another hex digit.
    const Case cases[] {
        { "valid text of every length", u8"aé€🌙", { 'a', 0xe9, 0x20ac, 0x1f319 } },
        { "a stray byte", "a\xff" "b", { 'a', kBad, 'b' } },
        { "a byte of Windows-1252", "caf\xe9 ok", { 'c', 'a', 'f', kBad, ' ', 'o', 'k' } },
        { "a lone continuation byte", "a\x80" "b", { 'a', kBad, 'b' } },
        { "a sequence cut short", "a\xe2\x82" "b", { 'a', kBad, 'b' } },
        { "a sequence cut by the end", "ab\xf0\x9f\x8c", { 'a', 'b', kBad } },
        { "an overlong slash", "\xc0\xaf" "x", { kBad, kBad, 'x' } },
        { "an encoded surrogate", "\xed\xa0\x80" "x", { kBad, kBad, kBad, 'x' } },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", { kBad, kBad, kBad, kBad } },
        { "a NUL byte", std::string ("a\0b", 3), { 'a', kBad, 'b' } },
        { "a byte-order mark", "\xef\xbb\xbf{}", { '{', '}' } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (codePoints (Utf8Text::decode (c.bytes.data(), c.bytes.size())), c.expected) << c.what;
}

// The pair d83c df19 gives 0x10000 + (0x3c << 10) + 0x319 = 0x1f319; '<' in the literals is the
// byte 3c.
TEST (Utf8Text, AUtf16FileReadsAsUtf16WithEachPairAsTheCharacterItEncodes)
{
    // As some editors save a bank: a byte-order mark, then two bytes a unit in its order.
    const Case cases[] {
        { "little-endian", std::string ("\xff\xfe" "A\0\xe9\0", 6), { 'A', 0xe9 } },
        { "a pair, little-endian", std::string ("\xff\xfe" "<\xd8\x19\xdf" "!\0", 8), { 0x1f319, '!' } },
        { "a pair, big-endian", std::string ("\xfe\xff" "\xd8<\xdf\x19" "\0!", 8), { 0x1f319, '!' } },
        { "a high half alone", std::string ("\xff\xfe" "<\xd8" "A\0", 6), { kBad, 'A' } },
        { "a low half alone", std::string ("\xff\xfe" "\x19\xdf" "<\xd8", 6), { kBad, kBad } },
        { "a NUL", std::string ("\xff\xfe" "A\0\0\0B\0", 8), { 'A', kBad, 'B' } },
        { "a byte left over", std::string ("\xff\xfe" "A\0B", 5), { 'A', kBad } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (codePoints (Utf8Text::decode (c.bytes.data(), c.bytes.size())), c.expected) << c.what;
}
