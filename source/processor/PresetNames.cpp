#include "processor/PresetNames.h"

#include "processor/JsonNumber.h"

#include <string>

namespace
{
bool isControl (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

// The characters of Unicode's White_Space property, with the zero-width space and the byte-order
// mark, which a name may pick up from a paste and which show as nothing at its ends.
bool isSpace (juce::juce_wchar c)
{
    return c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200b)
        || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000 || c == 0xfeff;
}

// Characters that take no room of their own: joiners and direction marks, invisible operators,
// variation selectors, tags, and the fillers that draw as blanks.
bool isInvisible (juce::juce_wchar c)
{
    return isControl (c) || isSpace (c) || c == 0xad || c == 0x34f || c == 0x61c || c == 0x115f || c == 0x1160
        || c == 0x180e || (c >= 0x200c && c <= 0x200f) || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2060 && c <= 0x206f) || c == 0x2800 || c == 0x3164 || (c >= 0xfe00 && c <= 0xfe0f)
        || c == 0xffa0 || (c >= 0xfff0 && c <= 0xfff8) || (c >= 0xe0000 && c <= 0xe0fff);
}
} // namespace

juce::String PresetNames::oneLine (const juce::String& name)
{
    // One pass over the bytes, copying only when a control character is found: the framework's
    // append of one character looks for the end of the text each time, so a name of a million
    // characters took seconds to list.
    const char* text = name.toRawUTF8();
    const auto size = name.getNumBytesAsUTF8();
    std::string line;
    size_t copied = 0; // the bytes of text already in line

    for (size_t i = 0; i < size; ++i)
    {
        const auto byte = static_cast<unsigned char> (text[i]);
        size_t controlBytes = 0;

        if (byte < 0x20 || byte == 0x7f)
            controlBytes = 1;
        else if (byte == 0xc2 && i + 1 < size && static_cast<unsigned char> (text[i + 1]) < 0xa0)
            controlBytes = 2; // U+0080 to U+009F

        if (controlBytes == 0)
            continue;

        line.append (text + copied, i - copied);
        line += ' ';
        i += controlBytes - 1;
        copied = i + 1;
    }

    if (copied == 0)
        return name;

    line.append (text + copied, size - copied);
    return juce::String::fromUTF8 (line.data(), static_cast<int> (line.size()));
}

juce::String PresetNames::listed (const juce::var& name)
{
    if (name.isString())
        return oneLine (name.toString());

    if (name.isBool())
        return static_cast<bool> (name) ? "true" : "false";

    if (name.isInt() || name.isInt64() || name.isDouble())
        return name.toString();

    if (const auto* longInteger = JsonNumber::LongInteger::in (name))
        return longInteger->digits;

    return "Preset";
}

bool PresetNames::hasVisibleCharacter (const juce::String& name)
{
    for (auto c = name.getCharPointer(); ! c.isEmpty(); ++c)
        if (! isInvisible (*c))
            return true;

    return false;
}

juce::String PresetNames::typed (const juce::String& text)
{
    const auto line = oneLine (text);
    int start = 0, end = line.length();

    while (start < end && isSpace (line[start]))
        ++start;

    while (end > start && isSpace (line[end - 1]))
        --end;

    return line.substring (start, end);
}
