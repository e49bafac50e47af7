#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <utility>

// Numbers as JSON writes them: an optional minus, an integer part without leading zeros, an
// optional fraction and an optional exponent. The framework's reader guessed at anything else
// ("-.5" read as 15, "--5" as 25), wrapped integers past 64 bits, read "1e999999999999" as 0, and
// read past the end of a text that stopped after a minus. Here a number reads as the value it
// writes, or not at all.
namespace JsonNumber
{
struct Reading
{
    juce::var value;
    size_t length;                    // in bytes
    bool integerBeyond64Bits = false; // written as an integer, read as the nearest double
};

// An integer written with more digits than 64 bits hold, which a double holds only nearly. A bank
// keeps it as it was written, so that a save writes back its own digits, and the program reads it
// as the nearest double.
class LongInteger final : public juce::ReferenceCountedObject
{
public:
    LongInteger (juce::String digitsAsWritten, double nearestDouble)
        : digits (std::move (digitsAsWritten)), nearest (nearestDouble)
    {
    }

    // The long integer that a value holds; nullptr for any other value.
    static const LongInteger* in (const juce::var& value) { return dynamic_cast<const LongInteger*> (value.getObject()); }

    const juce::String digits;
    const double nearest;
};

// The number that starts text, which holds available bytes; nothing when none starts there. The
// number ends where the grammar does: what follows is the caller's to judge. An integer reads as an
// int when it fits 32 bits and as an int64 when it fits 64, as the framework types them; a longer
// one, or one with a fraction or an exponent, reads as the nearest double, which is an infinity
// of its sign beyond a double's range and zero below it.
std::optional<Reading> readAt (const char* text, size_t available);

// The number that a whole text holds, white space at its ends aside; nothing when the text is
// anything else.
std::optional<double> parse (const juce::String& text);

// The shortest digits that read back as the very bits of a finite number, as a double, laid out as
// the framework lays out a double: with a point between 0.00001 and a million, and as a power of
// ten ("1.5e-7", "1.0e22") beyond.
juce::String shortestText (double finite);
} // namespace JsonNumber
