#!/usr/bin/env python3
"""Writes resources/synth_presets_system.json, the system preset bank embedded in the plug-in.

The two seed presets (INIT - Default and BASS - Bumblebee) come from make_seed_bank.py, which
also holds the parameter table and the value checks; every category has its own module here.
Besides the values, this checks the shape of the bank: the categories in order with their
counts, the names "CATEGORY - Name", and the presets that the code loads by id at their indices.

Run from anywhere:  python3 tools/presets/make_system_bank.py [--draft] [output.json]
Standard library only.
"""

import sys
from pathlib import Path

sys.dont_write_bytecode = True  # leave no cache folders beside the sources
sys.path.insert(0, str(Path(__file__).resolve().parent))

import make_seed_bank  # noqa: E402
import bank_arp  # noqa: E402
import bank_bass  # noqa: E402
import bank_bell  # noqa: E402
import bank_brass  # noqa: E402
import bank_drone  # noqa: E402
import bank_fx  # noqa: E402
import bank_keys  # noqa: E402
import bank_lead  # noqa: E402
import bank_organ  # noqa: E402
import bank_pad  # noqa: E402
import bank_perc  # noqa: E402
import bank_pluck  # noqa: E402

CATEGORIES = [("INIT", 1), ("BASS", 27), ("PAD", 18), ("ARP", 18), ("LEAD", 17), ("PLUCK", 14),
              ("FX", 7), ("BELL", 5), ("KEYS", 4), ("BRASS", 4), ("DRONE", 4), ("PERC", 4),
              ("ORGAN", 2)]

# Presets the code loads by id: the processor's start-up sound and the screenshot run's pad.
PINNED = [(1, "3fae9aea", "BASS - Bumblebee"), (45, "1b8bec0d", "PAD - Fire and Ice")]


def collect():
    init, bumblebee = make_seed_bank.PRESETS
    return ([init, bumblebee] + bank_bass.PRESETS + bank_pad.PRESETS + bank_arp.PRESETS
            + bank_lead.PRESETS + bank_pluck.PRESETS + bank_fx.PRESETS + bank_bell.PRESETS
            + bank_keys.PRESETS + bank_brass.PRESETS + bank_drone.PRESETS + bank_perc.PRESETS
            + bank_organ.PRESETS)


def check_shape(presets):
    expected = [category for category, count in CATEGORIES for _ in range(count)]
    found = [p["name"].split(" - ", 1)[0] for p in presets]
    if found != expected:
        for category, count in CATEGORIES:
            have = found.count(category)
            if have != count:
                print(f"  {category}: {have} presets, wants {count}", file=sys.stderr)
        raise ValueError("the categories are not in order with their counts")
    for p in presets:
        category, _, title = p["name"].partition(" - ")
        if not title or title != title.strip() or category != category.upper():
            raise ValueError(f"{p['name']!r} is not 'CATEGORY - Name'")
        description = p["description"]
        if not description or "\n" in description or len(description) > 90:
            raise ValueError(f"{p['name']}: the description must be one short line")
    for index, pid, name in PINNED:
        if presets[index]["id"] != pid or presets[index]["name"] != name:
            raise ValueError(f"index {index} must be {name} ({pid})")
    for p in presets:
        # The parameter defaults leave the arpeggiator on and latched: every preset says what
        # it wants, and only the arpeggios play one, stopping with the keys.
        arpeggio = p["name"].startswith("ARP - ")
        values = p["parameters"]
        if values.get("arpEnable") != int(arpeggio) or values.get("arpLatch") != 0:
            state = "on" if arpeggio else "off"
            raise ValueError(f"{p['name']}: the arpeggiator must be {state}, unlatched")


def main():
    args = sys.argv[1:]
    # A draft (a bank still being voiced) skips the shape checks but not the value checks.
    draft = "--draft" in args
    args = [a for a in args if a != "--draft"]
    presets = collect()
    if not draft:
        check_shape(presets)
    bank = make_seed_bank.build_bank(presets)
    out = make_seed_bank.write_bank(bank, args[0] if args else None)
    print(f"wrote {len(presets)} presets to {out}")


if __name__ == "__main__":
    main()
