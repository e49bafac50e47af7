#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// The waves of the Shared-mode LFOs at the samples of the block being rendered, one record per
// processor for all its voices. Every voice plays the same wave at the same clock position, so the
// first voice to reach a sample works the wave out and the others read it back.
//
// Each LFO has one table, held for one key: the clock of the block and the wave settings. A voice
// asks for the table once a block (claim); only a voice whose LFO has the table's settings reads
// it, so a value is never taken for other settings or another block. Written and read on the
// audio thread only.
struct SharedLfoWaves
{
    static constexpr int kNumLfos = 4;
    static constexpr int kSamples = 1024; // samples of a block beyond this are worked out by each voice

    struct Key
    {
        double clockPhase = std::numeric_limits<double>::quiet_NaN(); // never equal: no block yet
        double clockIncrement = 0.0;
        double startPhase = 0.0;
        int wave = -1;
        uint32_t seed = 0;

        bool sameClock (const Key& other) const noexcept
        {
            return clockPhase == other.clockPhase && clockIncrement == other.clockIncrement;
        }
        bool operator== (const Key& other) const noexcept
        {
            return sameClock (other) && startPhase == other.startPhase && wave == other.wave && seed == other.seed;
        }
    };

    struct Table
    {
        Key key;
        uint32_t generation = 0;        // how many keys the table has held
        uint32_t filledIn[kSamples] {}; // the generation each value was worked out in
        float values[kSamples] {};
    };

    // The table a voice's LFO reads this block, or none when another voice already holds it for
    // other settings on the same clock.
    Table* claim (int lfo, const Key& key) noexcept
    {
        auto& table = tables[lfo];
        if (table.key == key)
            return &table;
        if (table.key.sameClock (key))
            return nullptr;
        table.key = key;
        if (++table.generation == 0) // after four billion keys, forget every value at once
        {
            std::fill (std::begin (table.filledIn), std::end (table.filledIn), 0u);
            table.generation = 1;
        }
        return &table;
    }

    Table tables[kNumLfos];
};
