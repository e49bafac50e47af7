#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// XML from outside the program (a host's saved state, a settings file) checked before the
// framework's parser reads it. That parser recurses once per level of nesting, so a state nested
// 50 000 levels deep crashed the host loading the project, and so did an entity reference whose
// name holds elements, which the parser reads as elements of their own; it goes round for ever on
// a processing instruction inside an element that text follows; it steps over the bytes after a
// malformed UTF-8 lead byte without looking at them, so a stray byte hid the rest of a document
// from a byte-wise check; and some shapes cost it far more than their size.
//
// The check reads the very bytes the parser will read, in one pass without recursion, and accepts
// only strict UTF-8 that the parser reads to the same structure at a cost in step with its size:
// elements with name="value" attributes, text, comments, CDATA, the entities of XML itself and
// character references, and processing instructions before the document's element. It refuses a
// DOCTYPE, any other entity, an instruction inside the element, and every form the framework would
// take as an error, none of which Morvala or the framework ever writes.
namespace BoundedXml
{
// Deeper than any state or settings file is: a state is two levels, a settings file three.
constexpr int kMaximumDepth = 32;

// Far larger than any state or settings file is: a state is about 7 KB, the standalone
// application's settings (which hold a state) about 12 KB.
constexpr size_t kMaximumBytes = 256 * 1024;

// Different element and attribute names: a state uses eight, a settings file a few dozen. The
// framework files every name in one process-wide sorted pool, where each new one costs a move of
// all the others.
constexpr int kMaximumNames = 256;

// The framework's parser copies an attribute's value whole for each reference or run of text it
// adds to it, so a value of many references costs the square of its length. The copies all
// attribute values cost together may come to this many times the text's size, plus a floor that
// leaves room for the longest value a person could type with every character escaped.
constexpr size_t kCopiesPerByte = 16;
constexpr size_t kCopiesFloor = 8 * 1024 * 1024;

enum class Verdict
{
    readable,
    tooLarge,
    notUtf8,
    tooDeep,
    tooManyNames,
    tooCostly,
    notPlainXml, // a form the framework's parser mishandles, or no document at all
};

// What is wrong, for a message: "is not UTF-8", "is nested too deeply" and so on.
const char* describe (Verdict verdict);

struct Check
{
    Verdict verdict = Verdict::readable;
    size_t documentStartTagEnd = 0; // bytes from the start of the text to the end of the document element's start tag

    bool readable() const noexcept { return verdict == Verdict::readable; }
};

// The text up to its first NUL, as the framework's parser reads it.
Check check (const char* text);

// What the framework's getXmlFromBinary reads from a state, or nullptr, as it gives, when the
// state holds no XML; nullptr also when the XML is not readable as above, or the text is longer
// than kMaximumBytes, which is then not looked into at all.
std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);
} // namespace BoundedXml
