#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// Reads the bytes of a file as UTF-8 whatever they hold. The framework reads a file with a single
// byte that is not UTF-8 as Windows-1252 throughout, so one flipped bit in a bank turned every name
// beyond ASCII into look-alike garbage, which the next save then wrote back for good.
namespace Utf8Text
{
// Each invalid sequence (a stray byte, a cut or overlong sequence, an encoded surrogate, a NUL)
// becomes U+FFFD where it stands; every other character reads as it was written. A leading UTF-8
// byte-order mark is skipped, and a text that starts with a UTF-16 byte-order mark reads as UTF-16,
// where half a surrogate pair, a NUL and a byte left over at the end read as U+FFFD likewise.
juce::String decode (const void* data, size_t size);

// Whether the text that decode reads from the bytes holds a NUL character.
bool holdsNul (const void* data, size_t size);

// Whether every character of the bytes is well-formed as above, and none is NUL.
bool isWellFormed (const char* text, size_t size);

// The halves of a UTF-16 surrogate pair, and the character a pair encodes.
inline bool isHighSurrogate (juce::juce_wchar unit) { return unit >= 0xd800 && unit <= 0xdbff; }
inline bool isLowSurrogate (juce::juce_wchar unit) { return unit >= 0xdc00 && unit <= 0xdfff; }
inline juce::juce_wchar joinSurrogates (juce::juce_wchar high, juce::juce_wchar low)
{
    return 0x10000 + ((high - 0xd800) << 10) + (low - 0xdc00);
}

// Appends a character to UTF-8 text.
void append (std::string& text, juce::juce_wchar character);
} // namespace Utf8Text
