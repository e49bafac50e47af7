"""BELL: 5 struck bells and chimes with long, unison-free decays."""

from parts import amp, chorus, env, f1, level, lfo, osc, preset, reverb

PRESETS = [
    preset("BELL - Tubular",
           "Orchestral tubular bell: a metallic strike that rings for seconds.",
           osc(1, "Metal", wave=0.35, mix=0.6),
           osc(2, "Original", wave=0, mix=0.4),
           amp(0.001, 4.0, 0, 2.0),
           reverb("Hall", 0.7, 0.6, 0.25),
           level(0.18)),

    preset("BELL - Glass Bell",
           "Clear glass bell with an octave partial, bright and pure.",
           osc(1, "Glass", wave=0.6, mix=0.5),
           osc(2, "Glass", wave=0.3, mix=0.3, coarse=12),
           osc(3, "Original", wave=0, mix=0.3),
           amp(0.001, 2.5, 0, 1.5),
           reverb("Plate", 0.6, 0.6, 0.22),
           level(0.28)),

    preset("BELL - Music Box",
           "Tiny music-box comb: high, delicate and short.",
           osc(1, "Triangle", wave=0, mix=0.6, coarse=12),
           osc(2, "Glass", wave=0.2, mix=0.3, coarse=24),
           amp(0.001, 1.2, 0, 0.6),
           chorus(rate=0.2, depth=0.2, mix=0.25),
           reverb("Room", 0.4, 0.5, 0.2),
           level(0.35)),

    preset("BELL - Gamelan",
           "Bronze gamelan gong: two detuned metal tones beating against each other.",
           osc(1, "Metal", wave=0.7, mix=0.5),
           osc(2, "Metal", wave=0.6, mix=0.4, fine=18),
           osc(3, "Original", wave=0, mix=0.3, coarse=-12),
           f1("12 dB Lowpass", 5000),
           amp(0.001, 3.0, 0, 1.8),
           reverb("Hall", 0.6, 0.6, 0.2),
           level(0.32)),

    preset("BELL - Crystal Shimmer",
           "Crystal chime whose partials glint and rise into a shimmer.",
           osc(1, "Glass", wave=0.8, mix=0.5),
           osc(2, "Original", wave=0, mix=0.4, coarse=12),
           env(1, "Osc 1 - Position", -0.5, a=0.001, d=1.0, s=0, r=0.5),
           lfo(3, "Osc 2 - Mix", 0.4, wave="Impulse", hz=1.5),
           amp(0.001, 2.5, 0, 1.6),
           reverb("Shimmer", 0.75, 0.7, 0.3, shimmer=0.55),
           level(0.27)),
]
