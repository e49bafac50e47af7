"""KEYS: 4 keyboard instruments."""

from parts import amp, chorus, env, f1, level, osc, phaser, preset, reverb, tremolo

PRESETS = [
    preset("KEYS - Tine Piano",
           "Electric tine piano with a bell-like bark and a gentle tremolo.",
           osc(1, "Soft", wave=0.4, mix=0.7),
           osc(2, "Glass", wave=0.1, mix=0.05, coarse=12),
           env(1, "Osc 2 - Mix", 0.5, a=0.001, d=0.5, s=0, r=0.2),
           f1("12 dB Lowpass", 3000),
           tremolo(1, 0.15, rate="1/8"),
           amp(0.001, 2.5, 0.2, 0.3),
           chorus(rate=0.3, depth=0.3, mix=0.3),
           reverb("Room", 0.5, 0.5, 0.15),
           level(0.29)),

    preset("KEYS - Clav",
           "Funky clavinet: a nasal, percussive string through a wah-like band.",
           osc(1, "Pulse", wave=0.7, mix=0.6),
           osc(2, "Reed", wave=0.6, mix=0.3),
           f1("Bandpass", 1400, res=0.4, env=0.3, d=0.15),
           amp(0.001, 0.6, 0.2, 0.05),
           phaser(rate=0.25, depth=0.5, feedback=0.3, mix=0.3),
           level(1.0)),

    preset("KEYS - Reed Piano",
           "Reed electric piano, slightly overdriven, with a wobbling tremolo.",
           osc(1, "Reed", wave=0.3, mix=0.6),
           osc(2, "Soft", wave=0.3, mix=0.4),
           f1("12 dB Lowpass", 2500, env=0.2, d=0.4, drive=0.3, sat="Tube"),
           tremolo(1, 0.3, wave="Triangle", hz=5.5),
           amp(0.001, 1.8, 0.2, 0.2),
           reverb("Room", 0.5, 0.4, 0.15),
           level(0.19)),

    preset("KEYS - Poly Keys",
           "Eighties polysynth keys: brassy saws with a chorus sheen.",
           osc(1, "Classic", wave=0.5, mix=0.6),
           osc(2, "Pulse", wave=0.3, mix=0.4, fine=-7),
           f1("Ladder 24 dB", 1200, res=0.2, env=0.3, d=0.5, s=0.3),
           amp(0.002, 0.8, 0.6, 0.3),
           chorus(rate=0.35, depth=0.6, mix=0.5),
           reverb("Plate", 0.5, 0.5, 0.15),
           level(0.45)),
]
