#include "processor/JsonWriter.h"

#include "processor/JsonNumber.h"
#include "processor/JsonObject.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int kIndentStep = 2;

struct Style
{
    int levelsOnLines; // containers this deep and shallower have an item a line, deeper ones one line
    bool forFile;      // characters beyond ASCII as themselves, JSON's escapes only, strict about values
};

class Writer
{
public:
    Writer (juce::OutputStream& destination, Style styleToUse, int depthLimit)
        : out (destination), style (styleToUse), maximumDepth (depthLimit)
    {
    }

    // False when the value cannot be written as the file's style promises.
    bool write (const juce::var& value, int indentLevel, int depth)
    {
        if (value.isString())
            writeString (value.toString());
        else if (value.isVoid())
            out << "null";
        else if (value.isBool())
            out << (static_cast<bool> (value) ? "true" : "false");
        else if (value.isInt() || value.isInt64())
            out << value.toString();
        else if (value.isDouble())
            writeDouble (static_cast<double> (value));
        else if (const auto* longInteger = JsonNumber::LongInteger::in (value))
            writeLongInteger (*longInteger);
        else if (value.isArray())
            return writeArray (*value.getArray(), indentLevel, depth + 1);
        else if (auto* jsonObject = dynamic_cast<JsonObject*> (value.getObject()))
            return writeObject (*jsonObject, indentLevel, depth + 1);
        else if (auto* object = value.getDynamicObject())
            return writeObject (*object, indentLevel, depth + 1);
        else if (style.forFile)
            return false; // undefined, a method, binary data or an object of another kind
        else if (value.isUndefined())
            out << "undefined";
        else if (! value.isObject())
            out << value.toString();

        return true;
    }

    template <typename Object>
    bool writeObject (Object& object, int indentLevel, int depth)
    {
        if (depth > maximumDepth)
            return false;

        const int count = memberCount (object);
        const bool oneLine = depth > style.levelsOnLines;
        out << '{';
        if (! oneLine)
            out << juce::newLine;

        for (int i = 0; i < count; ++i)
        {
            indent (indentLevel + kIndentStep, oneLine);
            writeString (keyAt (object, i));
            out << ": ";

            if (! write (valueAt (object, i), indentLevel + kIndentStep, depth))
                return false;

            separate (i, count, oneLine);
        }

        indent (indentLevel, oneLine);
        out << '}';
        return true;
    }

private:
    static int memberCount (const JsonObject& object) { return object.size(); }
    static juce::String keyAt (const JsonObject& object, int i) { return object.keyAt (i); }
    static const juce::var& valueAt (const JsonObject& object, int i) { return object.valueAt (i); }

    // The framework's object: the members it files under identifiers.
    static int memberCount (juce::DynamicObject& object) { return object.getProperties().size(); }
    static juce::String keyAt (juce::DynamicObject& object, int i) { return object.getProperties().getName (i).toString(); }
    static const juce::var& valueAt (juce::DynamicObject& object, int i) { return object.getProperties().getValueAt (i); }

    bool writeArray (const juce::Array<juce::var>& array, int indentLevel, int depth)
    {
        if (depth > maximumDepth)
            return false;

        const bool oneLine = depth > style.levelsOnLines;
        out << '[';

        if (! array.isEmpty())
        {
            if (! oneLine)
                out << juce::newLine;

            for (int i = 0; i < array.size(); ++i)
            {
                indent (indentLevel + kIndentStep, oneLine);

                if (! write (array.getReference (i), indentLevel + kIndentStep, depth))
                    return false;

                separate (i, array.size(), oneLine);
            }

            indent (indentLevel, oneLine);
        }

        out << ']';
        return true;
    }

    void indent (int spaces, bool oneLine)
    {
        if (! oneLine)
            out.writeRepeatedByte (' ', static_cast<size_t> (spaces));
    }

    // After the member or item at index of count: a comma before the next, a line end after each.
    void separate (int index, int count, bool oneLine)
    {
        const bool last = index == count - 1;

        if (oneLine)
        {
            if (! last)
                out << ", ";
            return;
        }

        if (! last)
            out << ',';
        out << juce::newLine;
    }

    void writeDouble (double number)
    {
        if (! std::isfinite (number))
            out << (style.forFile && std::isinf (number) ? (number < 0 ? "-1e999" : "1e999") : "null");
        else if (style.forFile)
            writeFinitely (number);
        else
            out << juce::var (number).toString();
    }

    // The framework's digits, as every earlier version wrote them, where they read back as the very
    // number; elsewhere the shortest digits that do. The framework writes sixteen digits at most,
    // which turned 0.30000000000000004 into 0.3, and those of the largest doubles read back as an
    // infinity.
    void writeFinitely (double number)
    {
        const auto digits = juce::var (number).toString();
        const auto reading = JsonNumber::readAt (digits.toRawUTF8(), digits.getNumBytesAsUTF8());

        if (reading && reading->length == digits.getNumBytesAsUTF8() && reading->value.isDouble()
            && sameBits (static_cast<double> (reading->value), number))
            out << digits;
        else
            out << JsonNumber::shortestText (number);
    }

    static bool sameBits (double a, double b)
    {
        return std::memcmp (&a, &b, sizeof (double)) == 0;
    }

    // In a file with the digits it was read with; where the framework's JSON is wanted, as the
    // framework writes the double it reads as.
    void writeLongInteger (const JsonNumber::LongInteger& longInteger)
    {
        if (style.forFile)
            out << longInteger.digits;
        else
            writeDouble (longInteger.nearest);
    }

    void writeString (const juce::String& text)
    {
        out << '"';
        const char* run = text.toRawUTF8();
        const char* at = run;

        for (;;)
        {
            const auto c = static_cast<unsigned char> (*at);

            if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7f && (c < 0x80 || style.forFile))
            {
                ++at;
                continue;
            }

            out.write (run, static_cast<size_t> (at - run));

            if (c == 0)
                break;

            if (c >= 0x80)
                writeEscapedCharacterAt (at);
            else
                writeEscapedAscii (static_cast<char> (*at++));

            run = at;
        }

        out << '"';
    }

    void writeEscapedAscii (char c)
    {
        switch (c)
        {
            case '"':  out << "\\\""; return;
            case '\\': out << "\\\\"; return;
            case '\a': out << (style.forFile ? "\\u0007" : "\\a"); return;
            case '\b': out << "\\b"; return;
            case '\f': out << "\\f"; return;
            case '\t': out << "\\t"; return;
            case '\r': out << "\\r"; return;
            case '\n': out << "\\n"; return;
            default:   writeUnicodeEscape (static_cast<juce::juce_wchar> (c)); return;
        }
    }

    // A character beyond ASCII as the framework writes it: one \u escape, or two for the halves of
    // a character beyond U+FFFF.
    void writeEscapedCharacterAt (const char*& at)
    {
        juce::CharPointer_UTF8 character (at);
        const auto c = character.getAndAdvance();
        at = character.getAddress();

        if (c > 0xffff)
        {
            writeUnicodeEscape (0xd800 + ((c - 0x10000) >> 10));
            writeUnicodeEscape (0xdc00 + ((c - 0x10000) & 0x3ff));
        }
        else
            writeUnicodeEscape (c);
    }

    void writeUnicodeEscape (juce::juce_wchar unit)
    {
        out << "\\u" << juce::String::toHexString (static_cast<int> (unit)).paddedLeft ('0', 4);
    }

    juce::OutputStream& out;
    const Style style;
    const int maximumDepth;
};
} // namespace

std::optional<juce::String> JsonWriter::fileText (const juce::var& value, int maximumDepth, int levelsOnLines)
{
    juce::MemoryOutputStream out (1 << 16);
    Writer writer (out, { levelsOnLines, true }, maximumDepth);

    if (! writer.write (value, 0, 0))
        return std::nullopt;

    return out.toUTF8();
}

void JsonWriter::writeAsFrameworkDoes (juce::OutputStream& out, const JsonObject& object, int indentLevel,
                                       bool allOnOneLine)
{
    Writer writer (out, { allOnOneLine ? 0 : std::numeric_limits<int>::max(), false }, std::numeric_limits<int>::max());
    writer.writeObject (object, indentLevel, 1);
}
