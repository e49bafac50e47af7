/*
 * Parses JSON text with an explicit stack of open containers in place of recursion. readRoot
 * alternates between readValue, which either completes a value or pushes a container, and an inner
 * loop that stores a completed value in the innermost container and pops the containers that
 * close. The methods share one cursor, at, and one buffer, scratch, whose contents last only until
 * the next string is read. A failure at any depth comes back as false to readRoot, which then
 * gives a void var and drops what was built.
 */
#include "processor/JsonReader.h"

#include "processor/JsonNumber.h"
#include "processor/JsonObject.h"
#include "processor/Utf8Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr juce::juce_wchar kReplacementCharacter = 0xfffd;

class Reader
{
public:
    // The cursor points into the text's own storage, so the text must outlive the reader. end is
    // computed from at, which therefore has to be declared before it.
    Reader (const juce::String& text, int depthLimit, const JsonReader::KnownKeys& known)
        : at (text.toRawUTF8()), end (at + text.getNumBytesAsUTF8()), maximumDepth (depthLimit), knownKeys (known)
    {
    }

    // For [1,[2]] the outer array opens, 1 is added and the comma leads to another round; the
    // inner array opens, takes 2 and closes, and becomes the value that the next turn of the inner
    // loop adds to the outer one. That closes too, the stack is empty, and the value is the root.
    juce::var readRoot()
    {
        skipSpace();

        if (at == end || (*at != '{' && *at != '['))
            return {};

        juce::var value;

        for (;;)
        {
            // A value, or the opening of a container whose first value comes next round.
            if (! readValue (value))
                return {};

            // Undefined can serve as the signal for an opened container because no JSON value
            // reads as it: null reads as void.
            if (value.isUndefined())
                continue;

            // The value goes into the container it completes, which may complete others in turn.
            for (;;)
            {
                if (open.empty())
                {
                    skipSpace();
                    return at == end ? value : juce::var();
                }

                // This reference dies when close() pops the stack, so it is taken afresh on each
                // turn.
                auto& container = open.back();

                if (container.object != nullptr)
                    container.object->set (container.key, container.knownKey, std::move (value));
                else
                    container.value.getArray()->add (std::move (value));

                skipSpace();

                if (at != end && *at == ',')
                {
                    ++at;
                    // The next key is read straight after the comma, so {"a":1,} fails here. In an
                    // array the same slip fails in readValue, where the bracket starts no value.
                    if (container.object != nullptr && ! readKey())
                        return {};
                    break;
                }

                if (at != end && *at == (container.object != nullptr ? '}' : ']'))
                {
                    ++at;
                    value = close();
                    continue;
                }

                return {};
            }
        }
    }

private:
    struct OpenContainer
    {
        juce::var value;
        // Borrowed: value holds the reference that keeps the object alive.
        JsonObject* object;                // the object in value, or nullptr for an array
        juce::String key;                  // of the object's member being read
        const juce::Identifier* knownKey;  // its identifier, when the program reads that name
    };

    // Reads a whole value into value, or opens a container and leaves value undefined; false when
    // the text holds no value here.
    bool readValue (juce::var& value)
    {
        skipSpace();

        if (at == end)
            return false;

        switch (*at)
        {
            case '{':
            case '[':
                return openContainer (value);
            case '"':
            {
                juce::String text;
                if (! readString (text))
                    return false;
                value = std::move (text);
                return true;
            }
            case 't': return readWord ("true", true, value);
            case 'f': return readWord ("false", false, value);
            case 'n': return readWord ("null", juce::var(), value);
            // Stray punctuation such as a comma or a closing bracket also lands here, and is
            // refused because no number starts with it.
            default:  return readNumber (value);
        }
    }

    // The limit is tested before the push: with a maximum of 2, [[1]] is read and a third opening
    // bracket is refused.
    bool openContainer (juce::var& value)
    {
        if (static_cast<int> (open.size()) >= maximumDepth)
            return false;

        const bool isObject = *at++ == '{';
        auto* object = isObject ? new JsonObject() : nullptr;
        open.push_back ({ isObject ? juce::var (object) : juce::var (juce::Array<juce::var>()), object, {}, nullptr });
        skipSpace();

        // An empty container is completed at once, since after an opening the main loop expects a
        // value, and in an object a key before it.
        if (at != end && *at == (isObject ? '}' : ']'))
        {
            ++at;
            value = close();
            return true;
        }

        value = juce::var::undefined();
        return ! isObject || readKey();
    }

    juce::var close()
    {
        auto value = std::move (open.back().value);
        open.pop_back();
        return value;
    }

    // A member's key and its colon. A name the program reads takes the one string of its
    // identifier, shared by every member of that name.
    bool readKey()
    {
        skipSpace();

        if (at == end || *at != '"' || ! readRawString())
            return false;

        skipSpace();

        if (at == end || *at != ':')
            return false;

        ++at;
        auto& container = open.back();

        if (const auto known = knownKeys.find (std::string_view (scratch)); known != knownKeys.end())
        {
            container.key = known->second.toString();
            container.knownKey = &known->second;
        }
        else
        {
            container.key = textInScratch();
            container.knownKey = nullptr;
        }

        return true;
    }

    // Only the word itself is matched. In truex the x is left for readRoot, which finds neither a
    // comma nor a closing bracket and gives up.
    bool readWord (const char* word, juce::var meaning, juce::var& value)
    {
        for (const char* w = word; *w != 0; ++w, ++at)
            if (at == end || *at != *w)
                return false;

        value = std::move (meaning);
        return true;
    }

    bool readNumber (juce::var& value)
    {
        auto reading = JsonNumber::readAt (at, static_cast<size_t> (end - at));

        if (! reading)
            return false;

        // An integer past 64 bits keeps its digits, which the nearest double does not.
        if (reading->integerBeyond64Bits)
            value = new JsonNumber::LongInteger (juce::String::fromUTF8 (at, static_cast<int> (reading->length)),
                                                 static_cast<double> (reading->value));
        else
            value = std::move (reading->value);

        // Moved last, because a long integer copies its digits from at.
        at += reading->length;
        return true;
    }

    bool readString (juce::String& text)
    {
        if (! readRawString())
            return false;

        text = textInScratch();
        return true;
    }

    juce::String textInScratch() const
    {
        return juce::String::fromUTF8 (scratch.data(), static_cast<int> (scratch.size()));
    }

    // The string from its opening quote, its escapes undone, into scratch as UTF-8.
    bool readRawString()
    {
        ++at; // the opening quote
        scratch.clear();

        for (;;)
        {
            const char* run = at;

            // The cast matters where char is signed: the bytes of characters beyond ASCII would be
            // negative and pass for control characters.
            while (at != end && *at != '"' && *at != '\\' && static_cast<unsigned char> (*at) >= 0x20)
                ++at;

            scratch.append (run, static_cast<size_t> (at - run));

            if (at == end || static_cast<unsigned char> (*at) < 0x20)
                return false;

            // Only a quote or a backslash can be here; the step passes either one, and a backslash
            // leaves at on the escape's letter.
            if (*at++ == '"')
                break;

            if (! readEscape())
                return false;
        }

        return true;
    }

    // The escape after a backslash, appended to scratch.
    bool readEscape()
    {
        if (at == end)
            return false;

        switch (*at++)
        {
            case '"':  scratch += '"'; return true;
            case '\\': scratch += '\\'; return true;
            case '/':  scratch += '/'; return true;
            case 'a':  scratch += '\a'; return true;
            case 'b':  scratch += '\b'; return true;
            case 'f':  scratch += '\f'; return true;
            case 'n':  scratch += '\n'; return true;
            case 'r':  scratch += '\r'; return true;
            case 't':  scratch += '\t'; return true;
            case 'u':  return readUnicodeEscape();
            default:   return false;
        }
    }

    bool readUnicodeEscape()
    {
        auto character = readHexUnit();

        if (character <= 0)
            return false; // no four hex digits, or \u0000, which no text can hold

        if (Utf8Text::isHighSurrogate (character))
        {
            const auto* afterHigh = at;
            juce::juce_wchar low = -1;

            if (end - at >= 2 && at[0] == '\\' && at[1] == 'u')
            {
                at += 2;
                low = readHexUnit();
            }

            if (Utf8Text::isLowSurrogate (low))
                character = Utf8Text::joinSurrogates (character, low);
            else
            {
                character = kReplacementCharacter; // half a pair carries no character
                at = afterHigh;
            }
        }
        else if (Utf8Text::isLowSurrogate (character))
            character = kReplacementCharacter;

        Utf8Text::append (scratch, character);
        return true;
    }

    // Four hex digits as a number; -1 when they are not there.
    juce::juce_wchar readHexUnit()
    {
        // Checked once for all four digits, so the loop needs no test against end. For 00e9 the
        // unit goes 0, 0, 14, 233.
        if (end - at < 4)
            return -1;

        juce::juce_wchar unit = 0;

        for (int i = 0; i < 4; ++i)
        {
            const int digit = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (*at++));
            if (digit < 0)
                return -1;
            unit = unit * 16 + static_cast<juce::juce_wchar> (digit);
        }

        return unit;
    }

    // Just the four characters JSON counts as white space; a no-break space, for one, makes the
    // text unreadable.
    void skipSpace()
    {
        while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
            ++at;
    }

    const char* at;
    const char* const end;
    const int maximumDepth;
    const JsonReader::KnownKeys& knownKeys;
    // Innermost last; its size is the current depth.
    std::vector<OpenContainer> open;
    std::string scratch;
};
} // namespace

juce::var JsonReader::read (const juce::String& text, int maximumDepth, const KnownKeys& knownKeys)
{
    return Reader (text, maximumDepth, knownKeys).readRoot();
}
