#include "processor/BoundedXml.h"

#include "processor/Utf8Text.h"

#include <cstring>
#include <set>
#include <string_view>

namespace
{
// The framework's state blob: this number, the length of the text, then the text.
constexpr juce::uint32 kStateMagicNumber = 0x21324356;

using BoundedXml::Verdict;

BoundedXml::Check refused (Verdict verdict)
{
    return { verdict, 0 };
}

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

// Walks well-formed UTF-8, in which no byte of a multi-byte character is ASCII, so that a walk by
// bytes meets every '<', '&' and quote exactly where the framework's walk by characters does.
class Walk
{
public:
    explicit Walk (const char* text, size_t length)
        : start (text), at (text), copyAllowance (BoundedXml::kCopiesFloor + BoundedXml::kCopiesPerByte * length)
    {
    }

    BoundedXml::Check run()
    {
        const auto verdict = document();
        return { verdict, static_cast<size_t> (documentStartTagEnd - start) };
    }

private:
    Verdict document()
    {
        skipSpaceCommentsAndInstructions();

        if (startsWith (at, "<!DOCTYPE") || *at != '<')
            return Verdict::notPlainXml;

        if (const auto verdict = startTag(); verdict != Verdict::readable)
            return verdict;

        documentStartTagEnd = at;

        // The framework reads the document element and stops: what follows it is not read.
        while (depth > 0)
        {
            if (! contentUntilTag())
                return Verdict::notPlainXml;

            if (startsWith (at, "</"))
            {
                if (! skipPast (at, ">"))
                    return Verdict::notPlainXml;
                --depth;
            }
            else if (const auto verdict = startTag(); verdict != Verdict::readable)
                return verdict;
        }

        return Verdict::readable;
    }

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

    // An element's start tag from its '<'. It opens the element unless the tag closes itself;
    // either way the element is one level below the one that holds it.
    Verdict startTag()
    {
        ++at;

        if (const auto verdict = name(); verdict != Verdict::readable)
            return verdict;

        for (;;)
        {
            while (isSpace (*at))
                ++at;

            const bool closesItself = startsWith (at, "/>");

            if (closesItself || *at == '>')
            {
                at += closesItself ? 2 : 1;

                if (depth + 1 > BoundedXml::kMaximumDepth)
                    return Verdict::tooDeep;

                depth += closesItself ? 0 : 1;
                return Verdict::readable;
            }

            if (const auto verdict = attribute(); verdict != Verdict::readable)
                return verdict;
        }
    }

    // A name, counted among the different names of the text.
    Verdict name()
    {
        const char* nameStart = at;

        while (isNameCharacter (*at))
            ++at;

        if (at == nameStart)
            return Verdict::notPlainXml;

        names.emplace (nameStart, static_cast<size_t> (at - nameStart));
        return names.size() > static_cast<size_t> (BoundedXml::kMaximumNames) ? Verdict::tooManyNames : Verdict::readable;
    }

    Verdict attribute()
    {
        if (const auto verdict = name(); verdict != Verdict::readable)
            return verdict;

        while (isSpace (*at))
            ++at;

        if (*at++ != '=')
            return Verdict::notPlainXml;

        while (isSpace (*at))
            ++at;

        const char quote = *at;

        if (quote != '"' && quote != '\'')
            return Verdict::notPlainXml;

        const char* valueStart = ++at;

        // The framework adds each reference, and each run of text between them, to the value by
        // copying all of it so far.
        while (*at != quote)
        {
            if (*at == 0)
                return Verdict::notPlainXml;

            if (*at == '&')
            {
                if (! entity())
                    return Verdict::notPlainXml;
            }
            else
            {
                while (*at != 0 && *at != quote && *at != '&')
                    ++at;
            }

            copies += static_cast<size_t> (at - valueStart);

            if (copies > copyAllowance)
                return Verdict::tooCostly;
        }

        ++at;
        return Verdict::readable;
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

    const char* const start;
    const char* at;
    const char* documentStartTagEnd = start;
    int depth = 0;
    std::set<std::string_view> names;
    size_t copies = 0;
    const size_t copyAllowance;
};
} // namespace

const char* BoundedXml::describe (Verdict verdict)
{
    switch (verdict)
    {
        case Verdict::readable:     return "is readable";
        case Verdict::tooLarge:     return "is larger than any settings or state could be";
        case Verdict::notUtf8:      return "is not UTF-8 throughout";
        case Verdict::tooDeep:      return "is nested too deeply";
        case Verdict::tooManyNames: return "holds more different names than any settings or state could";
        case Verdict::tooCostly:    return "holds attribute values too costly to read";
        case Verdict::notPlainXml:  return "is not the XML settings are written in";
    }

    return "cannot be read";
}

BoundedXml::Check BoundedXml::check (const char* text)
{
    if (text == nullptr)
        return refused (Verdict::notPlainXml);

    const auto length = std::strlen (text);

    if (length > kMaximumBytes)
        return refused (Verdict::tooLarge);

    // Only in well-formed UTF-8 does the framework step over no byte it has not looked at.
    if (! Utf8Text::isWellFormed (text, length))
        return refused (Verdict::notUtf8);

    return Walk (text, length).run();
}

std::unique_ptr<juce::XmlElement> BoundedXml::fromBinary (const void* data, int sizeInBytes)
{
    // As the framework's AudioProcessor::getXmlFromBinary reads it, so both see the same bytes:
    // the string holds the stored text byte for byte, and its parser reads it to the first NUL.
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != kStateMagicNumber)
        return {};

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (length <= 0)
        return {};

    const auto stored = juce::jmin (sizeInBytes - 8, length);

    // The stored text ends with the NUL the framework writes after it.
    if (static_cast<size_t> (stored) > kMaximumBytes + 1)
        return {};

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + 8, stored);

    if (! check (text.toRawUTF8()).readable())
        return {};

    return juce::parseXML (text);
}
