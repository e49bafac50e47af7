#pragma once

#include "processor/Parameters.h"

#include <array>

// The parameter slots of the four LFOs and four modulation envelopes. LFOs 3 and 4 and envelopes
// 3 and 4 are leaner than the first two; a slot of EP::count marks a parameter a source lacks.
enum class SourceKind
{
    lfo,
    envelope
};

constexpr int kSourcesPerKind = 4;

struct LfoSlots
{
    EP enable, sync, speed, rate, wave, phase, depth, target, mode;
};

struct EnvelopeSlots
{
    EP enable, depth, target, attack, decay, sustain, release;
};

inline constexpr std::array<LfoSlots, kSourcesPerKind> kLfoSlots { {
    { EP::lfo1Enable, EP::lfo1Sync, EP::lfo1Speed, EP::lfo1Rate, EP::lfo1Wave, EP::lfo1Phase, EP::lfo1Depth, EP::lfo1Target, EP::lfo1Mode },
    { EP::lfo2Enable, EP::lfo2Sync, EP::lfo2Speed, EP::lfo2Rate, EP::lfo2Wave, EP::lfo2Phase, EP::lfo2Depth, EP::lfo2Target, EP::lfo2Mode },
    { EP::count, EP::count, EP::lfo3Speed, EP::count, EP::lfo3Wave, EP::count, EP::lfo3Depth, EP::lfo3Target, EP::count },
    { EP::count, EP::count, EP::lfo4Speed, EP::count, EP::lfo4Wave, EP::count, EP::lfo4Depth, EP::lfo4Target, EP::count },
} };

inline constexpr std::array<EnvelopeSlots, kSourcesPerKind> kEnvelopeSlots { {
    { EP::modEnv1Enable, EP::modEnv1Depth, EP::modEnv1Target, EP::modEnv1Attack, EP::modEnv1Decay, EP::modEnv1Sustain, EP::modEnv1Release },
    { EP::modEnv2Enable, EP::modEnv2Depth, EP::modEnv2Target, EP::modEnv2Attack, EP::modEnv2Decay, EP::modEnv2Sustain, EP::modEnv2Release },
    { EP::count, EP::modEnv3Depth, EP::modEnv3Target, EP::modEnv3Attack, EP::count, EP::count, EP::modEnv3Release },
    { EP::count, EP::modEnv4Depth, EP::modEnv4Target, EP::modEnv4Attack, EP::count, EP::count, EP::modEnv4Release },
} };

// What every source has, whichever its kind: the guard and the retargeter weigh all eight alike.
struct SourceSlots
{
    EP enable;
    EP depth;
    EP target;
    // The six slots a reset walks through, in order: depth, target, then the LFO's rate, wave,
    // phase and mode or the envelope's attack, decay, sustain and release.
    std::array<EP, 6> assignment;
};

// number is 1..4.
constexpr SourceSlots sourceSlots (SourceKind kind, int number)
{
    if (kind == SourceKind::lfo)
    {
        const auto& s = kLfoSlots[(size_t) (number - 1)];
        return { s.enable, s.depth, s.target, { s.depth, s.target, s.rate, s.wave, s.phase, s.mode } };
    }
    const auto& s = kEnvelopeSlots[(size_t) (number - 1)];
    return { s.enable, s.depth, s.target, { s.depth, s.target, s.attack, s.decay, s.sustain, s.release } };
}

// All eight sources, LFOs 1 to 4 then envelopes 1 to 4.
inline constexpr std::array<SourceSlots, 2 * kSourcesPerKind> kAllSourceSlots = []
{
    std::array<SourceSlots, 2 * kSourcesPerKind> all {};
    for (int number = 1; number <= kSourcesPerKind; ++number)
    {
        all[(size_t) (number - 1)] = sourceSlots (SourceKind::lfo, number);
        all[(size_t) (kSourcesPerKind + number - 1)] = sourceSlots (SourceKind::envelope, number);
    }
    return all;
}();
