// Names as the selector and the browser list them: on one line, and the same every time whatever
// the file holds in place of a name.
#include <gtest/gtest.h>

#include "processor/JsonReader.h"
#include "processor/PresetNames.h"

#include <string>

TEST (PresetNames, EachControlCharacterShowsAsOneSpaceAndEverythingElseAsItIs)
{
    const std::pair<const char*, const char*> cases[] {
        { u8"Pad 🌙 Moon", u8"Pad 🌙 Moon" },
        { "Two\r\nlines\tand a tab", "Two  lines and a tab" },
        { "bell\x07 delete\x7f", "bell  delete " },
        { u8"next\u0085line\u009f end\u00a0space", u8"next line  end\u00a0space" }, // C1 controls, then a no-break space
        { "\x01", " " },
    };

    for (const auto& [name, listed] : cases)
        EXPECT_EQ (PresetNames::oneLine (juce::String::fromUTF8 (name)), juce::String::fromUTF8 (listed)) << name;

    // A name of a million characters lists whole (it took seconds, copied a character at a time).
    const auto longName = juce::String::fromUTF8 ((std::string (500000, 'n') + "\n" + std::string (500000, 'm')).c_str());
    const auto line = PresetNames::oneLine (longName);
    EXPECT_EQ (line.length(), 1000001);
    EXPECT_EQ (line[500000], ' ');
}

TEST (PresetNames, ANameThatIsNoTextListsTheSameWayEveryTime)
{
    const std::pair<const char*, const char*> cases[] {
        { R"({"name": "Pad\tWide"})", "Pad Wide" },
        { R"({"name": 42})", "42" },
        { R"({"name": -2.5})", "-2.5" },
        { R"({"name": true})", "true" },
        { R"({"name": {"text": "Pad"}})", "Preset" }, // was "Object 0x...", an address that changed every run
        { R"({"name": ["Pad"]})", "Preset" },
        { R"({"name": null})", "Preset" },
        { R"({})", "Preset" },
    };

    for (const auto& [preset, listed] : cases)
        EXPECT_EQ (PresetNames::listed (JsonReader::read (preset, 4, {})["name"]), listed) << preset;
}
