// The one-line help texts behind the message strip: the lookup with its numbered-prefix fallback,
// the keys of menu items, and that every key the editor and its pages ask for has a text.
#include "editor/HelpText.h"
#include "processor/Parameters.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keys asked for by name: the controls' parameter IDs, the shared keys of the LFO and envelope
// rows, the two target keys that are no parameter, the tab-step buttons and the actions.
const char* const kNamedKeys[] = {
    // effects and output
    "modEnable", "modRate", "modDepth", "modFeedback", "modDelay", "modTone", "modMix", "delayEnable", "delayTime",
    "delayFeedback", "delayMix", "gritEnable", "gritWarm", "gritTube", "gritCrush", "reverbEnable", "reverbSize",
    "reverbDecay", "reverbMix", "reverbWidth", "outputVolume", "reverbMode", "reverbPreDelay", "reverbShimmer",
    "reverbDuck", "reverbGate",
    // oscillators, noise, amplitude envelope and the global settings
    "osc1Wave", "osc1Coarse", "osc1Fine", "osc1Unison", "osc1Mix", "osc2Wave", "osc2Coarse", "osc2Fine", "osc2Unison",
    "osc2Mix", "osc3Wave", "osc3Coarse", "osc3Fine", "osc3Unison", "osc3Mix", "noiseType", "noiseAttack", "noiseDecay",
    "noiseHighpass", "noiseMix", "ampAttack", "ampDecay", "ampSustain", "ampRelease", "drift", "phaseRandom", "unison",
    "volume", "mono", "slide", "pitchBendRange", "globalOctave",
    // filters
    "f1Cutoff", "f1Resonance", "f1EnvMod", "f1Accent", "f1Feedback", "drive", "f1Attack", "f1Decay", "f1Sustain",
    "f1Release", "f2Cutoff", "f2Resonance", "f2EnvMod", "f2Feedback", "f2Drive", "f2Attack", "f2Decay", "f2Sustain",
    "f2Release", "filterMix", "filterSaturation",
    // EQ
    "eqLowEnable", "eqMidEnable", "eqHighEnable", "eqHpFreq", "eqLowFreq", "eqMid2Enable", "eqMid2Freq", "eqMid2Gain",
    "eqMid2Q", "eqLowQ", "eqLowGain", "eqMidFreq", "eqMidGain", "eqMidQ", "eqHighFreq", "eqHighQ", "eqHighGain",
    "eqLpFreq",
    // arpeggiator
    "arpEnable", "arpChord", "arpRhythm", "arpMode", "arpRate", "arpGate", "arpOctaves", "arpLatch",
    // LFO and envelope rows, modulation targets
    "lfoEnable", "lfoDepth", "lfoTarget", "lfoSync", "lfoSpeed", "lfoRate", "lfoPhase", "modEnvEnable", "modEnvDepth",
    "modEnvTarget", "modEnvAttack", "modEnvDecay", "modEnvSustain", "modEnvRelease", "targetOff", "targetFilterType",
    // tab stepping and the buttons of the editor and the settings page
    "previousTab", "nextTab", "action.voices", "action.tempo", "action.manual", "action.website", "action.keyboard",
    "action.theme", "action.panic", "action.randomize", "action.previousPreset", "action.nextPreset", "action.preset",
    "action.presetSave", "action.mutate", "action.bassline", "action.lockArp",
};

// The menus whose items each have a help text: the base key and the items, which are the names of
// the parameter's choices.
struct OptionMenu
{
    const char* base;
    juce::StringArray items;
};

std::vector<OptionMenu> optionMenus()
{
    return {
        { "modType", choiceNames (kModTypes) },
        { "filterType", choiceNames (kFilterTypes) },
        { "filterSaturation", choiceNames (kFilterSaturations) },
        { "filterRouting", choiceNames (kFilterRoutings) },
        { "lfoWave", choiceNames (kLfoWaves) },
        { "lfoMode", choiceNames (kLfoModes) },
        { "oscTable", choiceNames (kOscTables) },
    };
}

void expectOneLineOfText (const juce::String& key)
{
    const auto text = HelpText::lookup (key);
    EXPECT_TRUE (text.trim().isNotEmpty()) << key;
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << key;
}
} // namespace

TEST (HelpText, LookupFallsBackOnlyFromANumberedPrefixToAStoredKey)
{
    const auto cutoffHelp = HelpText::lookup ("f1Cutoff");
    ASSERT_TRUE (cutoffHelp.isNotEmpty());

    struct Case
    {
        const char* key;
        bool findsCutoffHelp;
    };
    const Case cases[] = {
        { "e2_f1Cutoff", true },
        { "e0_f1Cutoff", true },
        { "ex_f1Cutoff", false },    // a letter where the digit belongs
        { "e2f1Cutoff", false },     // no "_" after the digit
        { "E2_f1Cutoff", false },    // the prefix starts with a lower-case "e" only
        { "e2_e3_f1Cutoff", false }, // one prefix is taken off, not two
        { "e2_", false },
        { "", false },
        { "_comment", false },       // the authors' note is no help text
        { "noSuchControl", false },
        { "e2_noSuchControl", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HelpText::lookup (c.key), c.findsCutoffHelp ? cutoffHelp : juce::String()) << '"' << c.key << '"';
}

TEST (HelpText, LookupGivesEveryTextOfTheEmbeddedFile)
{
    const auto file = juce::JSON::parse (juce::String::fromUTF8 (BinaryData::help_json, BinaryData::help_jsonSize));
    auto* members = file.getDynamicObject();
    ASSERT_NE (members, nullptr);

    for (const auto& member : members->getProperties())
    {
        const auto key = member.name.toString();
        if (key != "_comment")
        {
            EXPECT_EQ (HelpText::lookup (key), member.value.toString()) << key;
        }
    }
}

TEST (HelpText, ValueKeyLowersTheItemAndTurnsOnlySpacesIntoDashes)
{
    struct Case
    {
        const char* base;
        const char* item;
        const char* key;
    };
    const Case cases[] = {
        { "filterType", "6 dB Lowpass", "filterType.6-db-lowpass" },
        { "lfoWave", "Sample & Hold", "lfoWave.sample-&-hold" },
        { "filterRouting", "Filter 1 only", "filterRouting.filter-1-only" },
        { "lfoMode", "One Shot", "lfoMode.one-shot" },
        { "oscTable", "Original", "oscTable.original" },
        { "menu", "Two  Spaces/Slash", "menu.two--spaces/slash" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HelpText::valueKey (c.base, c.item), juce::String (c.key)) << c.item;
}

TEST (HelpText, EveryNamedKeyHasOneLineOfText)
{
    for (const char* key : kNamedKeys)
        expectOneLineOfText (key);
}

TEST (HelpText, EveryItemOfTheOptionMenusHasOneLineOfText)
{
    for (const auto& menu : optionMenus())
        for (const auto& item : menu.items)
            expectOneLineOfText (HelpText::valueKey (menu.base, item));
}

TEST (HelpText, TextsThatTheInterfaceQuotesReadAsWritten)
{
    struct Case
    {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        { "previousTab", "Show the previous tab." },
        { "action.randomize", "Creates a new sound across all sound tabs." },
        { "action.mutate", "Makes a small variation of the current sound." },
        { "action.preset", "Loads a sound from the System or User preset bank." },
        { "action.presetSave", "Saves a new user preset. Edit offers Save As, Overwrite to update or rename, and Delete." },
        { "targetOff", "Disables this modulation destination." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HelpText::lookup (c.key), juce::String (c.text)) << c.key;
}
