/*
 * Gives each parameter slot a number and ties that number to its texts. The slot list is a macro
 * that takes another macro, X, and applies it to each entry: here it produces the enumerators of
 * EP, and Parameters.cpp expands it twice more into kBaseIds and kDisplayNames, so one index fits
 * all three. The assertions after the enum stop the build when the size or the fixed range moves.
 * The choice lists are indexed differently, by the stored choice and not by a slot, and
 * choiceNames() converts one of them into a juce::StringArray.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

// The parameter vocabulary shared by the whole plug-in. Every part of the program names a
// parameter by its slot: the slot's ID string is what the value-tree state, presets and the
// plug-in state know it by, and the display name is what the host shows.
//
// Each slot appears once in this list, so an enumerator can never drift from its ID string.
// Slots 153 to 195 belong to a step modulator that has no parameters: they keep their place
// (and their IDs) so that the slot numbers of everything after them stay fixed, but no parameter
// is created for them and every lookup of their IDs yields nothing.
#define MORVALA_PARAMETER_SLOTS(X) \
    X (f1Cutoff,        "Cutoff")                   /*   0 */ \
    X (f1Resonance,     "Resonance")                /*   1 */ \
    X (f1EnvMod,        "Env Mod")                  /*   2 */ \
    X (f1Accent,        "Accent")                   /*   3 */ \
    X (osc1Table,       "Osc 1 Table")              /*   4 */ \
    X (osc1Wave,        "Osc 1 Position")           /*   5 */ \
    X (osc1Coarse,      "Osc 1 Coarse")             /*   6 */ \
    X (osc1Fine,        "Osc 1 Fine")               /*   7 */ \
    X (osc1Unison,      "Osc 1 Fat")                /*   8 */ \
    X (osc1Mix,         "Osc 1 Mix")                /*   9 */ \
    X (osc2Table,       "Osc 2 Table")              /*  10 */ \
    X (osc2Wave,        "Osc 2 Position")           /*  11 */ \
    X (osc2Coarse,      "Osc 2 Coarse")             /*  12 */ \
    X (osc2Fine,        "Osc 2 Fine")               /*  13 */ \
    X (osc2Unison,      "Osc 2 Fat")                /*  14 */ \
    X (osc2Mix,         "Osc 2 Mix")                /*  15 */ \
    X (osc3Table,       "Osc 3 Table")              /*  16 */ \
    X (osc3Wave,        "Osc 3 Position")           /*  17 */ \
    X (osc3Coarse,      "Osc 3 Coarse")             /*  18 */ \
    X (osc3Fine,        "Osc 3 Fine")               /*  19 */ \
    X (osc3Unison,      "Osc 3 Fat")                /*  20 */ \
    X (osc3Mix,         "Osc 3 Mix")                /*  21 */ \
    X (f1Attack,        "Filter Attack")            /*  22 */ \
    X (f1Decay,         "Filter Decay")             /*  23 */ \
    X (f1Sustain,       "Filter Sustain")           /*  24 */ \
    X (f1Release,       "Filter Release")           /*  25 */ \
    X (f1Feedback,      "Feedback")                 /*  26 */ \
    X (f1Type,          "Filter Type")              /*  27 */ \
    X (filterRouting,   "Filter Routing")           /*  28 */ \
    X (filterMix,       "Filter Mix")               /*  29 */ \
    X (ampAttack,       "Amp Attack")               /*  30 */ \
    X (ampDecay,        "Amp Decay")                /*  31 */ \
    X (ampSustain,      "Amp Sustain")              /*  32 */ \
    X (ampRelease,      "Amp Release")              /*  33 */ \
    X (noiseMix,        "Noise Mix")                /*  34 */ \
    X (noiseType,       "Noise Type")               /*  35 */ \
    X (noiseAttack,     "Noise Attack")             /*  36 */ \
    X (noiseDecay,      "Noise Decay")              /*  37 */ \
    X (noiseHighpass,   "Noise High Pass")          /*  38 */ \
    X (drive,           "Drive")                    /*  39 */ \
    X (volume,          "Volume")                   /*  40 */ \
    X (globalOctave,    "Octave")                   /*  41 */ \
    X (pitchBendRange,  "Pitch Bend")               /*  42 */ \
    X (mono,            "Mono")                     /*  43 */ \
    X (slide,           "Slide")                    /*  44 */ \
    X (drift,           "Drift")                    /*  45 */ \
    X (phaseRandom,     "Phase Random")             /*  46 */ \
    X (unison,          "Unison")                   /*  47 */ \
    X (f1Saturation,    "Saturation")               /*  48 */ \
    X (f2Cutoff,        "Cutoff 2")                 /*  49 */ \
    X (f2Resonance,     "Resonance 2")              /*  50 */ \
    X (f2EnvMod,        "Env Mod 2")                /*  51 */ \
    X (f2Feedback,      "Feedback 2")               /*  52 */ \
    X (f2Drive,         "Drive 2")                  /*  53 */ \
    X (f2Saturation,    "Saturation 2")             /*  54 */ \
    X (f2Type,          "Filter Type 2")            /*  55 */ \
    X (f2Attack,        "Filter Attack 2")          /*  56 */ \
    X (f2Decay,         "Filter Decay 2")           /*  57 */ \
    X (f2Sustain,       "Filter Sustain 2")         /*  58 */ \
    X (f2Release,       "Filter Release 2")         /*  59 */ \
    X (modEnable,       "Mod Enable")               /*  60 */ \
    X (modType,         "Mod Type")                 /*  61 */ \
    X (modRate,         "Mod Rate")                 /*  62 */ \
    X (modDepth,        "Mod Depth")                /*  63 */ \
    X (modFeedback,     "Mod Feedback")             /*  64 */ \
    X (modMix,          "Mod Mix")                  /*  65 */ \
    X (modTone,         "Mod Tone")                 /*  66 */ \
    X (modDelay,        "Mod Delay")                /*  67 */ \
    X (delayEnable,     "Delay Enable")             /*  68 */ \
    X (delayTime,       "Delay Time")               /*  69 */ \
    X (delayFeedback,   "Delay Feedback")           /*  70 */ \
    X (delayMix,        "Delay Mix")                /*  71 */ \
    X (gritEnable,      "Grit Enable")              /*  72 */ \
    X (gritWarm,        "Grit Warm")                /*  73 */ \
    X (gritTube,        "Grit Tube")                /*  74 */ \
    X (gritCrush,       "Grit Crush")               /*  75 */ \
    X (reverbEnable,    "Reverb Enable")            /*  76 */ \
    X (reverbSize,      "Reverb Size")              /*  77 */ \
    X (reverbDecay,     "Reverb Decay")             /*  78 */ \
    X (reverbMix,       "Reverb Level")             /*  79 */ \
    X (reverbWidth,     "Reverb Width")             /*  80 */ \
    X (reverbMode,      "Reverb Mode")              /*  81 */ \
    X (reverbPreDelay,  "Reverb PreDelay")          /*  82 */ \
    X (reverbShimmer,   "Reverb Shimmer")           /*  83 */ \
    X (reverbDuck,      "Reverb Duck")              /*  84 */ \
    X (reverbGate,      "Reverb Gate")              /*  85 */ \
    X (outputVolume,    "Output Volume")            /*  86 */ \
    X (eqLowEnable,     "EQ Low Enable")            /*  87 */ \
    X (eqMid2Enable,    "EQ Mid 2 Enable")          /*  88 */ \
    X (eqMid2Freq,      "EQ Mid 2 Freq")            /*  89 */ \
    X (eqMid2Gain,      "EQ Mid 2 Gain")            /*  90 */ \
    X (eqMid2Q,         "EQ Mid 2 Q")               /*  91 */ \
    X (eqMidEnable,     "EQ Mid Enable")            /*  92 */ \
    X (eqHighEnable,    "EQ High Enable")           /*  93 */ \
    X (eqHpFreq,        "EQ Low Cut")               /*  94 */ \
    X (eqLowFreq,       "EQ Low Freq")              /*  95 */ \
    X (eqLowQ,          "EQ Low Q")                 /*  96 */ \
    X (eqLowGain,       "EQ Low Gain")              /*  97 */ \
    X (eqMidFreq,       "EQ Mid Freq")              /*  98 */ \
    X (eqMidGain,       "EQ Mid Gain")              /*  99 */ \
    X (eqMidQ,          "EQ Mid Q")                 /* 100 */ \
    X (eqHighFreq,      "EQ High Freq")             /* 101 */ \
    X (eqHighQ,         "EQ High Q")                /* 102 */ \
    X (eqHighGain,      "EQ High Gain")             /* 103 */ \
    X (eqLpFreq,        "EQ High Cut")              /* 104 */ \
    X (lfo1Enable,      "LFO 1 Enable")             /* 105 */ \
    X (lfo1Sync,        "LFO 1 Sync")               /* 106 */ \
    X (lfo1Speed,       "LFO 1 Speed")              /* 107 */ \
    X (lfo1Rate,        "LFO 1 Rate")               /* 108 */ \
    X (lfo1Wave,        "LFO 1 Wave")               /* 109 */ \
    X (lfo1Phase,       "LFO 1 Phase")              /* 110 */ \
    X (lfo1Depth,       "LFO 1 Depth")              /* 111 */ \
    X (lfo1Target,      "LFO 1 Target")             /* 112 */ \
    X (lfo1Mode,        "LFO 1 Mode")               /* 113 */ \
    X (lfo2Enable,      "LFO 2 Enable")             /* 114 */ \
    X (lfo2Sync,        "LFO 2 Sync")               /* 115 */ \
    X (lfo2Speed,       "LFO 2 Speed")              /* 116 */ \
    X (lfo2Rate,        "LFO 2 Rate")               /* 117 */ \
    X (lfo2Wave,        "LFO 2 Wave")               /* 118 */ \
    X (lfo2Phase,       "LFO 2 Phase")              /* 119 */ \
    X (lfo2Depth,       "LFO 2 Depth")              /* 120 */ \
    X (lfo2Target,      "LFO 2 Target")             /* 121 */ \
    X (lfo2Mode,        "LFO 2 Mode")               /* 122 */ \
    X (lfo3Speed,       "LFO 3 Speed")              /* 123 */ \
    X (lfo3Wave,        "LFO 3 Wave")               /* 124 */ \
    X (lfo3Depth,       "LFO 3 Depth")              /* 125 */ \
    X (lfo3Target,      "LFO 3 Target")             /* 126 */ \
    X (lfo4Speed,       "LFO 4 Speed")              /* 127 */ \
    X (lfo4Wave,        "LFO 4 Wave")               /* 128 */ \
    X (lfo4Depth,       "LFO 4 Depth")              /* 129 */ \
    X (lfo4Target,      "LFO 4 Target")             /* 130 */ \
    X (modEnv1Enable,   "Env 1 Enable")             /* 131 */ \
    X (modEnv1Depth,    "Mod Env 1 Depth")          /* 132 */ \
    X (modEnv1Target,   "Mod Env 1 Target")         /* 133 */ \
    X (modEnv1Attack,   "Mod Env 1 Attack")         /* 134 */ \
    X (modEnv1Decay,    "Mod Env 1 Decay")          /* 135 */ \
    X (modEnv1Sustain,  "Mod Env 1 Sustain")        /* 136 */ \
    X (modEnv1Release,  "Mod Env 1 Release")        /* 137 */ \
    X (modEnv2Enable,   "Env 2 Enable")             /* 138 */ \
    X (modEnv2Depth,    "Mod Env 2 Depth")          /* 139 */ \
    X (modEnv2Target,   "Mod Env 2 Target")         /* 140 */ \
    X (modEnv2Attack,   "Mod Env 2 Attack")         /* 141 */ \
    X (modEnv2Decay,    "Mod Env 2 Decay")          /* 142 */ \
    X (modEnv2Sustain,  "Mod Env 2 Sustain")        /* 143 */ \
    X (modEnv2Release,  "Mod Env 2 Release")        /* 144 */ \
    X (modEnv3Depth,    "Mod Env 3 Depth")          /* 145 */ \
    X (modEnv3Target,   "Mod Env 3 Target")         /* 146 */ \
    X (modEnv3Attack,   "Mod Env 3 Attack")         /* 147 */ \
    X (modEnv3Release,  "Mod Env 3 Release")        /* 148 */ \
    X (modEnv4Depth,    "Mod Env 4 Depth")          /* 149 */ \
    X (modEnv4Target,   "Mod Env 4 Target")         /* 150 */ \
    X (modEnv4Attack,   "Mod Env 4 Attack")         /* 151 */ \
    X (modEnv4Release,  "Mod Env 4 Release")        /* 152 */ \
    X (stepMod1Step1,   "Step Mod 1 Step 1")        /* 153 */ \
    X (stepMod1Step2,   "Step Mod 1 Step 2")        /* 154 */ \
    X (stepMod1Step3,   "Step Mod 1 Step 3")        /* 155 */ \
    X (stepMod1Step4,   "Step Mod 1 Step 4")        /* 156 */ \
    X (stepMod1Step5,   "Step Mod 1 Step 5")        /* 157 */ \
    X (stepMod1Step6,   "Step Mod 1 Step 6")        /* 158 */ \
    X (stepMod1Step7,   "Step Mod 1 Step 7")        /* 159 */ \
    X (stepMod1Step8,   "Step Mod 1 Step 8")        /* 160 */ \
    X (stepMod1Step9,   "Step Mod 1 Step 9")        /* 161 */ \
    X (stepMod1Step10,  "Step Mod 1 Step 10")       /* 162 */ \
    X (stepMod1Step11,  "Step Mod 1 Step 11")       /* 163 */ \
    X (stepMod1Step12,  "Step Mod 1 Step 12")       /* 164 */ \
    X (stepMod1Step13,  "Step Mod 1 Step 13")       /* 165 */ \
    X (stepMod1Step14,  "Step Mod 1 Step 14")       /* 166 */ \
    X (stepMod1Step15,  "Step Mod 1 Step 15")       /* 167 */ \
    X (stepMod1Step16,  "Step Mod 1 Step 16")       /* 168 */ \
    X (stepMod1Rate,    "Step Mod 1 Rate")          /* 169 */ \
    X (stepMod1Target1, "Step Mod 1 Target 1")      /* 170 */ \
    X (stepMod1Amount1, "Step Mod 1 Amount 1")      /* 171 */ \
    X (stepMod1Target2, "Step Mod 1 Target 2")      /* 172 */ \
    X (stepMod1Amount2, "Step Mod 1 Amount 2")      /* 173 */ \
    X (stepModSmooth,   "Step Mod Smooth")          /* 174 */ \
    X (stepMod2Step1,   "Step Mod 2 Step 1")        /* 175 */ \
    X (stepMod2Step2,   "Step Mod 2 Step 2")        /* 176 */ \
    X (stepMod2Step3,   "Step Mod 2 Step 3")        /* 177 */ \
    X (stepMod2Step4,   "Step Mod 2 Step 4")        /* 178 */ \
    X (stepMod2Step5,   "Step Mod 2 Step 5")        /* 179 */ \
    X (stepMod2Step6,   "Step Mod 2 Step 6")        /* 180 */ \
    X (stepMod2Step7,   "Step Mod 2 Step 7")        /* 181 */ \
    X (stepMod2Step8,   "Step Mod 2 Step 8")        /* 182 */ \
    X (stepMod2Step9,   "Step Mod 2 Step 9")        /* 183 */ \
    X (stepMod2Step10,  "Step Mod 2 Step 10")       /* 184 */ \
    X (stepMod2Step11,  "Step Mod 2 Step 11")       /* 185 */ \
    X (stepMod2Step12,  "Step Mod 2 Step 12")       /* 186 */ \
    X (stepMod2Step13,  "Step Mod 2 Step 13")       /* 187 */ \
    X (stepMod2Step14,  "Step Mod 2 Step 14")       /* 188 */ \
    X (stepMod2Step15,  "Step Mod 2 Step 15")       /* 189 */ \
    X (stepMod2Step16,  "Step Mod 2 Step 16")       /* 190 */ \
    X (stepMod2Rate,    "Step Mod 2 Rate")          /* 191 */ \
    X (stepMod2Target1, "Step Mod 2 Target 1")      /* 192 */ \
    X (stepMod2Amount1, "Step Mod 2 Amount 1")      /* 193 */ \
    X (stepMod2Target2, "Step Mod 2 Target 2")      /* 194 */ \
    X (stepMod2Amount2, "Step Mod 2 Amount 2")      /* 195 */ \
    X (arpEnable,       "Arp On")                   /* 196 */ \
    X (arpChord,        "Arp Chord")                /* 197 */ \
    X (arpMode,         "Arp Mode")                 /* 198 */ \
    X (arpRhythm,       "Arp Rhythm")               /* 199 */ \
    X (arpRate,         "Arp Rate")                 /* 200 */ \
    X (arpOctaves,      "Arp Octaves")              /* 201 */ \
    X (arpGate,         "Arp Gate")                 /* 202 */ \
    X (arpLatch,        "Arp Latch")                /* 203 */

// An unscoped enum, so its values convert to int without a cast and can index the tables directly.
// The enumerators also land in the surrounding namespace: drive, volume, mono and count are
// visible there without the EP:: prefix, and a local variable of the same name silently hides the
// slot.
enum EP : int
{
#define MORVALA_SLOT_ENUMERATOR(id, displayName) id,
    // No enumerator has an explicit value: the first is 0 and each later one is one higher, so
    // position in the list alone sets the number. Inserting an entry after f1Accent, for example,
    // would move osc1Table from 4 to 5 and shift all slots behind it. The numbers beside the
    // entries are comments that the compiler does not check. The comma that ends each expansion
    // also separates arpLatch, 203, from count, which becomes 204.
    MORVALA_PARAMETER_SLOTS (MORVALA_SLOT_ENUMERATOR)
#undef MORVALA_SLOT_ENUMERATOR
    // Number of slots, and the "no parameter" entry of any table of slots that has holes.
    count
};

// A slot added or removed on its own changes count and stops the build here, before a table
// elsewhere can be read with shifted numbers. This checks the total only: two slots exchanged
// between 0 and 152 pass both assertions, yet each would then carry the other's number.
static_assert (EP::count == 204, "the slot numbers are stored in tables across the program");
// Catches changes that leave the total alone. Removing one slot before 153 and adding one at the
// end still gives 204, but stepMod1Step1 would then be 152. The last condition keeps the first
// slot after the range in its place.
static_assert (EP::stepMod1Step1 == 153 && EP::stepMod2Amount2 == 195 && EP::arpEnable == 196);

constexpr int kFirstStepModulatorSlot = EP::stepMod1Step1;
constexpr int kLastStepModulatorSlot = EP::stepMod2Amount2;
// The + 1 is there because both ends belong to the range: 195 - 153 + 1 = 43 slots without a
// parameter, which leaves 204 - 43 = 161. This is a quantity and not a limit for slot numbers,
// since arpLatch is 203; a loop over slots has to run to EP::count.
constexpr int kNumParameters = EP::count - (kLastStepModulatorSlot - kFirstStepModulatorSlot + 1);

// True for the slots that have an ID but no parameter; code that walks every slot skips them.
constexpr bool isStepModulatorSlot (int ep) noexcept
{
    // 152 and 196 give false, 153 and 195 give true. Numbers that are no slot, such as -1 or
    // EP::count itself, also give false, so a false result does not prove that ep may be used as
    // an index.
    return ep >= kFirstStepModulatorSlot && ep <= kLastStepModulatorSlot;
}

// Parameter IDs and host display names, indexed by EP.
extern const char* const kBaseIds[EP::count];
// Valid indices are 0 to 203. EP::count is one past the end, so where it stands for "no parameter"
// it must be tested before the lookup. Neither text can be derived from the other: slot 94 has the
// ID "eqHpFreq" and the display name "EQ Low Cut". The step modulator slots have entries in both
// tables as well.
extern const char* const kDisplayNames[EP::count];

// Choice lists, in the index order the parameters store: presets hold the index, so the order of
// every list is fixed.
extern const char* const kLfoRates[15];  // the synced cycle lengths, 1/16 bar up to 16 bars
extern const char* const kLfoWaves[10];
// Entries 3 to 6 double the factor in their names, 1x, 2x, 4x and 8x, so index i reads 1 << (i -
// 3). Entry 7, "Rise 4x", is outside that pattern.
extern const char* const kLfoModes[8];
// Names are not unique across lists: "Triangle" is 10 here and 1 in kLfoWaves, so an index means
// something only together with its list.
extern const char* const kOscTables[13];
// The steepness in a name does not identify the type: 12 dB appears at 1, 8 and 11.
extern const char* const kFilterTypes[12];
extern const char* const kFilterSaturations[6];
// "Off" is the last entry, so 0 means "Filter 1 only". If the list feeds a
// juce::AudioParameterChoice, the host sees index / (N - 1): "Parallel" is 2 / 4 = 0.5, and with a
// sixth name appended it would be 2 / 5 = 0.4. Appending therefore keeps stored indices valid but
// shifts the normalised values in recorded automation.
extern const char* const kFilterRoutings[5];
extern const char* const kModTypes[3];
// Laid out in threes of plain, dotted and triplet: 1/4 starts at 6, so 7 is "1/4." and 8 is
// "1/4T". The last group breaks the pattern, with "1/1" at 11 where a half-note triplet would
// stand. The lengths do not rise steadily with the index, since a dotted note is longer than the
// triplet after it.
extern const char* const kDelayDivisions[12];
extern const char* const kReverbModes[7];
extern const char* const kArpChords[10];
// "Off" is 0 here but 4 in kFilterRoutings, so a test for zero does not carry over between the
// two.
extern const char* const kArpModes[13];
// The number in a name is not an offset: "3 Steps" is 11, "5 Steps" is 12, and there is no entry
// for four.
extern const char* const kArpRhythms[15];
// Runs from long to short, the reverse of kLfoRates. "1/16" is 4 here but 0 in kLfoRates and
// kDelayDivisions, so an index cannot be passed from one list to another.
extern const char* const kArpRates[6];
extern const char* const kLfoPhases[4];
extern const char* const kLfoSyncModes[2];

// A choice list as the framework wants it, e.g. choiceNames (kFilterTypes).
template <std::size_t N>
juce::StringArray choiceNames (const char* const (&names)[N])
{
    // N is deduced from the array's declared bound, which is why the declarations above state
    // their sizes; kFilterTypes gives 12. A plain pointer does not compile here. The tables carry
    // no null terminator, so the length must be passed along. The StringArray holds its own
    // juce::String objects, so changing it leaves the table as it was.
    return juce::StringArray (names, static_cast<int> (N));
}

// A parameter the host offers no automation lane for. The oscillator-table choices switch a whole
// wavetable, a patch edit rather than a movement; they are still saved with the state and presets.
template <typename Base>
class NonAutomatable : public Base
{
public:
    using Base::Base;

    // Replaces the default of juce::AudioProcessorParameter, which answers true. The override
    // keyword makes the build fail when Base has no such virtual method, and the inherited
    // constructors let the wrapper be created with the same arguments as Base. Only this answer
    // changes; value, range and text handling stay those of Base.
    bool isAutomatable() const override { return false; }
};
