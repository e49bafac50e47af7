/*
 * Defines the text tables that the header declares: the ID and display name of each slot, expanded
 * from the one slot list, and the names offered by each choice list. The code here is data only
 * and runs no logic. The header has to come first, because a const array at namespace scope is
 * private to its source file unless an earlier extern declaration gives it external linkage;
 * without that, other source files could not link to these tables.
 */
#include "processor/Parameters.h"

// The # operator turns the enumerator's own name into the string, so entry 0 is "f1Cutoff".
// Renaming an enumerator therefore renames the ID that saved state and presets are matched by.
const char* const kBaseIds[EP::count] = {
#define MORVALA_SLOT_ID(id, displayName) #id,
    MORVALA_PARAMETER_SLOTS (MORVALA_SLOT_ID)
#undef MORVALA_SLOT_ID
};

const char* const kDisplayNames[EP::count] = {
#define MORVALA_SLOT_NAME(id, displayName) displayName,
    MORVALA_PARAMETER_SLOTS (MORVALA_SLOT_NAME)
#undef MORVALA_SLOT_NAME
};

// The bound is written out here and in the header, and the two must agree. Too many names do not
// compile, but too few leave null pointers at the end of the array.
const char* const kLfoRates[15] = { "1/16", "1/8", "1/4", "1/3", "1/2", "3/4", "1/1", "3/2",
                                    "2/1", "3/1", "4/1", "6/1", "8/1", "12/1", "16/1" };

const char* const kLfoWaves[10] = { "Sine", "Triangle", "Ramp Up", "Ramp Down", "Square",
                                    "Sample & Hold", "Random Ramp", "Drift", "Smooth Random", "Impulse" };

const char* const kLfoModes[8] = { "Shared", "Retrigger", "One Shot", "Fade 1x",
                                   "Fade 2x", "Fade 4x", "Fade 8x", "Rise 4x" };

const char* const kOscTables[13] = { "Original", "Classic", "Hollow", "Metal", "Soft", "Grain", "Reed",
                                     "Glass", "Pulse", "Sync", "Triangle", "Vowels", "Wavefold" };

const char* const kFilterTypes[12] = { "6 dB Lowpass", "12 dB Lowpass", "24 dB Lowpass", "36 dB Lowpass",
                                       "Bandpass", "Highpass", "Notch", "Comb",
                                       "Ladder 12 dB", "Ladder 24 dB", "Diode 18 dB", "TPT 12 dB" };

const char* const kFilterSaturations[6] = { "Warm", "Tube", "Hard", "Fold", "Rectify", "Crush" };

const char* const kFilterRoutings[5] = { "Filter 1 only", "Filter 2 only", "Parallel", "Serial", "Off" };

const char* const kModTypes[3] = { "Chorus", "Flanger", "Phaser" };

const char* const kDelayDivisions[12] = { "1/16", "1/16.", "1/16T", "1/8", "1/8.", "1/8T",
                                          "1/4", "1/4.", "1/4T", "1/2", "1/2.", "1/1" };

const char* const kReverbModes[7] = { "Hall", "Room", "Plate", "Bright", "Shimmer", "Ducked", "Gated" };

const char* const kArpChords[10] = { "Single Note", "Octave", "Power", "Minor", "Major",
                                     "7th", "Sus4", "Open", "Bass & Minor", "Bass & Major" };

const char* const kArpModes[13] = { "Off", "Up", "Down", "Up/Down", "Down/Up", "Random", "Chord",
                                    "Outside In", "Inside Out", "Double Up", "Double Down",
                                    "Bass Alternate", "Top Alternate" };

const char* const kArpRhythms[15] = { "Straight", "Offbeat Accents", "Tresillo Accents", "Syncopated Accents",
                                      "Swing", "Swing with Rests", "Two Hits", "Cinquillo", "Late Hit",
                                      "Charleston", "Galloping", "3 Steps", "5 Steps", "6 Steps", "7 Steps" };

const char* const kArpRates[6] = { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32" };

const char* const kLfoPhases[4] = { "0", "90", "180", "270" };

const char* const kLfoSyncModes[2] = { "Free", "Sync" };
