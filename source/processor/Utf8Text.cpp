#include "processor/Utf8Text.h"

#include <cstring>
#include <string>

namespace
{
using Byte = unsigned char;

constexpr char kReplacementCharacter[] = "\xef\xbf\xbd"; // U+FFFD in UTF-8

struct Sequence
{
    size_t length; // of the character, or of the longest start of one when it is invalid
    bool valid;
};

// The well-formed sequences of the Unicode standard: no overlong forms, no surrogates, nothing
// beyond U+10FFFF. An invalid one is as long as the part of it that could still have begun a
// character, so the bytes after it are read afresh.
Sequence sequenceAt (const Byte* bytes, size_t available)
{
    const Byte lead = bytes[0];

    if (lead >= 0x01 && lead < 0x80)
        return { 1, true };

    int continuations = 0;
    Byte low = 0x80, high = 0xbf; // the range of the byte after the lead

    if (lead >= 0xc2 && lead <= 0xdf)
        continuations = 1;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        continuations = 2;
        if (lead == 0xe0) low = 0xa0;  // overlong below U+0800
        if (lead == 0xed) high = 0x9f; // the surrogates U+D800..U+DFFF
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        continuations = 3;
        if (lead == 0xf0) low = 0x90;  // overlong below U+10000
        if (lead == 0xf4) high = 0x8f; // beyond U+10FFFF
    }
    else
        return { 1, false }; // NUL, a lone continuation byte, or a lead that starts nothing

    size_t length = 1;

    for (int i = 0; i < continuations; ++i, ++length)
    {
        if (length == available || bytes[length] < low || bytes[length] > high)
            return { length, false };

        low = 0x80;
        high = 0xbf;
    }

    return { length, true };
}

struct InvalidSequence
{
    size_t start;  // size when there is none
    size_t length;
};

// The first invalid sequence at or after from.
InvalidSequence nextInvalid (const Byte* bytes, size_t size, size_t from)
{
    for (size_t at = from; at < size;)
    {
        if (bytes[at] != 0 && bytes[at] < 0x80)
        {
            ++at;
            continue;
        }

        const auto sequence = sequenceAt (bytes + at, size - at);

        if (! sequence.valid)
            return { at, sequence.length };

        at += sequence.length;
    }

    return { size, 0 };
}

bool startsWithUtf16ByteOrderMark (const Byte* bytes, size_t size)
{
    return size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
}

// UTF-16 after its byte-order mark, in the order the mark gives. A surrogate pair reads as the
// character it encodes (the framework read each half as a character of its own); half a pair, a
// NUL and a byte left over at the end each read as U+FFFD.
juce::String decodeUtf16 (const Byte* bytes, size_t size)
{
    const bool bigEndian = bytes[0] == 0xfe;
    const auto unitAt = [&] (size_t at) {
        return static_cast<juce::juce_wchar> (bigEndian ? (bytes[at] << 8) | bytes[at + 1] : bytes[at] | (bytes[at + 1] << 8));
    };
    std::string text;
    text.reserve (size);
    size_t at = 2;

    for (; at + 1 < size; at += 2)
    {
        auto character = unitAt (at);

        if (Utf8Text::isHighSurrogate (character) && at + 3 < size && Utf8Text::isLowSurrogate (unitAt (at + 2)))
        {
            character = Utf8Text::joinSurrogates (character, unitAt (at + 2));
            at += 2;
        }
        else if (character == 0 || Utf8Text::isHighSurrogate (character) || Utf8Text::isLowSurrogate (character))
            character = 0xfffd;

        Utf8Text::append (text, character);
    }

    if (at < size)
        text.append (kReplacementCharacter);

    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
} // namespace

void Utf8Text::append (std::string& text, juce::juce_wchar character)
{
    char bytes[4];
    juce::CharPointer_UTF8 (bytes).write (character);
    text.append (bytes, juce::CharPointer_UTF8::getBytesRequiredFor (character));
}

bool Utf8Text::holdsNul (const void* data, size_t size)
{
    const auto* bytes = static_cast<const Byte*> (data);

    if (bytes == nullptr)
        return false;

    if (! startsWithUtf16ByteOrderMark (bytes, size))
        return std::memchr (bytes, 0, size) != nullptr;

    for (size_t at = 2; at + 1 < size; at += 2)
        if (bytes[at] == 0 && bytes[at + 1] == 0)
            return true;

    return false;
}

bool Utf8Text::isWellFormed (const char* text, size_t size)
{
    return nextInvalid (reinterpret_cast<const Byte*> (text), size, 0).start == size;
}

juce::String Utf8Text::decode (const void* data, size_t size)
{
    auto* bytes = static_cast<const Byte*> (data);

    if (bytes == nullptr || size == 0)
        return {};

    if (startsWithUtf16ByteOrderMark (bytes, size))
        return decodeUtf16 (bytes, size);

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    // Most banks are valid throughout: then the bytes become the text in one copy.
    std::string repaired;
    size_t runStart = 0; // the first byte of the valid run not yet copied into repaired

    for (auto invalid = nextInvalid (bytes, size, 0); invalid.start < size; invalid = nextInvalid (bytes, size, runStart))
    {
        repaired.append (reinterpret_cast<const char*> (bytes + runStart), invalid.start - runStart);
        repaired.append (kReplacementCharacter);
        runStart = invalid.start + invalid.length;
    }

    if (runStart == 0 && repaired.empty())
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), static_cast<int> (size));

    repaired.append (reinterpret_cast<const char*> (bytes + runStart), size - runStart);
    return juce::String::fromUTF8 (repaired.data(), static_cast<int> (repaired.size()));
}
