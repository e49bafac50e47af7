/*
 * Plays a list of notes through a processor block by block and measures how far two renders lie
 * apart. play takes the rate and block size from the processor, so that has to be prepared first.
 * The renders then go to audiblyDiffers, which compares samples if two renders of the same
 * settings are equal, and otherwise windows of level and zero crossings.
 */
#include "support/Performance.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace performance
{
std::vector<float> play (SynthAudioProcessor& processor, const Score& score)
{
    const double sampleRate = processor.getSampleRate();
    // At least 1, since the render loop advances by this amount and would not end with 0.
    const int blockSize = std::max (1, processor.getBlockSize());
    const int total = (int) std::lround (score.seconds * sampleRate);

    // The reset lands in the first block; a voice that was still sounding would crossfade into
    // the next note, so that block and one more pass in silence before the score begins.
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    processor.panic();
    for (int settle = 0; settle < 2; ++settle)
        processor.processBlock (block, midi);
    // Set after the settling blocks, so nothing they do to the phases reaches the score.
    for (int k = 0; k < 4; ++k)
        processor.sharedLfoClock.phase[k] = 0.0;

    std::vector<float> left;
    left.reserve ((size_t) total);
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        midi.clear();
        // Added before the notes, so a note at sample 0 already starts with this bend.
        if (start == 0)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, score.pitchWheel), 0);
        for (const auto& e : score.events)
        {
            const int at = (int) std::lround (e.seconds * sampleRate);
            // The half-open range puts an event in one block only: at 48 kHz with blocks of 256,
            // an event at 0.01 s is sample 480 and lands in the block from 256 at offset 224.
            // Events at or past the score's end are not sent.
            if (at >= start && at < start + n)
                midi.addEvent (e.on ? juce::MidiMessage::noteOn (1, e.note, score.velocity)
                                    : juce::MidiMessage::noteOff (1, e.note),
                               at - start);
        }
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
        view.clear();
        processor.processBlock (view, midi);
        left.insert (left.end(), view.getReadPointer (0), view.getReadPointer (0) + n);
    }
    return left;
}

// Both sums cover the same samples, so their count cancels out. Samples past the shorter render
// are ignored, and the floor keeps a silent reference from dividing by zero.
double relativeDifference (const std::vector<float>& reference, const std::vector<float>& other)
{
    const size_t n = std::min (reference.size(), other.size());
    double difference = 0.0, level = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double d = (double) other[i] - reference[i];
        difference += d * d;
        level += (double) reference[i] * reference[i];
    }
    return std::sqrt (difference / std::max (level, 1.0e-20));
}

namespace
{
struct Window
{
    double level;
    double crossings;
};

std::vector<Window> windows (const std::vector<float>& x, double sampleRate)
{
    const size_t length = (size_t) (0.04 * sampleRate);
    std::vector<Window> out;
    for (size_t start = 0; start + length <= x.size(); start += length)
    {
        double sum = 0.0;
        int crossings = 0;
        for (size_t i = start; i < start + length; ++i)
        {
            sum += (double) x[i] * x[i];
            // Only pairs inside the window count, and zero is taken as positive.
            if (i > start && (x[i - 1] < 0.0f) != (x[i] < 0.0f))
                ++crossings;
        }
        out.push_back ({ std::sqrt (sum / (double) length), (double) crossings });
    }
    return out;
}

// Lies between 0 and 1. The floor damps small values: 1 against 3 crossings with a floor of 10
// gives 0.2, not 0.5.
double relativeChange (double a, double b, double floor)
{
    return std::abs (a - b) / std::max (std::abs (a) + std::abs (b), floor);
}
} // namespace

double perceivedDistance (const std::vector<float>& a, const std::vector<float>& b, double sampleRate)
{
    const auto wa = windows (a, sampleRate);
    const auto wb = windows (b, sampleRate);
    double peakLevel = 0.0;
    for (const auto& w : wa)
        peakLevel = std::max (peakLevel, w.level);

    // Windows far below the loudest one are judged against it, so silence does not count as change.
    const double levelFloor = 0.05 * peakLevel + 1.0e-9;
    double distance = 0.0;
    for (size_t i = 0; i < std::min (wa.size(), wb.size()); ++i)
    {
        distance = std::max (distance, relativeChange (wa[i].level, wb[i].level, levelFloor));
        if (wa[i].level > levelFloor && wb[i].level > levelFloor)
            distance = std::max (distance, relativeChange (wa[i].crossings, wb[i].crossings, 10.0));
    }
    return distance;
}

// The repeat's own distance sets the allowance: if noise puts it at 0.15, the change has to exceed
// 0.4.
bool audiblyDiffers (const std::vector<float>& reference, const std::vector<float>& again,
                     const std::vector<float>& changed, double sampleRate)
{
    if (reference == again)
        return relativeDifference (reference, changed) > 0.01;

    return perceivedDistance (reference, changed, sampleRate)
           > 0.1 + 2.0 * perceivedDistance (reference, again, sampleRate);
}
} // namespace performance
