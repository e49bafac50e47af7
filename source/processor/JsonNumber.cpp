#include "processor/JsonNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace
{
// Where the parts of a number stand in its text: the digits of the integer part, of the fraction
// (none when fractionStart == fractionEnd) and of the exponent (none when exponentStart == length).
struct Grammar
{
    bool negative;
    size_t integerStart, integerEnd, fractionStart, fractionEnd, exponentStart, length;
    bool exponentNegative;

    bool integral() const { return fractionStart == fractionEnd && exponentStart == length; }
};

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

std::optional<Grammar> scan (const char* text, size_t available)
{
    size_t at = 0;
    const auto digitAt = [&] (size_t i) { return i < available && isDigit (text[i]); };
    const auto skipDigits = [&] { while (digitAt (at)) ++at; };

    Grammar grammar {};
    grammar.negative = available > 0 && text[0] == '-';
    at = grammar.negative ? 1 : 0;
    grammar.integerStart = at;

    if (! digitAt (at))
        return std::nullopt;

    if (text[at] == '0')
        ++at; // a leading zero stands alone
    else
        skipDigits();

    grammar.integerEnd = grammar.fractionStart = grammar.fractionEnd = at;

    if (at < available && text[at] == '.')
    {
        grammar.fractionStart = ++at;
        if (! digitAt (at))
            return std::nullopt;
        skipDigits();
        grammar.fractionEnd = at;
    }

    if (at < available && (text[at] == 'e' || text[at] == 'E'))
    {
        ++at;
        if (at < available && (text[at] == '+' || text[at] == '-'))
            grammar.exponentNegative = text[at++] == '-';
        if (! digitAt (at))
            return std::nullopt;
        grammar.exponentStart = at;
        skipDigits();
    }
    else
        grammar.exponentStart = at;

    grammar.length = at;
    return grammar;
}

// An integer that fits 64 bits, typed as the framework types it; nothing when it does not fit.
std::optional<juce::var> integerValue (const char* text, const Grammar& grammar)
{
    constexpr auto kLargest = static_cast<std::uint64_t> (std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;

    for (size_t i = grammar.integerStart; i < grammar.integerEnd; ++i)
    {
        const auto digit = static_cast<std::uint64_t> (text[i] - '0');
        if (magnitude > (kLargest + 1 - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }

    if (magnitude > kLargest + (grammar.negative ? 1 : 0))
        return std::nullopt;

    if (magnitude < (std::uint64_t (1) << 31))
    {
        const auto small = static_cast<int> (magnitude);
        return juce::var (grammar.negative ? -small : small);
    }

    // Two's complement: 0 - magnitude is also right for the least int64.
    return juce::var (static_cast<juce::int64> (grammar.negative ? 0 - magnitude : magnitude));
}

// Whether a number that no double holds is too large rather than too small: the power of ten of
// its first nonzero digit is positive. Exponents are held at a billion, far past both ends of a
// double's range.
bool isBeyondTheLargest (const char* text, const Grammar& grammar)
{
    constexpr long kExponentLimit = 1000000000;
    long exponent = 0;

    for (size_t i = grammar.exponentStart; i < grammar.length; ++i)
        exponent = std::min (kExponentLimit, exponent * 10 + (text[i] - '0'));

    if (grammar.exponentNegative)
        exponent = -exponent;

    size_t first = grammar.integerStart;
    while (first < grammar.integerEnd && text[first] == '0')
        ++first;

    if (first < grammar.integerEnd)
        return static_cast<long> (grammar.integerEnd - first) - 1 + exponent > 0;

    first = grammar.fractionStart;
    while (first < grammar.fractionEnd && text[first] == '0')
        ++first;

    return -static_cast<long> (first - grammar.fractionStart + 1) + exponent > 0;
}

juce::var doubleValue (const char* text, const Grammar& grammar)
{
    double value = 0.0;
    const auto result = std::from_chars (text, text + grammar.length, value);

    if (result.ec == std::errc::result_out_of_range)
    {
        value = isBeyondTheLargest (text, grammar) ? std::numeric_limits<double>::infinity() : 0.0;
        value = grammar.negative ? -value : value;
    }

    return value;
}
} // namespace

std::optional<JsonNumber::Reading> JsonNumber::readAt (const char* text, size_t available)
{
    const auto grammar = scan (text, available);

    if (! grammar)
        return std::nullopt;

    if (grammar->integral())
    {
        if (auto integer = integerValue (text, *grammar))
            return Reading { std::move (*integer), grammar->length };

        return Reading { doubleValue (text, *grammar), grammar->length, true };
    }

    return Reading { doubleValue (text, *grammar), grammar->length };
}

std::optional<double> JsonNumber::parse (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto size = trimmed.getNumBytesAsUTF8();
    const auto reading = readAt (trimmed.toRawUTF8(), size);

    if (! reading || reading->length != size)
        return std::nullopt;

    return static_cast<double> (reading->value);
}

juce::String JsonNumber::shortestText (double finite)
{
    // The shortest digits, as one digit, a point, the others and a power of ten.
    char written[40];
    const auto end = std::to_chars (written, written + sizeof (written), finite, std::chars_format::scientific).ptr;
    const std::string scientific (written, end);
    const auto e = scientific.find ('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.')
            digits += scientific[i];
    const int exponent = std::stoi (scientific.substr (e + 1));

    // Laid out as the framework lays out a double: with a point where it writes one, and in powers
    // of ten beyond that.
    std::string text = negative ? "-" : "";
    const auto magnitude = std::abs (finite);

    if (magnitude == 0.0 || (magnitude > 1.0e-5 && magnitude < 1.0e6))
    {
        if (exponent < 0)
            text += "0." + std::string (static_cast<size_t> (-exponent - 1), '0') + digits;
        else
        {
            const auto wholeDigits = static_cast<size_t> (exponent) + 1;
            digits.resize (std::max (digits.size(), wholeDigits), '0');
            const auto fraction = digits.substr (wholeDigits);
            text += digits.substr (0, wholeDigits) + "." + (fraction.empty() ? "0" : fraction);
        }
    }
    else
        text += digits.substr (0, 1) + "." + (digits.size() > 1 ? digits.substr (1) : "0") + "e" + std::to_string (exponent);

    return juce::String (text);
}
