#pragma once

#include <array>
#include <cstddef>

// What the LFOs and modulation envelopes add to the effect and EQ settings over one block. The
// voices fill it once per block; the effect stages add each field to its setting and clamp. The
// EQ fields are raw sums that the effects driver turns into octaves, decibels and Q factors.
// Known inside the effects as EffectsProcessor::FXModulation.
struct FXModulation
{
    float modRate = 0.0f;
    float modDepth = 0.0f;
    float modFeedback = 0.0f;
    float modMix = 0.0f;
    float delayFeedback = 0.0f;
    float delayMix = 0.0f;
    float gritWarm = 0.0f;
    float gritTube = 0.0f;
    float gritCrush = 0.0f;
    float reverbSize = 0.0f;
    float reverbDecay = 0.0f;
    float reverbMix = 0.0f;
    float reverbWidth = 0.0f;
    float modTone = 0.0f;
    float modDelay = 0.0f;
    float reverbPreDelay = 0.0f; // milliseconds
    float reverbShimmer = 0.0f;
    float reverbDuck = 0.0f;
    float reverbGate = 0.0f; // milliseconds
    float eqHpFreq = 0.0f;
    float eqLowFreq = 0.0f;
    float eqLowGain = 0.0f;
    float eqLowQ = 0.0f;
    float eqMidFreq = 0.0f;
    float eqMidGain = 0.0f;
    float eqMidQ = 0.0f;
    float eqMid2Freq = 0.0f;
    float eqMid2Gain = 0.0f;
    float eqMid2Q = 0.0f;
    float eqHighFreq = 0.0f;
    float eqHighGain = 0.0f;
    float eqHighQ = 0.0f;
    float eqLpFreq = 0.0f;

    static constexpr int kNumFields = 33;
    static constexpr int kFirstEffectTarget = 53;
    static constexpr int kLastTarget = 85;

    // Every field in declaration order, for code that treats the record as a list of sums.
    static constexpr std::array<float FXModulation::*, kNumFields> kFields {
        &FXModulation::modRate, &FXModulation::modDepth, &FXModulation::modFeedback, &FXModulation::modMix,
        &FXModulation::delayFeedback, &FXModulation::delayMix, &FXModulation::gritWarm, &FXModulation::gritTube,
        &FXModulation::gritCrush, &FXModulation::reverbSize, &FXModulation::reverbDecay, &FXModulation::reverbMix,
        &FXModulation::reverbWidth, &FXModulation::modTone, &FXModulation::modDelay, &FXModulation::reverbPreDelay,
        &FXModulation::reverbShimmer, &FXModulation::reverbDuck, &FXModulation::reverbGate, &FXModulation::eqHpFreq,
        &FXModulation::eqLowFreq, &FXModulation::eqLowGain, &FXModulation::eqLowQ, &FXModulation::eqMidFreq,
        &FXModulation::eqMidGain, &FXModulation::eqMidQ, &FXModulation::eqMid2Freq, &FXModulation::eqMid2Gain,
        &FXModulation::eqMid2Q, &FXModulation::eqHighFreq, &FXModulation::eqHighGain, &FXModulation::eqHighQ,
        &FXModulation::eqLpFreq
    };

    // Adds a modulation source's output to the field its target (53..85) drives, scaled so that
    // a full swing covers a useful part of the setting's range; other targets add nothing.
    void addTarget (int target, float amount) noexcept
    {
        struct Destination
        {
            float FXModulation::* field;
            float scale;
        };

        // Indexed by target - 53. The order of the targets differs from the order of the fields.
        static constexpr Destination kDestinations[kLastTarget - kFirstEffectTarget + 1] {
            { &FXModulation::modRate, 1.0f },          // 53
            { &FXModulation::modDepth, 0.5f },         // 54
            { &FXModulation::modFeedback, 0.5f },      // 55
            { &FXModulation::modMix, 0.5f },           // 56
            { &FXModulation::modTone, 1.0f },          // 57
            { &FXModulation::modDelay, 0.5f },         // 58
            { &FXModulation::delayFeedback, 0.5f },    // 59
            { &FXModulation::delayMix, 0.5f },         // 60
            { &FXModulation::gritWarm, 0.5f },         // 61
            { &FXModulation::gritTube, 0.5f },         // 62
            { &FXModulation::gritCrush, 0.5f },        // 63
            { &FXModulation::reverbSize, 0.5f },       // 64
            { &FXModulation::reverbDecay, 0.5f },      // 65
            { &FXModulation::reverbWidth, 0.5f },      // 66
            { &FXModulation::reverbMix, 0.5f },        // 67
            { &FXModulation::reverbPreDelay, 100.0f }, // 68
            { &FXModulation::reverbShimmer, 0.5f },    // 69
            { &FXModulation::reverbDuck, 0.5f },       // 70
            { &FXModulation::reverbGate, 240.0f },     // 71
            { &FXModulation::eqHpFreq, 1.0f },         // 72
            { &FXModulation::eqLowFreq, 1.0f },
            { &FXModulation::eqLowGain, 1.0f },
            { &FXModulation::eqLowQ, 1.0f },
            { &FXModulation::eqMidFreq, 1.0f },
            { &FXModulation::eqMidGain, 1.0f },
            { &FXModulation::eqMidQ, 1.0f },
            { &FXModulation::eqMid2Freq, 1.0f },
            { &FXModulation::eqMid2Gain, 1.0f },
            { &FXModulation::eqMid2Q, 1.0f },
            { &FXModulation::eqHighFreq, 1.0f },
            { &FXModulation::eqHighGain, 1.0f },
            { &FXModulation::eqHighQ, 1.0f },
            { &FXModulation::eqLpFreq, 1.0f }          // 85
        };

        if (target < kFirstEffectTarget || target > kLastTarget)
            return;

        const auto& destination = kDestinations[target - kFirstEffectTarget];
        this->*destination.field += amount * destination.scale;
    }

    // Adds weight times every field of another record: sums of the voices' parts and their mean.
    void add (const FXModulation& other, float weight = 1.0f) noexcept
    {
        for (auto field : kFields)
            this->*field += weight * (other.*field);
    }
};
