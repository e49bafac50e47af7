// The files compiled into the plug-in: lookup by resource name, the pictures the look-and-feel
// and the editor decode, and the system preset bank the preset manager reads.
#include "BinaryData.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <set>

namespace
{
struct Resource
{
    const char* name;
    const char* originalFilename;
};

// The order the build lists the resources in, which callers that search by file name rely on.
constexpr Resource kResources[] = {
    { "faceplate_png", "faceplate.png" },
    { "dial_body_reference_png", "dial_body_reference.png" },
    { "button_80_unlit4x_png", "button_80_unlit@4x.png" },
    { "button_80_lit4x_png", "button_80_lit@4x.png" },
    { "button_60_unlit4x_png", "button_60_unlit@4x.png" },
    { "button_60_lit4x_png", "button_60_lit@4x.png" },
    { "help_json", "help.json" },
    { "synth_presets_system_json", "synth_presets_system.json" },
};

// Gives an empty string when the lookup finds nothing. That does not parse to an object, so a
// missing bank stops the fixture below at its first check.
juce::String resourceText (const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name, size);
    return data == nullptr ? juce::String() : juce::String::fromUTF8 (data, size);
}
} // namespace

TEST (EmbeddedResources, LookupTakesResourceNamesOnly)
{
    // Starts at -1, so a 0 seen after a miss was written by the lookup and not left from here.
    int size = -1;
    const auto* help = BinaryData::getNamedResource ("help_json", size);
    ASSERT_NE (help, nullptr);
    EXPECT_EQ (size, BinaryData::help_jsonSize);
    ASSERT_GT (size, 0);
    EXPECT_EQ (help[0], '{');

    // Four near misses: the original file name, no name, a name without its suffix, and the right
    // name in the wrong case.
    for (const char* name : { "help.json", "", "faceplate", "HELP_JSON" })
    {
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
    }

    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, ListsTheEightResourcesInOrder)
{
    // Fatal, because the loop indexes both lists up to 7 and a shorter one would be read past its
    // end.
    ASSERT_EQ (BinaryData::namedResourceListSize, 8);
    for (int i = 0; i < 8; ++i)
    {
        const auto& expected = kResources[i];
        EXPECT_STREQ (BinaryData::namedResourceList[i], expected.name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], expected.originalFilename);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (expected.name), expected.originalFilename);

        int size = 0;
        EXPECT_NE (BinaryData::getNamedResource (expected.name, size), nullptr) << expected.name;
        EXPECT_GT (size, 0) << expected.name;
    }

    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("button_60_lit4x_png"), "button_60_lit@4x.png");
    // The way back to the file name takes a resource name too; handing it the file name itself
    // finds nothing.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("button_60_lit@4x.png"), nullptr);
}

TEST (EmbeddedResources, PicturesDecodeAtTheSizesTheLookDrawsThemAt)
{
    // The button pictures are four times as wide as the number in their names: 80 gives 320 and 60
    // gives 240.
    struct Picture
    {
        const char* name;
        int width, height;
    };
    const Picture pictures[] = {
        { "dial_body_reference_png", 420, 420 },
        { "button_80_unlit4x_png", 320, 88 },
        { "button_80_lit4x_png", 320, 88 },
        { "button_60_unlit4x_png", 240, 88 },
        { "button_60_lit4x_png", 240, 88 },
    };

    for (const auto& picture : pictures)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (picture.name, size);
        // A name that is not found leaves null data and size 0, which decode to an invalid image,
        // so the next check reports a missing resource as well as a damaged one.
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid()) << picture.name;
        EXPECT_EQ (image.getWidth(), picture.width) << picture.name;
        EXPECT_EQ (image.getHeight(), picture.height) << picture.name;
        // Drawn over the faceplate, so everything outside the shape must let it show through.
        ASSERT_TRUE (image.hasAlphaChannel()) << picture.name;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << picture.name;
        // The centre must be solid: for a 320 by 88 button that is the pixel at 160, 44.
        EXPECT_EQ (image.getPixelAt (picture.width / 2, picture.height / 2).getAlpha(), 255) << picture.name;
    }

    const auto faceplate = juce::ImageFileFormat::loadFrom (BinaryData::faceplate_png, (size_t) BinaryData::faceplate_pngSize);
    ASSERT_TRUE (faceplate.isValid());
    // Dividing by the expected ratio makes the tolerance relative: 43/24 is about 1.792, so ratios
    // from about 1.774 to 1.810 pass.
    const auto aspect = (double) faceplate.getWidth() / (double) faceplate.getHeight();
    EXPECT_NEAR (aspect / (43.0 / 24.0), 1.0, 0.01);
    EXPECT_GE (faceplate.getWidth(), 897); // not blurred when stretched over the design canvas
    // Unlike the pictures above, the faceplate has to be opaque right into its corner.
    EXPECT_EQ (faceplate.getPixelAt (0, 0).getAlpha(), 255);
}

//==============================================================================
class SystemPresetBank : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests may dereference presets
    // and read entries 0 and 1 unchecked.
    void SetUp() override
    {
        bank = juce::JSON::parse (resourceText ("synth_presets_system_json"));
        ASSERT_TRUE (bank.isObject());
        presets = bank["presets"].getArray();
        ASSERT_NE (presets, nullptr);
        ASSERT_GE (presets->size(), 2);
    }

    juce::var bank;
    // Points into the array that bank holds, so it is valid only while bank keeps its value.
    const juce::Array<juce::var>* presets = nullptr;
};

TEST_F (SystemPresetBank, StartsWithInitThenTheBassLoadedAtStart)
{
    const auto& init = presets->getReference (0);
    EXPECT_EQ (init["name"].toString(), "INIT - Default");

    const auto& bass = presets->getReference (1);
    EXPECT_EQ (bass["id"].toString(), "3fae9aea");
    EXPECT_EQ (bass["name"].toString(), "BASS - Bumblebee");

    std::set<juce::String> ids;
    for (const auto& preset : *presets)
    {
        const auto id = preset["id"].toString();
        // Eight lowercase hexadecimal digits, as in 3fae9aea; capitals fail.
        EXPECT_TRUE (id.length() == 8 && id.containsOnly ("0123456789abcdef")) << id;
        // The second member of what insert returns is false when the set already holds the id.
        EXPECT_TRUE (ids.insert (id).second) << "repeated id " << id;
        EXPECT_TRUE (preset["name"].toString().contains (" - ")) << preset["name"].toString();
        // A preset without a version converts to 0 and fails here.
        EXPECT_EQ ((int) preset["version"], 2);
    }
}

TEST_F (SystemPresetBank, EveryPresetSetsEveryParameterToALegalValue)
{
    SynthAudioProcessor processor;

    // Counts just the parameters that have a range, the same ones the loop below checks; any
    // others are not expected in a preset.
    int parameterCount = 0;
    for (const auto* parameter : processor.getParameters())
        if (dynamic_cast<const juce::RangedAudioParameter*> (parameter) != nullptr)
            ++parameterCount;

    for (const auto& preset : *presets)
    {
        const auto name = preset["name"].toString();
        auto* values = preset["parameters"].getDynamicObject();
        ASSERT_NE (values, nullptr) << name;
        // Exactly the tree's parameters: a misspelt ID would be ignored on load and leave the
        // real parameter at its default.
        EXPECT_EQ (values->getProperties().size(), parameterCount) << name;

        for (auto* parameter : processor.getParameters())
        {
            const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr)
                continue;

            const auto id = ranged->getParameterID();
            // A missing ID gives a void value, which is none of the number types below. Since the
            // counts match and each ID must be found, a preset cannot hold an extra one unnoticed.
            const auto& value = values->getProperty (id);
            // A number stored as text would convert without complaint, so the type is checked
            // before the value.
            if (! (value.isInt() || value.isInt64() || value.isDouble()))
            {
                ADD_FAILURE() << name << " does not set " << id << " to a number";
                // Goes on after a bad value, so one run names all of them.
                continue;
            }

            // A legal value is inside the range and on the parameter's step, so loading it
            // neither clamps nor snaps it.
            const auto& range = ranged->getNormalisableRange();
            const auto stored = (float) (double) value;
            EXPECT_GE (stored, range.start) << name << ": " << id;
            EXPECT_LE (stored, range.end) << name << ": " << id;
            // One hundredth of a step, or a millionth of the span where that is larger, as it is
            // for a range without steps. A step of 1 over 0 to 127 allows 0.01; a stepless 20 to
            // 20000 allows about 0.02.
            const auto tolerance = juce::jmax (0.01f * range.interval, 1.0e-6f * (range.end - range.start));
            EXPECT_NEAR (range.snapToLegalValue (stored), stored, tolerance) << name << ": " << id;
        }
    }
}
