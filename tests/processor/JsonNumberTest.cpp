// Numbers as JSON writes them read as the values they write, typed as the framework types them;
// anything else is no number. A number beyond a double's range reads as an infinity of its sign.
#include <gtest/gtest.h>

#include "processor/JsonNumber.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
enum class Kind
{
    integer,
    integer64,
    floating
};

struct Number
{
    const char* text;
    Kind kind;
    double value;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool hasKind (const juce::var& value, Kind kind)
{
    switch (kind)
    {
        case Kind::integer:   return value.isInt();
        case Kind::integer64: return value.isInt64();
        case Kind::floating:  return value.isDouble();
    }
    return false;
}
} // namespace

TEST (JsonNumber, ANumberReadsAsTheValueItWritesInTheFrameworksTypes)
{
    const Number numbers[] {
        { "0", Kind::integer, 0.0 },
        { "-0", Kind::integer, 0.0 },
        { "42", Kind::integer, 42.0 },
        { "2147483647", Kind::integer, 2147483647.0 },
        { "2147483648", Kind::integer64, 2147483648.0 },
        { "-2147483648", Kind::integer64, -2147483648.0 }, // the framework types by the magnitude
        { "9223372036854775807", Kind::integer64, 9223372036854775807.0 },
        { "-9223372036854775808", Kind::integer64, -9223372036854775808.0 },
        // Past 64 bits the framework wrapped round to a negative number; the nearest double is right.
        { "9223372036854775808", Kind::floating, 9223372036854775808.0 },
        { "123456789012345678901234567890", Kind::floating, 1.2345678901234568e29 },
        { "0.889999985694885", Kind::floating, 0.889999985694885 },
        { "-0.5", Kind::floating, -0.5 },
        { "1e-05", Kind::floating, 1e-05 },
        { "2.5E+3", Kind::floating, 2500.0 },
        { "1.7976931348623157e308", Kind::floating, 1.7976931348623157e308 },
        { "4e-320", Kind::floating, 4e-320 },
        { "1e999", Kind::floating, kInfinity },
        { "-1e999", Kind::floating, -kInfinity },
        { "1e999999999999", Kind::floating, kInfinity }, // the framework read 0
        { "0.00001e400", Kind::floating, kInfinity },
        { "1000e-400", Kind::floating, 0.0 },
        { "-1e-999", Kind::floating, -0.0 },
        { "0.0000000000000000000000000000001e-300", Kind::floating, 0.0 },
        { "0e999999", Kind::floating, 0.0 },
    };

    for (const auto& n : numbers)
    {
        const std::string text (n.text);
        const auto reading = JsonNumber::readAt (text.data(), text.size());
        ASSERT_TRUE (reading.has_value()) << n.text;
        EXPECT_EQ (reading->length, text.size()) << n.text;
        EXPECT_TRUE (hasKind (reading->value, n.kind)) << n.text;
        EXPECT_EQ (static_cast<double> (reading->value), n.value) << n.text;
        EXPECT_EQ (std::signbit (static_cast<double> (reading->value)), std::signbit (n.value)) << n.text;
    }
}

TEST (JsonNumber, WhatJsonDoesNotWriteIsNoNumber)
{
    // The framework read "-.5" as 15, "--5" as 25 and "-x" as -72, and read past the end after a
    // lone minus.
    for (const auto* text : { "-.5", "--5", "-x", "-", "", ".5", "+5", "5.", "1e", "1e+", "1.e5", "x", "Infinity", "NaN" })
    {
        const std::string bytes (text);
        EXPECT_FALSE (JsonNumber::readAt (bytes.data(), bytes.size()).has_value()) << text;
    }

    // The grammar stops where the number does, and reads no further than it is given.
    const std::string leadingZero ("0123");
    EXPECT_EQ (JsonNumber::readAt (leadingZero.data(), leadingZero.size())->length, 1u);
    const std::string cut ("-12345");
    EXPECT_FALSE (JsonNumber::readAt (cut.data(), 1).has_value());
    EXPECT_EQ (static_cast<int> (JsonNumber::readAt (cut.data(), 3)->value), -12);
}

TEST (JsonNumber, AWholeTextIsOneNumberOrNone)
{
    EXPECT_EQ (JsonNumber::parse (" 0.5 "), 0.5);
    EXPECT_EQ (JsonNumber::parse ("-1e999"), -kInfinity);
    for (const auto* text : { "", "abc", "--5", "1e999999999999x", "0x10", "5 6", "0123", "+5", "nan" })
        EXPECT_FALSE (JsonNumber::parse (text).has_value()) << text;
}
