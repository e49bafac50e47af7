#include "processor/CheckedPropertiesFile.h"

#include <cstring>

namespace
{
using BoundedXml::Verdict;

// The XML names of the framework's properties file.
const char* const kFileTag = "PROPERTIES";
const char* const kValueTag = "VALUE";
const char* const kNameAttribute = "name";
const char* const kValueAttribute = "val";

// Before reading a file whole, the framework reads this much of it to look at the document
// element's name.
constexpr size_t kFirstLook = 8192;

// A UTF-8 byte-order mark, or a UTF-16 one, which turns each character into two or four bytes.
constexpr size_t kUtf8MarkBytes = 3;
constexpr size_t kUtf16MarkBytes = 2;

CheckedPropertiesFile::Reading refused (Verdict verdict)
{
    CheckedPropertiesFile::Reading reading;
    reading.verdict = verdict;
    return reading;
}

bool isBinaryForm (const juce::MemoryBlock& bytes)
{
    const auto* start = static_cast<const char*> (bytes.getData());
    return bytes.getSize() >= 4 && (std::memcmp (start, "PROP", 4) == 0 || std::memcmp (start, "CPRP", 4) == 0);
}

// Whether the framework's parser, given the value, would read past its start: only a value that
// begins with '<', after what may count as white space, is read as XML.
bool readsAsXml (const juce::String& value)
{
    for (auto character = value.getCharPointer(); ! character.isEmpty(); ++character)
    {
        const auto c = *character;

        if (c == '<')
            return true;

        // Beyond ASCII, what counts as white space depends on the locale the host runs in.
        if (c < 0x80 && ! juce::CharacterFunctions::isWhitespace (c))
            return false;
    }

    return false;
}

// The text the framework's XmlDocument reads from a file's bytes, in the same steps: UTF-16 after
// its byte-order mark is converted, anything else is read as it stands after a UTF-8 mark. Also
// how many bytes of the file hold the text's start, so its first look can be measured.
struct FileText
{
    juce::String text;
    bool utf16 = false;
    size_t markBytes = 0;
};

FileText textOf (juce::MemoryBlock bytes)
{
    bytes.append ("", 1);
    const auto* start = static_cast<const char*> (bytes.getData());

    if (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (start) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (start))
        return { bytes.toString(), true, kUtf16MarkBytes };

    const auto mark = juce::CharPointer_UTF8::isByteOrderMark (start) ? kUtf8MarkBytes : 0;
    return { juce::String::fromUTF8 (start + mark, static_cast<int> (bytes.getSize() - mark)), false, mark };
}

// Whether the document element's start tag lies inside the framework's first look: beyond it, the
// look would end in the middle of a character that the parser then steps over, past the text.
bool startTagInFirstLook (const FileText& content, size_t fileBytes, size_t startTagEnd)
{
    if (fileBytes <= kFirstLook)
        return true;

    // A UTF-16 file takes at most two bytes for each byte of UTF-8.
    const auto bytesInFile = content.utf16 ? 2 * startTagEnd : startTagEnd;
    return content.markBytes + bytesInFile <= kFirstLook;
}
} // namespace

CheckedPropertiesFile::Reading CheckedPropertiesFile::read (const juce::File& file)
{
    juce::MemoryBlock bytes;

    {
        juce::FileInputStream in (file);

        // No file, or one that cannot be opened, which the framework reads as empty too.
        if (! in.openedOk())
            return {};

        const auto mostBytes = BoundedXml::kMaximumBytes + kUtf8MarkBytes;
        if (static_cast<size_t> (in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (mostBytes + 1))) > mostBytes)
            return refused (Verdict::tooLarge);
    }

    if (isBinaryForm (bytes))
        return refused (Verdict::notPlainXml);

    // The framework reads so short a file as no document.
    if (bytes.getSize() <= 2)
        return {};

    const auto fileBytes = bytes.getSize();
    const auto content = textOf (std::move (bytes));
    const auto check = BoundedXml::check (content.text.toRawUTF8());

    if (! check.readable())
        return refused (check.verdict);

    if (! startTagInFirstLook (content, fileBytes, check.documentStartTagEnd))
        return refused (Verdict::notPlainXml);

    Reading reading;
    const auto document = juce::parseXML (content.text);

    if (document == nullptr || ! document->hasTagName (kFileTag))
        return reading; // the framework takes no values from it

    for (const auto* entry : document->getChildWithTagNameIterator (kValueTag))
    {
        const auto name = entry->getStringAttribute (kNameAttribute);

        if (name.isEmpty())
            continue;

        const auto* child = entry->getFirstChildElement();
        const auto value = child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                            : entry->getStringAttribute (kValueAttribute);

        if (readsAsXml (value))
            if (const auto valueCheck = BoundedXml::check (value.toRawUTF8()); ! valueCheck.readable())
                return refused (valueCheck.verdict);

        reading.values.set (name, value);
    }

    return reading;
}
