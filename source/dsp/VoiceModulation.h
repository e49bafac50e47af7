#pragma once

// What the LFOs and modulation envelopes add to the voice's own settings in one sample. Each field
// is named after the parameter it offsets and holds the sum in that parameter's units; the render
// loop adds it to the setting, clamps to the setting's range and uses the result for this sample
// only. Cleared at the start of every sample. Known inside the voice as SynthVoice::VoiceModulation.
struct VoiceModulation
{
    float osc1Wave = 0.0f;
    float osc1Coarse = 0.0f; // semitones
    float osc1Fine = 0.0f;   // cents
    float osc1Mix = 0.0f;
    float osc1Unison = 0.0f;
    float osc2Wave = 0.0f;
    float osc2Coarse = 0.0f;
    float osc2Fine = 0.0f;
    float osc2Mix = 0.0f;
    float osc2Unison = 0.0f;
    float osc3Wave = 0.0f;
    float osc3Coarse = 0.0f;
    float osc3Fine = 0.0f;
    float osc3Mix = 0.0f;
    float osc3Unison = 0.0f;
    float noiseType = 0.0f;
    float noiseHighpass = 0.0f;
    float noiseAttack = 0.0f; // seconds
    float noiseDecay = 0.0f;  // seconds
    float noiseMix = 0.0f;
    float ampAttack = 0.0f;
    float ampDecay = 0.0f;
    float ampSustain = 0.0f;
    float ampRelease = 0.0f;
    float drift = 0.0f;
    float phaseRandom = 0.0f;
    float unison = 0.0f;
    float f1Type = 0.0f;
    float f1Cutoff = 0.0f; // Hz
    float f1Resonance = 0.0f;
    float f1EnvMod = 0.0f;
    float f1Feedback = 0.0f;
    float drive = 0.0f;
    float f1Saturation = 0.0f;
    float f1Attack = 0.0f;
    float f1Decay = 0.0f;
    float f1Sustain = 0.0f;
    float f1Release = 0.0f;
    float f2Type = 0.0f;
    float f2Cutoff = 0.0f; // Hz
    float f2Resonance = 0.0f;
    float f2EnvMod = 0.0f;
    float f2Feedback = 0.0f;
    float f2Drive = 0.0f;
    float f2Saturation = 0.0f;
    float f2Attack = 0.0f;
    float f2Decay = 0.0f;
    float f2Sustain = 0.0f;
    float f2Release = 0.0f;
    float globalOctave = 0.0f; // octaves
    float volume = 0.0f;
    float filterMix = 0.0f;

    static constexpr int kFirstTarget = 1;
    static constexpr int kLastTarget = 52;

    void clear() noexcept { *this = VoiceModulation {}; }

    // Where a voice target's sum lives and how a source's output is scaled into it, so that a
    // full swing covers a useful part of the setting: half the range of most settings, an octave
    // of coarse tuning, half a semitone of fine tuning, 3 kHz of cutoff.
    struct Destination
    {
        float VoiceModulation::* field;
        float scale;
    };

    // The destination of a voice target (1..52); nullptr for a target outside the voice.
    static const Destination* destinationOf (int target) noexcept
    {
        if (target < kFirstTarget || target > kLastTarget)
            return nullptr;
        return &kDestinations[target - kFirstTarget];
    }

    // Adds a source's output (value times depth) to the field of a voice target (1..52), scaled
    // as its destination says. Targets outside the voice add nothing.
    void addTarget (int target, float amount) noexcept
    {
        if (const auto* destination = destinationOf (target))
            this->*destination->field += amount * destination->scale;
    }

private:
    // Indexed by target - 1. The target order differs from the field order.
    static constexpr Destination kDestinations[kLastTarget - kFirstTarget + 1] {
        { &VoiceModulation::osc1Wave, 0.5f },       // 1
        { &VoiceModulation::osc1Coarse, 12.0f },    // 2
        { &VoiceModulation::osc1Fine, 50.0f },      // 3
        { &VoiceModulation::osc1Unison, 0.5f },     // 4
        { &VoiceModulation::osc1Mix, 0.5f },        // 5
        { &VoiceModulation::osc2Wave, 0.5f },       // 6
        { &VoiceModulation::osc2Coarse, 12.0f },    // 7
        { &VoiceModulation::osc2Fine, 50.0f },      // 8
        { &VoiceModulation::osc2Unison, 0.5f },     // 9
        { &VoiceModulation::osc2Mix, 0.5f },        // 10
        { &VoiceModulation::osc3Wave, 0.5f },       // 11
        { &VoiceModulation::osc3Coarse, 12.0f },    // 12
        { &VoiceModulation::osc3Fine, 50.0f },      // 13
        { &VoiceModulation::osc3Unison, 0.5f },     // 14
        { &VoiceModulation::osc3Mix, 0.5f },        // 15
        { &VoiceModulation::noiseType, 0.5f },      // 16
        { &VoiceModulation::noiseHighpass, 0.5f },  // 17
        { &VoiceModulation::noiseAttack, 0.5f },    // 18
        { &VoiceModulation::noiseDecay, 1.0f },     // 19: the full two seconds reach the held-noise setting
        { &VoiceModulation::noiseMix, 0.5f },       // 20
        { &VoiceModulation::ampAttack, 0.5f },      // 21
        { &VoiceModulation::ampDecay, 0.5f },       // 22
        { &VoiceModulation::ampSustain, 0.5f },     // 23
        { &VoiceModulation::ampRelease, 0.5f },     // 24
        { &VoiceModulation::drift, 0.5f },          // 25
        { &VoiceModulation::phaseRandom, 0.5f },    // 26
        { &VoiceModulation::unison, 0.5f },         // 27
        { &VoiceModulation::globalOctave, 2.0f },   // 28
        { &VoiceModulation::volume, 0.5f },         // 29
        { &VoiceModulation::f1Type, 0.5f },         // 30
        { &VoiceModulation::f1Cutoff, 3000.0f },    // 31
        { &VoiceModulation::f1Resonance, 0.5f },    // 32
        { &VoiceModulation::f1Feedback, 0.3f },     // 33
        { &VoiceModulation::drive, 5.0f },          // 34
        { &VoiceModulation::f1Saturation, 0.5f },   // 35
        { &VoiceModulation::f1EnvMod, 0.5f },       // 36
        { &VoiceModulation::f1Attack, 0.5f },       // 37
        { &VoiceModulation::f1Decay, 0.5f },        // 38
        { &VoiceModulation::f1Sustain, 0.5f },      // 39
        { &VoiceModulation::f1Release, 0.5f },      // 40
        { &VoiceModulation::f2Type, 0.5f },         // 41
        { &VoiceModulation::f2Cutoff, 3000.0f },    // 42
        { &VoiceModulation::f2Resonance, 0.5f },    // 43
        { &VoiceModulation::f2Feedback, 0.3f },     // 44
        { &VoiceModulation::f2Drive, 5.0f },        // 45
        { &VoiceModulation::f2Saturation, 0.5f },   // 46
        { &VoiceModulation::f2EnvMod, 0.5f },       // 47
        { &VoiceModulation::f2Attack, 0.5f },       // 48
        { &VoiceModulation::f2Decay, 0.5f },        // 49
        { &VoiceModulation::f2Sustain, 0.5f },      // 50
        { &VoiceModulation::f2Release, 0.5f },      // 51
        { &VoiceModulation::filterMix, 0.5f }       // 52
    };
};
