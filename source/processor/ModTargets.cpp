/*
 * Translates modulation targets between their forms: the index that parameters store, the short
 * text ID and the name a menu shows. One constant table holds IDs and names by position, a
 * parallel array gives the help keys, and a hash map made from the table on first use answers
 * lookups by ID. Lookups by index read the arrays directly. Data flows one way, from the table
 * into the map, the name list and the menus, and nothing here writes back to it.
 */
#include "processor/ModTargets.h"

// The row number is the target's index, so a new row belongs at the end. kCount, this table and
// helpKeys must grow together: with fewer rows than kCount the code still compiles, but the
// remaining rows hold null pointers, and the ID map would then construct a std::string from one.
const ModTargets::Entry ModTargets::ALL[ModTargets::kCount] = {
    { "OFF", "Off" },
    { "O1_WV", "Osc 1 - Position" },
    { "O1_CO", "Osc 1 - Coarse" },
    { "O1_FN", "Osc 1 - Fine" },
    { "O1_FT", "Osc 1 - Fat" },
    { "O1_MX", "Osc 1 - Mix" },
    { "O2_WV", "Osc 2 - Position" },
    { "O2_CO", "Osc 2 - Coarse" },
    { "O2_FN", "Osc 2 - Fine" },
    { "O2_FT", "Osc 2 - Fat" },
    { "O2_MX", "Osc 2 - Mix" },
    { "O3_WV", "Osc 3 - Position" },
    { "O3_CO", "Osc 3 - Coarse" },
    { "O3_FN", "Osc 3 - Fine" },
    { "O3_FT", "Osc 3 - Fat" },
    { "O3_MX", "Osc 3 - Mix" },
    { "NS_TY", "Noise Osc - Type" },
    { "NS_FL", "Noise Osc - Filter" },
    { "NS_AT", "Noise Osc - Attack" },
    { "NS_DC", "Noise Osc - Decay" },
    { "NS_MX", "Noise Osc - Mix" },
    { "AM_AT", "Amp - Attack" },
    { "AM_DC", "Amp - Decay" },
    { "AM_SU", "Amp - Sustain" },
    { "AM_RL", "Amp - Release" },
    { "AN_DR", "Analog - Drift" },
    { "AN_PH", "Analog - Phase" },
    { "AN_UN", "Analog - Unison" },
    { "GL_OC", "Global - Octave" },
    { "GL_VL", "Global - Volume" },
    { "F1_TY", "Filter 1 - Type" },
    { "F1_CF", "Filter 1 - Cutoff" },
    { "F1_RS", "Filter 1 - Resonance" },
    { "F1_FB", "Filter 1 - Feedback" },
    { "F1_DV", "Filter 1 - Drive" },
    { "F1_SA", "Filter 1 - Saturation" },
    { "F1_EN", "Filter 1 - Env Mod" },
    { "F1_AT", "Filter 1 - Attack" },
    { "F1_DC", "Filter 1 - Decay" },
    { "F1_SU", "Filter 1 - Sustain" },
    { "F1_RL", "Filter 1 - Release" },
    { "F2_TY", "Filter 2 - Type" },
    { "F2_CF", "Filter 2 - Cutoff" },
    { "F2_RS", "Filter 2 - Resonance" },
    { "F2_FB", "Filter 2 - Feedback" },
    { "F2_DV", "Filter 2 - Drive" },
    { "F2_SA", "Filter 2 - Saturation" },
    { "F2_EN", "Filter 2 - Env Mod" },
    { "F2_AT", "Filter 2 - Attack" },
    { "F2_DC", "Filter 2 - Decay" },
    { "F2_SU", "Filter 2 - Sustain" },
    { "F2_RL", "Filter 2 - Release" },
    { "FL_MX", "Filters - Mix" },
    { "FX_MR", "FX - Mod Rate" },
    { "FX_MD", "FX - Mod Depth" },
    { "FX_MF", "FX - Mod Feedback" },
    { "FX_MM", "FX - Mod Mix" },
    { "FX_MT", "FX - Mod Tone" },
    { "FX_ML", "FX - Mod Delay" },
    { "FX_DF", "FX - Delay Feedback" },
    { "FX_DM", "FX - Delay Mix" },
    { "FX_GW", "FX - Grit Warm" },
    { "FX_GT", "FX - Grit Tube" },
    { "FX_GC", "FX - Grit Crush" },
    { "FX_RS", "FX - Reverb Size" },
    { "FX_RD", "FX - Reverb Decay" },
    { "FX_RW", "FX - Reverb Width" },
    { "FX_RM", "FX - Reverb Mix" },
    { "FX_RP", "FX - Reverb Pre Delay" },
    { "FX_RA", "FX - Reverb Amount" },
    { "FX_RU", "FX - Reverb Ducking" },
    { "FX_RH", "FX - Reverb Hold" },
    { "EQ_HP", "EQ - Low Cut" },
    { "EQ_LF", "EQ - Low Frequency" },
    { "EQ_LG", "EQ - Low Gain" },
    { "EQ_LQ", "EQ - Low Q" },
    { "EQ_1F", "EQ - Mid 1 Frequency" },
    { "EQ_1G", "EQ - Mid 1 Gain" },
    { "EQ_1Q", "EQ - Mid 1 Q" },
    { "EQ_2F", "EQ - Mid 2 Frequency" },
    { "EQ_2G", "EQ - Mid 2 Gain" },
    { "EQ_2Q", "EQ - Mid 2 Q" },
    { "EQ_HF", "EQ - High Frequency" },
    { "EQ_HG", "EQ - High Gain" },
    { "EQ_HQ", "EQ - High Q" },
    { "EQ_LP", "EQ - High Cut" },
};

// Reads the key at the target's position in ALL: index 34, F1_DV, gives drive, and index 69,
// FX_RA, gives reverbShimmer. The wording differs in places, so the order alone links the two
// arrays.
const char* ModTargets::getHelpKey (int index)
{
    // Mostly the ID of the parameter the target moves, so the help strip explains the same control
    // whether it is hovered on its page or picked as a target. Both filter types share one text, as
    // do both saturation targets.
    static const char* const helpKeys[kCount] = {
        "targetOff",
        "osc1Wave",
        "osc1Coarse",
        "osc1Fine",
        "osc1Unison",
        "osc1Mix",
        "osc2Wave",
        "osc2Coarse",
        "osc2Fine",
        "osc2Unison",
        "osc2Mix",
        "osc3Wave",
        "osc3Coarse",
        "osc3Fine",
        "osc3Unison",
        "osc3Mix",
        "noiseType",
        "noiseHighpass",
        "noiseAttack",
        "noiseDecay",
        "noiseMix",
        "ampAttack",
        "ampDecay",
        "ampSustain",
        "ampRelease",
        "drift",
        "phaseRandom",
        "unison",
        "globalOctave",
        "volume",
        "targetFilterType",
        "f1Cutoff",
        "f1Resonance",
        "f1Feedback",
        "drive",
        "filterSaturation",
        "f1EnvMod",
        "f1Attack",
        "f1Decay",
        "f1Sustain",
        "f1Release",
        "targetFilterType",
        "f2Cutoff",
        "f2Resonance",
        "f2Feedback",
        "f2Drive",
        "filterSaturation",
        "f2EnvMod",
        "f2Attack",
        "f2Decay",
        "f2Sustain",
        "f2Release",
        "filterMix",
        "modRate",
        "modDepth",
        "modFeedback",
        "modMix",
        "modTone",
        "modDelay",
        "delayFeedback",
        "delayMix",
        "gritWarm",
        "gritTube",
        "gritCrush",
        "reverbSize",
        "reverbDecay",
        "reverbWidth",
        "reverbMix",
        "reverbPreDelay",
        "reverbShimmer",
        "reverbDuck",
        "reverbGate",
        "eqHpFreq",
        "eqLowFreq",
        "eqLowGain",
        "eqLowQ",
        "eqMidFreq",
        "eqMidGain",
        "eqMidQ",
        "eqMid2Freq",
        "eqMid2Gain",
        "eqMid2Q",
        "eqHighFreq",
        "eqHighGain",
        "eqHighQ",
        "eqLpFreq",
    };

    // Clamps where getId falls back to row 0: -3 gives key 0, targetOff, but 100 gives key 85,
    // eqLpFreq.
    return helpKeys[juce::jlimit (0, kCount - 1, index)];
}

int ModTargets::getCount()
{
    return kCount;
}

const std::unordered_map<std::string, int>& ModTargets::ensureMapInitialized()
{
    // ALL consists of string literals and is initialised before any code runs, so the map can be
    // built even during another static's initialisation. The first call pays for the allocations;
    // later calls return the same map.
    static const std::unordered_map<std::string, int> indexById = []
    {
        std::unordered_map<std::string, int> map;
        map.reserve (kCount);

        // emplace keeps the first entry of a repeated ID, so a duplicate row could be reached by
        // index but not by its ID.
        for (int i = 0; i < kCount; ++i)
            map.emplace (ALL[i].id, i);

        return map;
    }();

    return indexById;
}

int ModTargets::getIndex (const std::string& id)
{
    // An unknown ID gives 0, and so does OFF itself: O1_CO gives 2, XX gives 0. isValidId tells
    // the two zeros apart.
    const auto& map = ensureMapInitialized();
    const auto found = map.find (id);
    return found != map.end() ? found->second : 0;
}

bool ModTargets::isValidId (const std::string& id)
{
    return ensureMapInitialized().count (id) > 0;
}

const char* ModTargets::getId (int index)
{
    // Negative indices fail the test too, so -1 and 86 both read row 0.
    return juce::isPositiveAndBelow (index, kCount) ? ALL[index].id : ALL[0].id;
}

const char* ModTargets::getDisplay (int index)
{
    return juce::isPositiveAndBelow (index, kCount) ? ALL[index].displayName : ALL[0].displayName;
}

// A name's position in the list equals its target index, which lets addModulatorParameters pass
// the list to the choice parameters unchanged.
juce::StringArray ModTargets::getDisplayNames()
{
    juce::StringArray names;
    names.ensureStorageAllocated (kCount);

    for (const auto& entry : ALL)
        names.add (entry.displayName);

    return names;
}

bool ModTargets::isValidForContext (int index, Context)
{
    // Accepts 0 to 85, so "Off" counts as a valid target.
    return juce::isPositiveAndBelow (index, kCount);
}

void ModTargets::populateComboBox (juce::ComboBox& box, Context)
{
    // Clearing first lets a menu be filled again without repeating item ids.
    box.clear();

    // JUCE keeps item id 0 for "nothing selected", hence the shift by one: target 31, the cutoff
    // of filter 1, becomes item 32.
    for (int i = 0; i < kCount; ++i)
        box.addItem (ALL[i].displayName, i + 1);
}
