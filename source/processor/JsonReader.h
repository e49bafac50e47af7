#pragma once

#include <juce_core/juce_core.h>

#include <string_view>
#include <unordered_map>

// Reads JSON as it is written (RFC 8259), in one pass and without recursion, so that no text can
// take more stack or more time than its size: the framework's reader recursed once per level and
// crashed on deep files, took strings in single quotes that a depth count could not see into, and
// stopped at the end of the first value, dropping whatever came after it.
//
// Exactly one extension is taken: the escape \a for a bell, which the framework's writer used.
// A \u escape of half a surrogate pair on its own reads as U+FFFD. Everything else that is not
// JSON (single quotes, trailing commas, comments, leading zeros, an escape JSON lacks, a raw control
// character in a string, \u0000) makes the text unreadable. An empty key is JSON, and a member like
// any other: it is never filed under an identifier, which cannot be empty.
namespace JsonReader
{
// The names of the members that the program reads, which JsonObject files the framework's way,
// each with its identifier. The names are viewed, not copied: they must outlive the reading.
using KnownKeys = std::unordered_map<std::string_view, juce::Identifier>;

// The object or array that the whole text holds, with objects as JsonObject and integers past 64
// bits as JsonNumber::LongInteger; void when the text is anything else, or nests containers deeper
// than maximumDepth.
juce::var read (const juce::String& text, int maximumDepth, const KnownKeys& knownKeys);
} // namespace JsonReader
