#!/usr/bin/env python3
"""The parameter table, the value checks and the two seed presets of the system preset bank.

make_system_bank.py builds the whole bank on top of this module; running this file runs it.

Every preset starts from the parameter defaults and overrides what makes its sound. Each
preset names every parameter in parameter units (a float's value, an int's value, a bool as
0 or 1, a choice or a modulation target as its index). Values are checked against the
parameter ranges and steps while the file is written, so a typo fails here rather than being
clamped silently when the preset loads.

Standard library only.
"""

import json
import math
import sys
from pathlib import Path

OSC_TABLES = ["Original", "Classic", "Hollow", "Metal", "Soft", "Grain", "Reed", "Glass",
              "Pulse", "Sync", "Triangle", "Vowels", "Wavefold"]
FILTER_TYPES = ["6 dB Lowpass", "12 dB Lowpass", "24 dB Lowpass", "36 dB Lowpass", "Bandpass",
                "Highpass", "Notch", "Comb", "Ladder 12 dB", "Ladder 24 dB", "Diode 18 dB",
                "TPT 12 dB"]
SATURATIONS = ["Warm", "Tube", "Hard", "Fold", "Rectify", "Crush"]
ROUTINGS = ["Filter 1 only", "Filter 2 only", "Parallel", "Serial", "Off"]
MOD_TYPES = ["Chorus", "Flanger", "Phaser"]
DELAY_DIVISIONS = ["1/16", "1/16.", "1/16T", "1/8", "1/8.", "1/8T", "1/4", "1/4.", "1/4T",
                   "1/2", "1/2.", "1/1"]
REVERB_MODES = ["Hall", "Room", "Plate", "Bright", "Shimmer", "Ducked", "Gated"]
ARP_CHORDS = ["Single Note", "Octave", "Power", "Minor", "Major", "7th", "Sus4", "Open",
              "Bass & Minor", "Bass & Major"]
ARP_MODES = ["Off", "Up", "Down", "Up/Down", "Down/Up", "Random", "Chord", "Outside In",
             "Inside Out", "Double Up", "Double Down", "Bass Alternate", "Top Alternate"]
ARP_RHYTHMS = ["Straight", "Offbeat Accents", "Tresillo Accents", "Syncopated Accents", "Swing",
               "Swing with Rests", "Two Hits", "Cinquillo", "Late Hit", "Charleston",
               "Galloping", "3 Steps", "5 Steps", "6 Steps", "7 Steps"]
ARP_RATES = ["1/1", "1/2", "1/4", "1/8", "1/16", "1/32"]
LFO_RATES = ["1/16", "1/8", "1/4", "1/3", "1/2", "3/4", "1/1", "3/2", "2/1", "3/1", "4/1",
             "6/1", "8/1", "12/1", "16/1"]
LFO_WAVES = ["Sine", "Triangle", "Ramp Up", "Ramp Down", "Square", "Sample & Hold",
             "Random Ramp", "Drift", "Smooth Random", "Impulse"]
LFO_MODES = ["Shared", "Retrigger", "One Shot", "Fade 1x", "Fade 2x", "Fade 4x", "Fade 8x",
             "Rise 4x"]
PHASES = ["0", "90", "180", "270"]
SYNC = ["Free", "Sync"]
MOD_TARGETS = [
    "Off", "Osc 1 - Position", "Osc 1 - Coarse", "Osc 1 - Fine", "Osc 1 - Fat", "Osc 1 - Mix",
    "Osc 2 - Position", "Osc 2 - Coarse", "Osc 2 - Fine", "Osc 2 - Fat", "Osc 2 - Mix",
    "Osc 3 - Position", "Osc 3 - Coarse", "Osc 3 - Fine", "Osc 3 - Fat", "Osc 3 - Mix",
    "Noise Osc - Type", "Noise Osc - Filter", "Noise Osc - Attack", "Noise Osc - Decay",
    "Noise Osc - Mix", "Amp - Attack", "Amp - Decay", "Amp - Sustain", "Amp - Release",
    "Analog - Drift", "Analog - Phase", "Analog - Unison", "Global - Octave", "Global - Volume",
    "Filter 1 - Type", "Filter 1 - Cutoff", "Filter 1 - Resonance", "Filter 1 - Feedback",
    "Filter 1 - Drive", "Filter 1 - Saturation", "Filter 1 - Env Mod", "Filter 1 - Attack",
    "Filter 1 - Decay", "Filter 1 - Sustain", "Filter 1 - Release", "Filter 2 - Type",
    "Filter 2 - Cutoff", "Filter 2 - Resonance", "Filter 2 - Feedback", "Filter 2 - Drive",
    "Filter 2 - Saturation", "Filter 2 - Env Mod", "Filter 2 - Attack", "Filter 2 - Decay",
    "Filter 2 - Sustain", "Filter 2 - Release", "Filters - Mix", "FX - Mod Rate",
    "FX - Mod Depth", "FX - Mod Feedback", "FX - Mod Mix", "FX - Mod Tone", "FX - Mod Delay",
    "FX - Delay Feedback", "FX - Delay Mix", "FX - Grit Warm", "FX - Grit Tube",
    "FX - Grit Crush", "FX - Reverb Size", "FX - Reverb Decay", "FX - Reverb Width",
    "FX - Reverb Mix", "FX - Reverb Pre Delay", "FX - Reverb Amount", "FX - Reverb Ducking",
    "FX - Reverb Hold", "EQ - Low Cut", "EQ - Low Frequency", "EQ - Low Gain", "EQ - Low Q",
    "EQ - Mid 1 Frequency", "EQ - Mid 1 Gain", "EQ - Mid 1 Q", "EQ - Mid 2 Frequency",
    "EQ - Mid 2 Gain", "EQ - Mid 2 Q", "EQ - High Frequency", "EQ - High Gain", "EQ - High Q",
    "EQ - High Cut",
]


class Float:
    def __init__(self, start, end, step, default):
        self.start, self.end, self.step, self.default = start, end, step, default

    def encode(self, pid, value):
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise ValueError(f"{pid}: {value!r} is not a number")
        if not self.start <= value <= self.end:
            raise ValueError(f"{pid}: {value} outside {self.start}..{self.end}")
        if self.step > 0:
            steps = (value - self.start) / self.step
            if abs(steps - round(steps)) > 1e-6:
                raise ValueError(f"{pid}: {value} is not on the {self.step} grid")
            # Written with as many decimals as the step has, so 0.1 + 0.2 noise never lands in the file.
            decimals = max(0, -int(math.floor(math.log10(self.step) + 1e-9)))
            value = round(self.start + round(steps) * self.step, decimals)
        return int(value) if float(value).is_integer() else value


class Int:
    def __init__(self, start, end, default):
        self.start, self.end, self.default = start, end, default

    def encode(self, pid, value):
        if isinstance(value, bool) or not isinstance(value, int):
            raise ValueError(f"{pid}: {value!r} is not an integer")
        if not self.start <= value <= self.end:
            raise ValueError(f"{pid}: {value} outside {self.start}..{self.end}")
        return value


class Bool:
    def __init__(self, default):
        self.default = default

    def encode(self, pid, value):
        if value not in (True, False, 0, 1):
            raise ValueError(f"{pid}: {value!r} is not a switch value")
        return int(bool(value))


class Choice:
    """A choice stored as its index; a preset may name the item by its text instead."""

    def __init__(self, items, default):
        self.items, self.default = items, default

    def encode(self, pid, value):
        if isinstance(value, str):
            if value not in self.items:
                raise ValueError(f"{pid}: {value!r} is not one of its choices")
            return self.items.index(value)
        if isinstance(value, bool) or not isinstance(value, int):
            raise ValueError(f"{pid}: {value!r} is not a choice index")
        if not 0 <= value < len(self.items):
            raise ValueError(f"{pid}: index {value} outside 0..{len(self.items) - 1}")
        return value


# Every parameter in the order the host lists them, with its range and default.
PARAMETERS = [
    ("osc1Table", Choice(OSC_TABLES, 0)),
    ("osc1Wave", Float(0, 1, 0.01, 0.5)),
    ("osc1Unison", Float(0, 1, 0.01, 0)),
    ("osc1Coarse", Int(-24, 24, 0)),
    ("osc1Fine", Float(-100, 100, 1, 0)),
    ("osc1Mix", Float(0, 1, 0.01, 0.7)),
    ("osc2Table", Choice(OSC_TABLES, 0)),
    ("osc2Wave", Float(0, 1, 0.01, 0.5)),
    ("osc2Unison", Float(0, 1, 0.01, 0)),
    ("osc2Coarse", Int(-24, 24, 0)),
    ("osc2Fine", Float(-100, 100, 1, 0)),
    ("osc2Mix", Float(0, 1, 0.01, 0.7)),
    ("osc3Table", Choice(OSC_TABLES, 0)),
    ("osc3Wave", Float(0, 1, 0.01, 0.5)),
    ("osc3Unison", Float(0, 1, 0.01, 0)),
    ("osc3Coarse", Int(-24, 24, -12)),
    ("osc3Fine", Float(-100, 100, 1, 0)),
    ("osc3Mix", Float(0, 1, 0.01, 0.7)),
    ("noiseType", Float(0, 1, 0.01, 0)),
    ("noiseHighpass", Float(0, 1, 0.01, 0)),
    ("noiseAttack", Float(0, 2, 0.01, 0)),
    ("noiseDecay", Float(0, 2, 0.01, 2)),
    ("noiseMix", Float(0, 1, 0.01, 0)),
    ("drift", Float(0, 1, 0.01, 0)),
    ("phaseRandom", Float(0, 1, 0.01, 0)),
    ("unison", Float(0, 1, 0.01, 0)),
    ("mono", Bool(False)),
    ("volume", Float(0, 1, 0.01, 0.5)),
    ("filterRouting", Choice(ROUTINGS, 0)),
    ("filterMix", Float(0, 1, 0.01, 0.5)),
    ("f1Type", Choice(FILTER_TYPES, 1)),
    ("f1Cutoff", Float(20, 20000, 1, 1000)),
    ("f1Resonance", Float(0, 1.5, 0.01, 0.7)),
    ("f1Feedback", Float(0, 1, 0.01, 0)),
    ("drive", Float(0, 1, 0.01, 0)),
    ("f1Saturation", Choice(SATURATIONS, 0)),
    ("f1EnvMod", Float(0, 1, 0.01, 0.5)),
    ("f1Accent", Float(0, 1, 0.01, 0.5)),
    ("f1Attack", Float(0, 2, 0.001, 0.003)),
    ("f1Decay", Float(0.001, 5, 0.001, 0.3)),
    ("f1Sustain", Float(0, 1, 0.01, 0)),
    ("f1Release", Float(0, 5, 0.001, 0.1)),
    ("f2Type", Choice(FILTER_TYPES, 7)),
    ("f2Cutoff", Float(20, 20000, 1, 1000)),
    ("f2Resonance", Float(0, 1.5, 0.01, 0.7)),
    ("f2Feedback", Float(0, 1, 0.01, 0)),
    ("f2Drive", Float(0, 1, 0.01, 0)),
    ("f2Saturation", Choice(SATURATIONS, 0)),
    ("f2EnvMod", Float(0, 1, 0.01, 0.5)),
    ("f2Attack", Float(0, 2, 0.001, 0.003)),
    ("f2Decay", Float(0.001, 5, 0.001, 0.3)),
    ("f2Sustain", Float(0, 1, 0.01, 0)),
    ("f2Release", Float(0, 5, 0.001, 0.1)),
    ("lfo1Phase", Choice(PHASES, 0)),
    ("lfo1Mode", Choice(LFO_MODES, 0)),
    ("lfo1Sync", Choice(SYNC, 1)),
    ("lfo1Speed", Float(0.05, 10, 0.001, 2)),
    ("lfo1Rate", Choice(LFO_RATES, 6)),
    ("lfo1Wave", Choice(LFO_WAVES, 0)),
    ("lfo1Depth", Float(-1, 1, 0.01, 0)),
    ("lfo1Target", Choice(MOD_TARGETS, 0)),
    ("lfo1Enable", Bool(True)),
    ("lfo2Phase", Choice(PHASES, 0)),
    ("lfo2Mode", Choice(LFO_MODES, 0)),
    ("lfo2Sync", Choice(SYNC, 1)),
    ("lfo2Speed", Float(0.05, 10, 0.001, 2)),
    ("lfo2Rate", Choice(LFO_RATES, 6)),
    ("lfo2Wave", Choice(LFO_WAVES, 0)),
    ("lfo2Depth", Float(-1, 1, 0.01, 0)),
    ("lfo2Target", Choice(MOD_TARGETS, 0)),
    ("lfo2Enable", Bool(True)),
    ("lfo3Speed", Float(0.05, 10, 0.001, 2)),
    ("lfo3Wave", Choice(LFO_WAVES, 0)),
    ("lfo3Depth", Float(-1, 1, 0.01, 0)),
    ("lfo3Target", Choice(MOD_TARGETS, 0)),
    ("lfo4Speed", Float(0.05, 10, 0.001, 2)),
    ("lfo4Wave", Choice(LFO_WAVES, 0)),
    ("lfo4Depth", Float(-1, 1, 0.01, 0)),
    ("lfo4Target", Choice(MOD_TARGETS, 0)),
    ("ampAttack", Float(0, 2, 0.001, 0.003)),
    ("ampDecay", Float(0.001, 5, 0.001, 0.3)),
    ("ampSustain", Float(0, 1, 0.01, 0)),
    ("ampRelease", Float(0, 5, 0.001, 0.1)),
    ("modEnv1Attack", Float(0, 2, 0.001, 0.01)),
    ("modEnv1Decay", Float(0, 2, 0.001, 0.3)),
    ("modEnv1Sustain", Float(0, 1, 0.01, 0.5)),
    ("modEnv1Release", Float(0, 2, 0.001, 0.3)),
    ("modEnv1Depth", Float(-1, 1, 0.01, 0)),
    ("modEnv1Target", Choice(MOD_TARGETS, 0)),
    ("modEnv1Enable", Bool(True)),
    ("modEnv2Attack", Float(0, 2, 0.001, 0.01)),
    ("modEnv2Decay", Float(0, 2, 0.001, 0.3)),
    ("modEnv2Sustain", Float(0, 1, 0.01, 0.5)),
    ("modEnv2Release", Float(0, 2, 0.001, 0.3)),
    ("modEnv2Depth", Float(-1, 1, 0.01, 0)),
    ("modEnv2Target", Choice(MOD_TARGETS, 0)),
    ("modEnv2Enable", Bool(True)),
    ("modEnv3Attack", Float(0, 2, 0.001, 0.01)),
    ("modEnv3Release", Float(0, 2, 0.001, 0.3)),
    ("modEnv3Depth", Float(-1, 1, 0.01, 0)),
    ("modEnv3Target", Choice(MOD_TARGETS, 0)),
    ("modEnv4Attack", Float(0, 2, 0.001, 0.01)),
    ("modEnv4Release", Float(0, 2, 0.001, 0.3)),
    ("modEnv4Depth", Float(-1, 1, 0.01, 0)),
    ("modEnv4Target", Choice(MOD_TARGETS, 0)),
    ("modEnable", Bool(False)),
    ("modType", Choice(MOD_TYPES, 0)),
    ("modRate", Float(0, 1, 0.01, 0.4)),
    ("modDepth", Float(0, 1, 0.01, 0.6)),
    ("modFeedback", Float(0, 0.95, 0.01, 0)),
    ("modDelay", Float(0, 1, 0.01, 0.28)),
    ("modTone", Float(-1, 1, 0, 0)),
    ("modMix", Float(0, 1, 0.01, 0.8)),
    ("delayEnable", Bool(False)),
    ("delayTime", Choice(DELAY_DIVISIONS, 1)),
    ("delayFeedback", Float(0, 0.95, 0.01, 0.3)),
    ("delayMix", Float(0, 1, 0.01, 0)),
    ("gritEnable", Bool(False)),
    ("gritWarm", Float(0, 1, 0.01, 0)),
    ("gritTube", Float(0, 1, 0.01, 0)),
    ("gritCrush", Float(0, 1, 0.01, 0)),
    ("reverbEnable", Bool(False)),
    ("reverbMode", Choice(REVERB_MODES, 0)),
    ("reverbSize", Float(0, 1, 0.01, 0.5)),
    ("reverbDecay", Float(0, 1, 0.01, 0.5)),
    ("reverbPreDelay", Float(0, 200, 1, 0)),
    ("reverbWidth", Float(0, 1, 0.01, 0)),
    ("reverbShimmer", Float(0, 1, 0.01, 0.5)),
    ("reverbDuck", Float(0, 1, 0.01, 0.5)),
    ("reverbGate", Float(20, 500, 1, 150)),
    ("reverbMix", Float(0, 1, 0.01, 0.1)),
    ("outputVolume", Float(0, 1, 0.01, 0.8)),
    ("eqLowEnable", Bool(False)),
    ("eqHpFreq", Float(20, 1000, 1, 20)),
    ("eqLowFreq", Float(40, 500, 1, 120)),
    ("eqLowGain", Float(-15, 15, 0.1, 0)),
    ("eqLowQ", Float(0.3, 2, 0.001, 0.707)),
    ("eqMidEnable", Bool(False)),
    ("eqMidFreq", Float(200, 8000, 1, 1000)),
    ("eqMidGain", Float(-15, 15, 0.1, 0)),
    ("eqMidQ", Float(0.3, 6, 0.01, 0.7)),
    ("eqMid2Enable", Bool(False)),
    ("eqMid2Freq", Float(200, 8000, 1, 3000)),
    ("eqMid2Gain", Float(-15, 15, 0.1, 0)),
    ("eqMid2Q", Float(0.3, 6, 0.01, 0.7)),
    ("eqHighEnable", Bool(False)),
    ("eqHighFreq", Float(1000, 18000, 1, 8000)),
    ("eqHighGain", Float(-15, 15, 0.1, 0)),
    ("eqHighQ", Float(0.3, 2, 0.001, 0.707)),
    ("eqLpFreq", Float(1000, 20000, 1, 20000)),
    ("globalOctave", Int(-2, 2, 0)),
    ("pitchBendRange", Int(0, 24, 2)),
    ("slide", Float(0, 2000, 1, 0)),
    ("arpEnable", Bool(True)),
    ("arpChord", Choice(ARP_CHORDS, 8)),
    ("arpMode", Choice(ARP_MODES, 1)),
    ("arpRhythm", Choice(ARP_RHYTHMS, 0)),
    ("arpRate", Choice(ARP_RATES, 4)),
    ("arpOctaves", Int(1, 5, 1)),
    ("arpGate", Float(1, 100, 1, 50)),
    ("arpLatch", Bool(True)),
]

# The defaults leave the arpeggiator latched on and the amp envelope without sustain, which
# suits the factory sounds but not a starting point: every sound that is not an arpeggio
# switches the arpeggiator off.
ARP_OFF = {"arpEnable": 0, "arpLatch": 0}

PRESETS = [
    {
        # A plain held saw through an open low-pass: nothing moves, nothing colours the sound.
        "id": "5e1d0c4a",
        "name": "INIT - Default",
        "description": "A single plain saw with an open filter: the starting point for a new sound.",
        "parameters": {
            **ARP_OFF,
            "osc1Table": "Classic", "osc1Wave": 0.5, "osc1Mix": 0.7,
            "osc2Mix": 0, "osc3Mix": 0, "volume": 0.31,
            "f1Type": "12 dB Lowpass", "f1Cutoff": 20000, "f1Resonance": 0,
            "f1EnvMod": 0, "f1Accent": 0,
            "ampAttack": 0.003, "ampDecay": 0.3, "ampSustain": 1, "ampRelease": 0.1,
        },
    },
    {
        # Saw and a slightly detuned pulse over a sine sub, into a driven 24 dB ladder whose short
        # envelope gives the buzzing snap; mono with a short glide for legato runs.
        "id": "3fae9aea",
        "name": "BASS - Bumblebee",
        "description": "Punchy mono bass: buzzing ladder snap over a solid sub, short glide.",
        "parameters": {
            **ARP_OFF,
            "osc1Table": "Classic", "osc1Wave": 0.5, "osc1Mix": 0.75,
            "osc2Table": "Pulse", "osc2Wave": 0.35, "osc2Fine": 7, "osc2Mix": 0.45,
            "osc3Table": "Soft", "osc3Wave": 0.1, "osc3Coarse": -12, "osc3Mix": 0.6,
            "drift": 0.08, "phaseRandom": 0, "mono": 1, "volume": 0.21,
            "filterRouting": "Filter 1 only",
            "f1Type": "Ladder 24 dB", "f1Cutoff": 380, "f1Resonance": 0.45,
            "drive": 0.35, "f1Saturation": "Tube",
            "f1EnvMod": 0.62, "f1Accent": 0.6,
            "f1Attack": 0.001, "f1Decay": 0.22, "f1Sustain": 0.12, "f1Release": 0.08,
            "ampAttack": 0.001, "ampDecay": 0.4, "ampSustain": 0.78, "ampRelease": 0.07,
            # A quick brightening of the saw at each note start adds to the click of the filter.
            "modEnv1Attack": 0.001, "modEnv1Decay": 0.12, "modEnv1Sustain": 0,
            "modEnv1Release": 0.05, "modEnv1Depth": 0.3, "modEnv1Target": "Osc 1 - Position",
            "gritEnable": 1, "gritWarm": 0.25,
            "eqLowEnable": 1, "eqHpFreq": 30, "eqLowFreq": 90, "eqLowGain": 2, "eqLowQ": 0.707,
            "slide": 45,
        },
    },
]


def build_preset(spec):
    layout = dict(PARAMETERS)
    unknown = set(spec["parameters"]) - set(layout)
    if unknown:
        raise ValueError(f"{spec['name']}: unknown parameters {sorted(unknown)}")
    values = {}
    for pid, kind in PARAMETERS:
        value = spec["parameters"].get(pid, kind.default)
        try:
            values[pid] = kind.encode(pid, value)
        except ValueError as error:
            raise ValueError(f"{spec['name']}: {error}") from None
    return {"id": spec["id"], "name": spec["name"], "description": spec["description"],
            "version": 2, "parameters": values}


def build_bank(presets=PRESETS):
    if len(PARAMETERS) != 161 or len({pid for pid, _ in PARAMETERS}) != 161:
        raise ValueError("the parameter table must list 161 distinct parameters")
    ids = [p["id"] for p in presets]
    for pid in ids:
        if len(pid) != 8 or any(c not in "0123456789abcdef" for c in pid):
            raise ValueError(f"preset id {pid!r} is not 8 lowercase hex digits")
    if len(set(ids)) != len(ids):
        raise ValueError("preset ids repeat")
    names = [p["name"] for p in presets]
    if len(set(names)) != len(names):
        raise ValueError("preset names repeat")
    return {"presets": [build_preset(p) for p in presets]}


def write_bank(bank, out=None):
    out = Path(out) if out else \
        Path(__file__).resolve().parents[2] / "resources" / "synth_presets_system.json"
    text = json.dumps(bank, indent=2, ensure_ascii=False) + "\n"
    out.write_text(text, encoding="utf-8")
    return out


if __name__ == "__main__":
    # The seed presets alone are no longer a bank worth embedding: write the whole one.
    sys.dont_write_bytecode = True
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    import make_system_bank
    make_system_bank.main()
