"""BRASS: 4 brass sections and solos."""

from parts import amp, chorus, f1, level, mono, noise, osc, preset, reverb, vibrato

PRESETS = [
    preset("BRASS - Synth Brass",
           "Big analog brass: saws swelling through an opening filter.",
           osc(1, "Classic", wave=0.5, mix=0.6, fat=0.3),
           osc(2, "Classic", wave=0.5, mix=0.5, fine=-8),
           f1("24 dB Lowpass", 600, res=0.15, env=0.45, a=0.08, d=0.5, s=0.5, r=0.2),
           amp(0.03, 0.5, 0.9, 0.25),
           chorus(rate=0.3, depth=0.4, mix=0.35),
           reverb("Plate", 0.5, 0.5, 0.15),
           level(0.21)),

    preset("BRASS - Horn Section",
           "Soft horn section: reedy saws blooming slowly, with vibrato.",
           osc(1, "Classic", wave=0.5, mix=0.5),
           osc(2, "Reed", wave=0.5, mix=0.5, fine=5),
           f1("Ladder 12 dB", 700, res=0.1, env=0.35, a=0.15, d=0.6, s=0.6, r=0.3),
           vibrato(1, 1, 8, hz=5.0), vibrato(2, 2, 8, hz=5.3),
           amp(0.12, 0.5, 1, 0.35),
           reverb("Hall", 0.6, 0.55, 0.2),
           level(0.28)),

    preset("BRASS - Brass Stab",
           "Short, punchy brass hit for riffs and accents.",
           osc(1, "Classic", wave=0.5, mix=0.6, fat=0.2),
           osc(2, "Pulse", wave=0.2, mix=0.4, fine=6),
           f1("24 dB Lowpass", 700, res=0.2, env=0.5, a=0.01, d=0.2, s=0.2),
           amp(0.005, 0.4, 0, 0.15),
           reverb("Plate", 0.5, 0.4, 0.15),
           level(0.43)),

    preset("BRASS - Solo Trumpet",
           "Bright solo trumpet with a buzzing lip attack and delayed vibrato.",
           osc(1, "Reed", wave=0.8, mix=1.0),
           osc(2, "Classic", wave=0.5, mix=0.67),
           noise(0.08, colour=0.5, highpass=0.6, decay=0.05),
           f1("12 dB Lowpass", 900, res=0.2, env=0.4, a=0.04, d=0.3, s=0.5, r=0.1),
           vibrato(1, 1, 12), vibrato(2, 2, 12),
           amp(0.02, 0.3, 1, 0.12), mono(slide=30),
           reverb("Hall", 0.5, 0.5, 0.18),
           level(0.75)),
]
