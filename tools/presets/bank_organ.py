"""ORGAN: 2 organs."""

from parts import amp, chorus, f1, grit, level, noise, osc, preset, reverb, tremolo

PRESETS = [
    # Drawbars 8', 4' and 2 2/3' as three sines; the spinning speaker is a fast chorus with a
    # slight amplitude wobble, and a little tube grit is the overdriven amplifier.
    preset("ORGAN - Drawbar",
           "Tonewheel organ with key click, a spinning speaker and a little overdrive.",
           osc(1, "Original", wave=0, mix=0.6),
           osc(2, "Original", wave=0, mix=0.45, coarse=12),
           osc(3, "Original", wave=0, mix=0.3, coarse=19),
           noise(0.05, colour=0, highpass=0.7, decay=0.01),
           tremolo(3, 0.12, hz=6.5),
           amp(0.004, 0.3, 1, 0.05),
           chorus(rate=0.55, depth=0.35, mix=0.6),
           grit(tube=0.2),
           reverb("Room", 0.5, 0.4, 0.15),
           level(0.12)),

    preset("ORGAN - Church Reed",
           "Cathedral pipe organ with reed and flute ranks in a long hall.",
           osc(1, "Reed", wave=0.5, mix=0.5),
           osc(2, "Hollow", wave=0.3, mix=0.4, coarse=-12),
           osc(3, "Hollow", wave=0.6, mix=0.3, coarse=12),
           f1("12 dB Lowpass", 4500),
           amp(0.06, 0.3, 1, 0.8),
           reverb("Hall", 0.9, 0.8, 0.3, width=1, predelay=30),
           level(0.21)),
]
