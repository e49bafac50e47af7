#pragma once

#include "dsp/SharedDisplayRecord.h"

// The strobe view's window on the owner voice's scope ring: one period of the playing note,
// ending at the latest rising zero crossing, so the picture stands still while the note plays.
namespace StrobeWindow
{
constexpr int kShortestPeriod = 8;
constexpr int kLongestPeriod = 4096;
// The newest samples may still be being written: they are never shown.
constexpr int kGuardSamples = 64;

// The period in samples of a note of `fundamental` Hz.
int period (double fundamental, double sampleRate);

struct Window
{
    bool valid = false;
    int start = 0;  // sample count, like writeIndex: mask it to read the ring
    int period = 0;
    float peak = 0.0f;
};

// Invalid when no note sounds, the rate is unknown, fewer than two periods plus the guard have
// been written, or the window is silent. The whole window always lies within the last
// scopeSize samples, so none of it has been overwritten by newer ones.
Window find (const SharedDisplayRecord& record);

// The ring read at a fractional sample count, linearly interpolated.
float sampleAt (const SharedDisplayRecord& record, double position);
} // namespace StrobeWindow
