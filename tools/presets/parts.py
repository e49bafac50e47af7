"""Building blocks for the system presets: each returns the parameters of one section.

A preset is a clean base (one plain saw, open filter, sustaining amp, arpeggiator off,
nothing modulated) plus the sections that make its sound. `preset` refuses a parameter set
twice by two sections, so a copy-paste slip cannot silently overwrite a value.
"""

import hashlib

# Where every preset starts: plain, full sustain, no modulation, arpeggiator off (its defaults
# are on and latched, which suits no sound except an arpeggio).
BASE = {
    "osc1Table": "Classic", "osc1Wave": 0.5, "osc1Mix": 0.7, "osc1Coarse": 0,
    "osc2Mix": 0, "osc3Mix": 0, "osc3Coarse": 0,
    "filterRouting": "Filter 1 only", "filterMix": 0.5,
    "f1Type": "12 dB Lowpass", "f1Cutoff": 20000, "f1Resonance": 0, "f1EnvMod": 0, "f1Accent": 0,
    "f2Type": "12 dB Lowpass", "f2Cutoff": 20000, "f2Resonance": 0, "f2EnvMod": 0,
    "ampAttack": 0.003, "ampDecay": 0.3, "ampSustain": 1, "ampRelease": 0.1,
    "lfo1Enable": 1, "lfo2Enable": 1, "modEnv1Enable": 1, "modEnv2Enable": 1,
    "arpEnable": 0, "arpLatch": 0,
}


def osc(n, table, wave=0.5, mix=0.7, coarse=0, fine=0, fat=0):
    p = f"osc{n}"
    return {f"{p}Table": table, f"{p}Wave": wave, f"{p}Mix": mix, f"{p}Coarse": coarse,
            f"{p}Fine": fine, f"{p}Unison": fat}


def noise(mix, colour=0.0, highpass=0.0, attack=0.0, decay=2.0):
    """colour 0 white, 0.5 pink, 1 brown; decay 2 holds the noise while the key is held."""
    return {"noiseMix": mix, "noiseType": colour, "noiseHighpass": highpass,
            "noiseAttack": attack, "noiseDecay": decay}


def analog(drift=0.0, phase=0.0, unison=0.0):
    return {"drift": drift, "phaseRandom": phase, "unison": unison}


def amp(attack, decay, sustain, release):
    return {"ampAttack": attack, "ampDecay": decay, "ampSustain": sustain, "ampRelease": release}


def f1(kind, cutoff, res=0.0, env=0.0, a=0.003, d=0.3, s=0.0, r=0.1, drive=0.0, sat="Warm",
       feedback=0.0, accent=0.0):
    return {"f1Type": kind, "f1Cutoff": cutoff, "f1Resonance": res, "f1EnvMod": env,
            "f1Attack": a, "f1Decay": d, "f1Sustain": s, "f1Release": r, "drive": drive,
            "f1Saturation": sat, "f1Feedback": feedback, "f1Accent": accent}


def f2(kind, cutoff, res=0.0, env=0.0, a=0.003, d=0.3, s=0.0, r=0.1, drive=0.0, sat="Warm",
       feedback=0.0):
    return {"f2Type": kind, "f2Cutoff": cutoff, "f2Resonance": res, "f2EnvMod": env,
            "f2Attack": a, "f2Decay": d, "f2Sustain": s, "f2Release": r, "f2Drive": drive,
            "f2Saturation": sat, "f2Feedback": feedback}


def routing(kind, mix=0.5):
    return {"filterRouting": kind, "filterMix": mix}


def lfo(n, target, depth, wave="Sine", rate=None, hz=None, mode="Shared", phase="0"):
    """LFO 1 and 2 take a tempo division (rate) or a free speed (hz), a mode and a start phase;
    LFO 3 and 4 always run free on the shared clock."""
    p = f"lfo{n}"
    values = {f"{p}Target": target, f"{p}Depth": depth, f"{p}Wave": wave}
    if n in (1, 2):
        if (rate is None) == (hz is None):
            raise ValueError(f"LFO {n} needs either a tempo rate or a speed in Hz")
        values.update({f"{p}Sync": "Sync" if rate is not None else "Free",
                       f"{p}Mode": mode, f"{p}Phase": phase, f"{p}Enable": 1})
        if rate is not None:
            values[f"{p}Rate"] = rate
        else:
            values[f"{p}Speed"] = hz
    else:
        if hz is None or rate is not None or mode != "Shared" or phase != "0":
            raise ValueError(f"LFO {n} runs free and shared: give it a speed only")
        values[f"{p}Speed"] = hz
    return values


def vibrato(n, oscillator, cents, hz=5.5):
    """Pitch vibrato on one oscillator that rises in over its first four cycles of each note
    (the fine target moves 50 cents at full depth)."""
    return lfo(n, f"Osc {oscillator} - Fine", round(cents / 50, 2), wave="Sine", hz=hz,
               mode="Rise 4x")


def tremolo(n, fraction, wave="Sine", rate=None, hz=None):
    """Amplitude tremolo of the given fraction of the voice's level. The volume target adds to
    the voice volume, so the depth is worked out from the preset's volume when it is built."""
    values = lfo(n, "Global - Volume", 0.0, wave=wave, rate=rate, hz=hz)
    values["_tremolo"] = (n, fraction)
    return values


def env(n, target, depth, a=0.001, d=0.3, s=0.0, r=0.3):
    """Modulation envelopes 3 and 4 are attack-release: they hold at 1 while the key is held."""
    p = f"modEnv{n}"
    values = {f"{p}Target": target, f"{p}Depth": depth, f"{p}Attack": a, f"{p}Release": r}
    if n in (1, 2):
        values.update({f"{p}Decay": d, f"{p}Sustain": s, f"{p}Enable": 1})
    return values


def chorus(rate=0.3, depth=0.5, mix=0.5, delay=0.28, tone=0.0):
    return {"modEnable": 1, "modType": "Chorus", "modRate": rate, "modDepth": depth,
            "modMix": mix, "modDelay": delay, "modTone": tone, "modFeedback": 0}


def flanger(rate=0.2, depth=0.7, feedback=0.5, mix=0.6, tone=0.0):
    return {"modEnable": 1, "modType": "Flanger", "modRate": rate, "modDepth": depth,
            "modFeedback": feedback, "modMix": mix, "modTone": tone}


def phaser(rate=0.3, depth=0.8, feedback=0.4, mix=0.7, tone=0.0):
    return {"modEnable": 1, "modType": "Phaser", "modRate": rate, "modDepth": depth,
            "modFeedback": feedback, "modMix": mix, "modTone": tone}


def delay(time, feedback, mix):
    return {"delayEnable": 1, "delayTime": time, "delayFeedback": feedback, "delayMix": mix}


def grit(warm=0.0, tube=0.0, crush=0.0):
    return {"gritEnable": 1, "gritWarm": warm, "gritTube": tube, "gritCrush": crush}


def reverb(mode, size, decay, mix, width=0.8, predelay=0, shimmer=0.5, duck=0.5, gate=150):
    return {"reverbEnable": 1, "reverbMode": mode, "reverbSize": size, "reverbDecay": decay,
            "reverbMix": mix, "reverbWidth": width, "reverbPreDelay": predelay,
            "reverbShimmer": shimmer, "reverbDuck": duck, "reverbGate": gate}


def eq_low(cut=20, freq=120, gain=0.0, q=0.707):
    return {"eqLowEnable": 1, "eqHpFreq": cut, "eqLowFreq": freq, "eqLowGain": gain, "eqLowQ": q}


def eq_mid(freq, gain, q=0.7):
    return {"eqMidEnable": 1, "eqMidFreq": freq, "eqMidGain": gain, "eqMidQ": q}


def eq_mid2(freq, gain, q=0.7):
    return {"eqMid2Enable": 1, "eqMid2Freq": freq, "eqMid2Gain": gain, "eqMid2Q": q}


def eq_high(freq=8000, gain=0.0, q=0.707, cut=20000):
    return {"eqHighEnable": 1, "eqHighFreq": freq, "eqHighGain": gain, "eqHighQ": q,
            "eqLpFreq": cut}


def arp(mode, rhythm="Straight", rate="1/16", chord="Single Note", octaves=1, gate=50):
    """An arpeggio that stops when the keys are released (latch off), so it plays along."""
    return {"arpEnable": 1, "arpLatch": 0, "arpMode": mode, "arpRhythm": rhythm,
            "arpRate": rate, "arpChord": chord, "arpOctaves": octaves, "arpGate": gate}


def mono(slide=0, bend=2):
    return {"mono": 1, "slide": slide, "pitchBendRange": bend}


def level(volume, output=0.8):
    """The preset's level trim. The volumes were matched by rendering every preset, so that a
    held chord or a played line sits near -14 dBFS RMS (loudest 400 ms; arpeggios 2 dB and
    plucks and drums 1 dB lower, their notes being short)."""
    return {"volume": volume, "outputVolume": output}


def preset_id(name):
    """A stable id for a preset: 8 hex digits from its first released name."""
    return hashlib.sha1(("morvala/" + name).encode("utf-8")).hexdigest()[:8]


def preset(name, description, *sections, pid=None):
    parameters = dict(BASE)
    named = {}
    for section in sections:
        for key, value in section.items():
            if key in named and named[key] != value:
                raise ValueError(f"{name}: {key} set twice ({named[key]!r} and {value!r})")
            named[key] = value
    parameters.update(named)
    tremolo_of = parameters.pop("_tremolo", None)
    if tremolo_of:
        n, fraction = tremolo_of
        parameters[f"lfo{n}Depth"] = round(min(1.0, 2 * fraction * parameters["volume"]), 2)
    return {"id": pid or preset_id(name), "name": name, "description": description,
            "parameters": parameters}
