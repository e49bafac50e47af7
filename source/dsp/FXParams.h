#pragma once

// The effect settings of one block, in parameter units: each field carries the value of the
// parameter of the same name (a switch as true or false, a choice as its index). The modulation
// of the block is kept apart and added by each stage, which also clamps the result.
struct FXParams
{
    bool modEnable = false;
    int modType = 0; // 0 chorus, 1 flanger, 2 phaser
    float modRate = 0.0f;
    float modDepth = 0.0f;
    float modFeedback = 0.0f;
    float modMix = 0.0f;
    float modTone = 0.0f;
    float modDelay = 0.0f;

    bool delayEnable = false;
    int delayTime = 0; // division index, 1/16 to 1/1
    float delayFeedback = 0.0f;
    float delayMix = 0.0f;

    bool gritEnable = false;
    float gritWarm = 0.0f;
    float gritTube = 0.0f;
    float gritBits = 16.0f; // 16 - 15 x crush; the grit stage recomputes it with the modulation
    float gritCrush = 0.0f;

    int reverbMode = 0;
    float reverbPreDelay = 0.0f; // milliseconds
    float reverbShimmer = 0.0f;
    float reverbDuck = 0.0f;
    float reverbGate = 150.0f; // hold in milliseconds
    bool reverbEnable = false;
    float reverbSize = 0.0f;
    float reverbDecay = 0.0f;
    float reverbMix = 0.0f;
    float reverbWidth = 0.0f;

    float outputVolume = 1.0f; // linear, applied after the EQ
};
