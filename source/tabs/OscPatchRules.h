#pragma once

#include "dsp/VoiceFilterSection.h"
#include "tabs/DrawSource.h"
#include "tabs/MutationStep.h"
#include "tabs/ParameterSnapshot.h"

// The rules by which the oscillators page builds a new oscillator patch and varies the one it
// has. They work on a snapshot and a draw source only, so one seed gives one patch.

// Whether a filterRouting choice puts each filter in the signal path.
constexpr bool routingPlaysFilter1 (int routing) noexcept
{
    return routing == VoiceFilterSection::filter1Only || routing == VoiceFilterSection::parallel
        || routing == VoiceFilterSection::serial;
}

constexpr bool routingPlaysFilter2 (int routing) noexcept
{
    return routing == VoiceFilterSection::filter2Only || routing == VoiceFilterSection::parallel
        || routing == VoiceFilterSection::serial;
}

// What the randomiser chose, for whoever needs to know more than the values.
struct OscPatchOutcome
{
    enum class Kind
    {
        simple, // the oscillators at their reset tunings, through the plain 12 dB lowpass
        full
    };

    enum class Oscillator2
    {
        keptAtDefault, // a simple patch left it as the reset did
        silenced,
        doubled,       // follows oscillator 1's position and Fat, maybe detuned against it
        independent
    };

    enum class Oscillator3
    {
        keptAtDefault,
        silenced,
        sub,           // an octave or two below, without Fat
        interval       // at oscillator 1's pitch, or a fifth, an octave or more above it
    };

    Kind kind = Kind::simple;
    int routing = 0; // the filterRouting choice index written
    Oscillator2 oscillator2 = Oscillator2::keptAtDefault;
    Oscillator3 oscillator3 = Oscillator3::keptAtDefault;
    bool fifthUp = false; // oscillator 2 sits a fifth up, so oscillator 3 avoids a clashing interval
    bool noise = false;
    bool ampPluck = false;
    bool filterPluck = false;
};

// Builds a patch on a snapshot taken right after the processor put the oscillator, noise,
// amplitude, analog and filter parameters back to their defaults: what it does not write keeps
// that default. Never writes osc1Coarse, osc1Mix or osc3Fine, nor anything outside that reset.
OscPatchOutcome randomiseOscPatch (ParameterSnapshot& snapshot, DrawSource& draws);

// Nudges, each with an even chance, the settings of what is heard: the oscillators and the noise
// whose level is above 0, the amplitude envelope, the analog controls in use and the filters the
// routing plays through. Coarse tunings, tables, filter types, saturations and the routing stay.
MutationOutcome mutateOscPatch (ParameterSnapshot& snapshot, DrawSource& draws);
