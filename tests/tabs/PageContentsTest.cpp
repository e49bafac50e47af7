// What the FX, EQ and Settings pages hold: their switches, menus and dials, the words under
// them, and each menu's items in the order a player sees them, with the ids that keep the
// parameters' own order.
#include "PageTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;

// One row describes a page in one build of the editor. The first test opens an editor for each
// row, walks the page's direct children and compares what it finds, so a control added to or taken
// off a page needs its row changed too.
struct Contents
{
    int tab;
    // Chooses the wrapper the editor is opened under. Settings has a row for each: the standalone
    // one adds a switch, a dial and the words Tempo and Keyboard.
    bool standalone;
    int toggles, menus, dials;
    std::vector<juce::String> labels; // in the order of the page's children
};

// The words can be checked against the counts: FX has 4 + 3 + 20 = 27 controls and 27 words, EQ 4
// + 15 = 19 of each. The version stands here as literal text, so a new version number fails both
// Settings rows until they are updated.
const Contents kPages[] = {
    { test::kFxTab, false, 4, 3, 20,
      { "Modulation", "Delay", "Grit", "Reverb", "Type", "Rate", "Depth", "Feedback", "Delay", "Tone", "Mix", "Time", "Feedback",
        "Mix", "Warm", "Tube", "Crush", "Mode", "Pre delay", "Amount", "Ducking", "Hold", "Size", "Decay", "Level", "Width", "Volume" } },
    { test::kEqTab, false, 4, 0, 15,
      { "Volume", "Low", "Mid 1", "High", "Mid 2", "Mid 2 Hz", "Mid 2 dB", "Mid 2 Q", "Low Cut", "Low Hz", "Low Q", "Low dB",
        "Mid 1 Hz", "Mid 1 dB", "Mid 1 Q", "High Hz", "High Q", "High dB", "High Cut" } },
    { test::kSettingsTab, false, 2, 5, 7,
      { "Website", "Manual", "Version", "1.0.4 (325)", "Volume", "Theme", "All Notes Off", "Octave", "Voices", "Slide", "Pitch Bend",
        "Arp", "Chord", "Mode", "Rhythm", "Rate", "Octaves", "Gate", "Latch" } },
    { test::kSettingsTab, true, 3, 5, 8,
      { "Website", "Manual", "Version", "1.0.4 (325)", "Volume", "Theme", "All Notes Off", "Octave", "Voices", "Slide", "Pitch Bend",
        "Tempo", "Arp", "Chord", "Mode", "Rhythm", "Rate", "Octaves", "Gate", "Latch", "Keyboard" } },
};

struct Menu
{
    int tab;
    const char* id;
    // Text and item id, in list order. The two orders differ on purpose: in arpMode, Chord is
    // listed second but has id 7.
    std::vector<std::pair<juce::String, int>> items;
};

// The three FX menus and five Settings menus here are the same numbers that kPages expects, so a
// new menu needs an entry in both tables.
const Menu kMenus[] = {
    { test::kFxTab, "modType", { { "Chorus", 1 }, { "Flanger", 2 }, { "Phaser", 3 } } },
    { test::kFxTab, "delayTime",
      { { "1/16T", 3 }, { "1/16", 1 }, { "1/16.", 2 }, { "1/8T", 6 }, { "1/8", 4 }, { "1/8.", 5 }, { "1/4T", 9 }, { "1/4", 7 },
        { "1/4.", 8 }, { "1/2", 10 }, { "1/2.", 11 }, { "1/1", 12 } } },
    { test::kFxTab, "reverbMode",
      { { "Hall", 1 }, { "Room", 2 }, { "Plate", 3 }, { "Bright", 4 }, { "Shimmer", 5 }, { "Ducked", 6 }, { "Gated", 7 } } },
    { test::kSettingsTab, "theme", { { "Vizod Uzaze", 3 }, { "Dark", 1 }, { "Light", 2 } } },
    { test::kSettingsTab, "arpChord",
      { { "Single Note", 1 }, { "Octave", 2 }, { "Power", 3 }, { "Minor", 4 }, { "Major", 5 }, { "7th", 6 }, { "Sus4", 7 },
        { "Open", 8 }, { "Bass & Minor", 9 }, { "Bass & Major", 10 } } },
    { test::kSettingsTab, "arpMode",
      { { "Off", 1 }, { "Chord", 7 }, { "Up", 2 }, { "Down", 3 }, { "Up/Down", 4 }, { "Down/Up", 5 }, { "Double Up", 10 },
        { "Double Down", 11 }, { "Outside In", 8 }, { "Inside Out", 9 }, { "Bass Alternate", 12 }, { "Top Alternate", 13 },
        { "Random", 6 } } },
    { test::kSettingsTab, "arpRhythm",
      { { "Straight", 1 }, { "Swing", 5 }, { "3 Steps", 12 }, { "5 Steps", 13 }, { "6 Steps", 14 }, { "7 Steps", 15 },
        { "Charleston", 10 }, { "Two Hits", 7 }, { "Late Hit", 9 }, { "Cinquillo", 8 }, { "Galloping", 11 },
        { "Offbeat Accents", 2 }, { "Tresillo Accents", 3 }, { "Syncopated Accents", 4 }, { "Swing with Rests", 6 } } },
    { test::kSettingsTab, "arpRate", { { "1/32", 6 }, { "1/16", 5 }, { "1/8", 4 }, { "1/4", 3 }, { "1/2", 2 }, { "1/1", 1 } } },
};
} // namespace

TEST_F (EditorTest, EachPageHoldsItsSwitchesMenusDialsAndWords)
{
    for (const auto& page : kPages)
    {
        SCOPED_TRACE (juce::String (page.tab) + (page.standalone ? " standalone" : " plug-in"));
        open (page.standalone ? juce::AudioProcessor::wrapperType_Standalone : juce::AudioProcessor::wrapperType_Undefined);
        int toggles = 0, menus = 0, dials = 0;
        std::vector<juce::String> labels;
        // Direct children only: the text label inside a menu box belongs to the box and does not
        // count among the page's words.
        for (auto* child : tabs().getTabContentComponent (page.tab)->getChildren())
        {
            toggles += dynamic_cast<juce::ToggleButton*> (child) != nullptr ? 1 : 0;
            menus += dynamic_cast<PanelComboBox*> (child) != nullptr ? 1 : 0;
            // A linear slider is left out of the count.
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                dials += slider->isRotary() ? 1 : 0;
            if (auto* label = dynamic_cast<juce::Label*> (child))
                labels.push_back (label->getText());
        }
        EXPECT_EQ (toggles, page.toggles);
        EXPECT_EQ (menus, page.menus);
        EXPECT_EQ (dials, page.dials);
        // Compares order as well as text, so repeated words such as Mix and Feedback are told
        // apart by position.
        EXPECT_EQ (labels, page.labels);
    }
}

TEST_F (EditorTest, EachMenuListsItsItemsInThePlayersOrderUnderTheChoicesIds)
{
    for (const auto& menu : kMenus)
    {
        auto& box = test::onPage<juce::ComboBox> (tabs(), menu.tab, menu.id);
        std::vector<std::pair<juce::String, int>> items;
        // Headings and separators are not part of getNumItems, so regrouping a menu passes while a
        // moved or renumbered item fails.
        for (int i = 0; i < box.getNumItems(); ++i)
            items.emplace_back (box.getItemText (i), box.getItemId (i));
        EXPECT_EQ (items, menu.items) << menu.id;
    }
}

TEST_F (EditorTest, EveryVolumeDialMovesTheOutputVolumeAndFollowsIt)
{
    auto& volume = test::parameterOf (*processor, "outputVolume");
    for (const int tab : { test::kFxTab, test::kEqTab, test::kSettingsTab })
    {
        SCOPED_TRACE (tab);
        auto& dial = test::onPage<juce::Slider> (tabs(), tab, "outputVolume");
        // The dial must show the same number as the normalised value, which holds only while this
        // parameter runs from 0 to 1. Setting it here also gives every page the same start,
        // whatever the page before left behind.
        volume.setValueNotifyingHost (0.3f);
        EXPECT_FLOAT_EQ ((float) dial.getValue(), 0.3f);

        // Made after the move to 0.3, and anew for each page, so it counts only the drag and the
        // double click.
        test::ParameterRecorder recorder (*processor);
        test::dragDial (dial, 40.0f);
        EXPECT_GT (volume.getValue(), 0.3f);
        EXPECT_FLOAT_EQ ((float) dial.getValue(), volume.getValue());
        test::doubleClick (dial);
        EXPECT_FLOAT_EQ (volume.getValue(), 0.8f);
        const auto heard = recorder.counts();
        // Exactly one parameter may have been heard. This is an assertion because begin() below
        // must not be read on an empty map.
        ASSERT_EQ (heard.size(), 1u);
        // One gesture for the drag and one for the double click that returns the dial to 0.8.
        EXPECT_EQ (heard.begin()->second.gestureStarts, 2);
    }
}
