#pragma once

// The small-signal response of the voice's filter models, for the filter picture of the centre
// display: each model's transfer function with the voice's own coefficient formulas and limits,
// every saturating stage taken as linear.
//
// model: 0 "6 dB Lowpass" ... 11 "TPT 12 dB"; frequencies in Hz. Returns the level in dB, never
// below -120; a response that is not a finite number reads +60.
double filterDb (int model, double cutoffHz, double resonance, double frequencyHz, double sampleRate,
                 double feedback, double drive);
