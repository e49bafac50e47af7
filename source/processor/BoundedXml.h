#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML from outside the program (a host's saved state, a settings file) checked before the
// framework's parser reads it. That parser recurses once per level of nesting, so a state nested
// 50 000 levels deep crashed the host loading the project, and so did an entity reference whose
// name holds elements, which the parser reads as elements of their own; and it goes round for
// ever on a processing instruction inside an element that text follows.
//
// The check walks the text as the framework's parser does, in one pass without recursion, and
// accepts only what that parser reads to the same structure: elements with name="value"
// attributes, text, comments, CDATA, the entities of XML itself and character references, and
// processing instructions before the document's element. It refuses a DOCTYPE, any other entity,
// an instruction inside the element, and every form the framework would take as an error, none
// of which Morvala or the framework ever writes.
namespace BoundedXml
{
// Deeper than any state or settings file is: a state is two levels, a settings file three.
constexpr int kMaximumDepth = 32;

// Whether text (UTF-8, up to its first NUL) is XML as above, its elements nested at most
// kMaximumDepth deep.
bool isShallow (const char* text);

// What the framework's getXmlFromBinary reads from a state, or nullptr, as it gives, when the
// state holds no XML; nullptr also when the XML is not shallow.
std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);

// Whether the framework's properties file can open file safely: there is no file, or it is a binary
// properties file, or its text, read as the framework reads an XML file, is shallow.
bool propertiesFileIsShallow (const juce::File& file);
} // namespace BoundedXml
