#include "processor/PresetBankJson.h"

namespace
{
constexpr juce::juce_wchar kReplacementCharacter = 0xfffd;
constexpr int kFirstNonAscii = 0x80;
constexpr size_t kEscapeLength = 6; // \u and four hex digits

bool isHighSurrogate (int c) { return c >= 0xd800 && c <= 0xdbff; }
bool isLowSurrogate (int c) { return c >= 0xdc00 && c <= 0xdfff; }

juce::juce_wchar joinSurrogates (int high, int low)
{
    return static_cast<juce::juce_wchar> (0x10000 + ((high - 0xd800) << 10) + (low - 0xdc00));
}

// The value of the \u escape at text[at], or -1 when none starts there.
int escapeValueAt (const char* text, size_t size, size_t at)
{
    if (at + kEscapeLength > size || text[at] != '\\' || text[at + 1] != 'u')
        return -1;

    int value = 0;

    for (size_t i = at + 2; i < at + kEscapeLength; ++i)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (static_cast<unsigned char> (text[i]));

        if (digit < 0)
            return -1;

        value = value * 16 + digit;
    }

    return value;
}

// Rewrites the escapes of JSON text: an escaped character beyond ASCII becomes the character
// itself, and the \a that the framework writes for a bell, which JSON lacks, becomes \u0007.
// Every other escape stays as it is, so the text means what it meant.
juce::String withCharactersUnescaped (const juce::String& json)
{
    if (! json.containsChar ('\\'))
        return json;

    const char* text = json.toRawUTF8();
    const size_t size = json.getNumBytesAsUTF8();
    juce::MemoryOutputStream out (size);

    for (size_t i = 0; i < size;)
    {
        if (text[i] != '\\' || i + 1 == size)
        {
            out.writeByte (text[i++]);
            continue;
        }

        if (text[i + 1] == 'a')
        {
            out << "\\u0007";
            i += 2;
            continue;
        }

        const int value = escapeValueAt (text, size, i);

        // Not a \u escape, or one of an ASCII character (a quote, a control character): the
        // backslash and the character after it are copied together, so "\\u" stays a backslash.
        if (value < kFirstNonAscii)
        {
            out.write (text + i, 2);
            i += 2;
            continue;
        }

        i += kEscapeLength;
        const int next = escapeValueAt (text, size, i);
        auto character = static_cast<juce::juce_wchar> (value);

        if (isHighSurrogate (value) && isLowSurrogate (next))
        {
            character = joinSurrogates (value, next);
            i += kEscapeLength;
        }
        else if (isHighSurrogate (value) || isLowSurrogate (value))
        {
            character = kReplacementCharacter; // half a pair carries no character
        }

        out.appendUTF8Char (character);
    }

    return out.toUTF8();
}

// Counts the open brackets outside strings in one pass, without recursion.
bool nestsDeeperThan (const juce::String& json, int limit)
{
    int depth = 0;
    bool inString = false;

    for (const char* c = json.toRawUTF8(); *c != 0; ++c)
    {
        if (inString)
        {
            if (*c == '\\' && c[1] != 0)
                ++c; // the escaped character cannot end the string
            else if (*c == '"')
                inString = false;
        }
        else if (*c == '"')
            inString = true;
        else if (*c == '[' || *c == '{')
        {
            if (++depth > limit)
                return true;
        }
        else if (*c == ']' || *c == '}')
            --depth;
    }

    return false;
}
} // namespace

juce::String PresetBankJson::toText (const juce::var& bank, int maximumDecimalPlaces)
{
    return withCharactersUnescaped (juce::JSON::toString (bank, false, maximumDecimalPlaces));
}

juce::var PresetBankJson::parse (const juce::String& text)
{
    if (nestsDeeperThan (text, kMaximumDepth))
        return {};

    return juce::JSON::parse (withCharactersUnescaped (text));
}
