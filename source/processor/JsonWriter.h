#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <optional>

class JsonObject;

// Writes JSON in the framework's layout: members one to a line, indented by two spaces a level,
// "key": value, CRLF line ends, numbers as the framework prints them. Objects of both kinds, the
// framework's and JsonObject, are written alike.
namespace JsonWriter
{
// The text of a preset file. Every character beyond ASCII stands as itself in UTF-8 (the
// framework's \u escapes of a character beyond U+FFFF came back as two broken characters from its
// own reader), and every other escape is one that JSON knows. An infinity is written as a number
// beyond a double's range, which reads back as that infinity. Nothing when the value nests deeper
// than maximumDepth or holds what JSON cannot (an undefined value, a method, binary data), so that
// what is written always reads back as what was meant. Containers nested deeper than levelsOnLines
// are written on one line, so that deep nesting costs no indentation.
std::optional<juce::String> fileText (const juce::var& value, int maximumDepth, int levelsOnLines = std::numeric_limits<int>::max());

// What juce::JSON writes for the framework's object with the same members, to the byte: JsonObject
// writes itself through this, so juce::JSON::toString takes both kinds of object alike.
void writeAsFrameworkDoes (juce::OutputStream& out, const JsonObject& object, int indentLevel, bool allOnOneLine);
} // namespace JsonWriter
