#include "processor/BoundedXml.h"

#include <cstring>

namespace
{
// The framework's state blob: this number, the length of the text, then the text.
constexpr juce::uint32 kStateMagicNumber = 0x21324356;

bool startsWith (const char* text, const char* prefix)
{
    return std::strncmp (text, prefix, std::strlen (prefix)) == 0;
}

bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The ASCII characters of the framework's element and attribute names. A name with any other
// character is refused, although the framework takes letters beyond ASCII too.
bool isNameCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.' || c == ':';
}

bool isHexDigit (char c)
{
    return juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (c)) >= 0;
}

class Walk
{
public:
    explicit Walk (const char* text) : at (text) {}

    bool accepts()
    {
        skipSpaceCommentsAndInstructions();

        if (startsWith (at, "<!DOCTYPE") || *at != '<')
            return false;

        if (! startTag())
            return false;

        // The framework reads the document element and stops: what follows it is not read.
        while (depth > 0)
        {
            if (! contentUntilTag())
                return false;

            if (startsWith (at, "</"))
            {
                if (! skipPast (at, ">"))
                    return false;
                --depth;
            }
            else if (! startTag())
                return false;
        }

        return true;
    }

private:
    // Where the framework's parser skips white space, it also skips comments and processing
    // instructions.
    void skipSpaceCommentsAndInstructions()
    {
        for (;;)
        {
            while (isSpace (*at))
                ++at;

            if (startsWith (at, "<!--"))
            {
                if (! skipPast (at + 4, "-->"))
                    return;
            }
            else if (startsWith (at, "<?"))
            {
                if (! skipPast (at + 2, "?>"))
                    return;
            }
            else
                return;
        }
    }

    // Moves past the first end after from; false, and nowhere, when there is none.
    bool skipPast (const char* from, const char* end)
    {
        const char* found = std::strstr (from, end);

        if (found == nullptr)
        {
            at += std::strlen (at); // the end of the text, where every walk refuses
            return false;
        }

        at = found + std::strlen (end);
        return true;
    }

    // Text, comments and CDATA up to the next element's start tag or an end tag. An instruction
    // is refused here: the framework's parser goes round for ever on one followed by text.
    bool contentUntilTag()
    {
        for (;;)
        {
            if (*at == 0 || startsWith (at, "<?"))
                return false; // an element left open, or an instruction inside one

            if (startsWith (at, "<!--"))
            {
                if (! skipPast (at + 4, "-->"))
                    return false;
            }
            else if (startsWith (at, "<![CDATA["))
            {
                if (! skipPast (at + 9, "]]>"))
                    return false;
            }
            else if (*at == '<')
                return true;
            else if (*at == '&')
            {
                if (! entity())
                    return false;
            }
            else
                ++at;
        }
    }

    // An element's start tag from its '<': opens the element unless the tag closes itself.
    bool startTag()
    {
        ++at;

        if (! name())
            return false;

        for (;;)
        {
            while (isSpace (*at))
                ++at;

            if (startsWith (at, "/>"))
            {
                at += 2;
                return true;
            }

            if (*at == '>')
            {
                ++at;
                return ++depth <= BoundedXml::kMaximumDepth;
            }

            if (! attribute())
                return false;
        }
    }

    bool name()
    {
        const char* start = at;

        while (isNameCharacter (*at))
            ++at;

        return at != start;
    }

    bool attribute()
    {
        if (! name())
            return false;

        while (isSpace (*at))
            ++at;

        if (*at++ != '=')
            return false;

        while (isSpace (*at))
            ++at;

        const char quote = *at;

        if (quote != '"' && quote != '\'')
            return false;

        for (++at; *at != quote; )
        {
            if (*at == 0)
                return false;

            if (*at == '&')
            {
                if (! entity())
                    return false;
            }
            else
                ++at;
        }

        ++at;
        return true;
    }

    // An entity of XML itself (in any case, as the framework reads them) or a character reference,
    // each read to its semicolon.
    bool entity()
    {
        ++at;

        for (const char* known : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = std::strlen (known);

            if (juce::CharacterFunctions::compareIgnoreCaseUpTo (juce::CharPointer_UTF8 (at),
                                                                  juce::CharPointer_ASCII (known), (int) length) == 0)
            {
                at += length;
                return true;
            }
        }

        if (*at++ != '#')
            return false;

        const bool hex = *at == 'x' || *at == 'X';
        const int longest = hex ? 8 : 12;
        at += hex ? 1 : 0;
        int digits = 0;

        for (; *at != ';'; ++at, ++digits)
            if (digits == longest || ! (hex ? isHexDigit (*at) : (*at >= '0' && *at <= '9')))
                return false;

        ++at;
        return digits > 0;
    }

    const char* at;
    int depth = 0;
};
} // namespace

bool BoundedXml::isShallow (const char* text)
{
    return text != nullptr && Walk (text).accepts();
}

std::unique_ptr<juce::XmlElement> BoundedXml::fromBinary (const void* data, int sizeInBytes)
{
    // As the framework's AudioProcessor::getXmlFromBinary reads it, so both see the same text.
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != kStateMagicNumber)
        return {};

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (length <= 0)
        return {};

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length));

    if (! isShallow (text.toRawUTF8()))
        return {};

    return juce::parseXML (text);
}

bool BoundedXml::propertiesFileIsShallow (const juce::File& file)
{
    if (! file.existsAsFile())
        return true;

    juce::MemoryBlock bytes;

    // A file that cannot be read is read as nothing by the framework too.
    if (! file.loadFileAsData (bytes) || bytes.getSize() <= 2)
        return true;

    const auto* start = static_cast<const char*> (bytes.getData());

    // The framework reads a binary properties file without its XML parser.
    if (bytes.getSize() >= 4 && (startsWith (start, "PROP") || startsWith (start, "CPRP")))
        return true;

    // As the framework's XmlDocument reads a file: UTF-16 after its byte-order mark, otherwise the
    // bytes themselves after any UTF-8 byte-order mark, up to the first NUL.
    if (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (start) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (start))
        return isShallow (bytes.toString().toRawUTF8());

    bytes.append ("", 1);
    start = static_cast<const char*> (bytes.getData());
    return isShallow (juce::CharPointer_UTF8::isByteOrderMark (start) ? start + 3 : start);
}
