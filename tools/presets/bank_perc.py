"""PERC: 4 synthesised drums; each decays to silence on its own."""

from parts import amp, env, f1, level, noise, osc, preset, reverb

PRESETS = [
    preset("PERC - Kick",
           "Deep synth kick: a sine that drops an octave with a click on top.",
           osc(1, "Original", wave=0, mix=0.9),
           noise(0.15, colour=0, highpass=0.6, decay=0.01),
           f1("6 dB Lowpass", 20000, drive=0.4, sat="Warm"),
           env(1, "Osc 1 - Coarse", 1.0, a=0.001, d=0.05, s=0, r=0.05),
           amp(0.001, 0.35, 0, 0.1),
           level(0.3)),

    preset("PERC - Snare",
           "Snappy noise snare with a tonal body in a gated room.",
           osc(1, "Triangle", wave=0, mix=0.5),
           noise(0.7, colour=0, highpass=0.3, decay=0.18),
           f1("Highpass", 180),
           env(1, "Osc 1 - Coarse", 0.4, a=0.001, d=0.03, s=0, r=0.05),
           amp(0.001, 0.2, 0, 0.1),
           reverb("Gated", 0.7, 0.6, 0.3, gate=120),
           level(0.75)),

    preset("PERC - Hi-Hat",
           "Closed hi-hat: bright metallic noise cut short.",
           osc(1, "Metal", wave=0.9, mix=0.2, coarse=24),
           noise(1.0, colour=0, highpass=0.85, decay=0.08),
           f1("Highpass", 6000, res=0.3),
           amp(0.001, 0.12, 0, 0.05),
           level(0.68)),

    preset("PERC - Tom",
           "Round electronic tom whose pitch sighs downward.",
           osc(1, "Original", wave=0, mix=0.7),
           osc(2, "Triangle", wave=0.2, mix=0.3),
           noise(0.1, colour=0.5, highpass=0.3, decay=0.03),
           env(1, "Osc 1 - Coarse", 0.3, a=0.001, d=0.2, s=0, r=0.1),
           env(2, "Osc 2 - Coarse", 0.3, a=0.001, d=0.2, s=0, r=0.1),
           amp(0.001, 0.5, 0, 0.2),
           reverb("Room", 0.5, 0.4, 0.15),
           level(0.3)),
]
