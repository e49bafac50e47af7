// The lock-free hand-over of output samples to the display.
#include "processor/OutputSpectrumTap.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
juce::AudioBuffer<float> ramp (int channels, int numSamples)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    // Each sample tells its channel and position: sample 10 is 10 on channel 0 and 100010 on
    // channel 1. Whole numbers of this size are exact in a float, so the tests can compare with
    // equality.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (float) (ch * 100000 + i));
    return buffer;
}

TEST (SpectrumTap, DisabledTapReceivesNothing)
{
    auto tap = std::make_unique<OutputSpectrumTap>();
    tap->push (ramp (2, 512));
    EXPECT_EQ (tap->fifo.getNumReady(), 0);
}

TEST (SpectrumTap, StereoRowsTakeTheirChannelsAndMonoFillsBoth)
{
    auto tap = std::make_unique<OutputSpectrumTap>();
    tap->enabled = true;
    tap->push (ramp (2, 100));
    tap->push (ramp (1, 50));
    ASSERT_EQ (tap->fifo.getNumReady(), 150);
    EXPECT_EQ (tap->samples[0][10], 10.0f);
    EXPECT_EQ (tap->samples[1][10], 100010.0f);
    // The stereo push filled slots 0 to 99, so slot 120 holds sample 20 of the mono push, and both
    // rows must show it.
    EXPECT_EQ (tap->samples[0][120], 20.0f);
    EXPECT_EQ (tap->samples[1][120], 20.0f);
}

TEST (SpectrumTap, FullFifoDropsWhatDoesNotFitAndWrapsAroundAfterReading)
{
    auto tap = std::make_unique<OutputSpectrumTap>();
    tap->enabled = true;
    for (int i = 0; i < 20; ++i)
        tap->push (ramp (2, 1024));
    const int ready = tap->fifo.getNumReady();
    // JUCE's AbstractFifo keeps one slot free to tell full from empty, so a full one holds its
    // total size less one.
    EXPECT_EQ (ready, tap->fifo.getTotalSize() - 1);

    int s1, n1, s2, n2;
    tap->fifo.prepareToRead (1000, s1, n1, s2, n2);
    // Reading frees n1 + n2 slots, in two pieces if the region crosses the end. The next push of
    // 1000 must fill them again.
    tap->fifo.finishedRead (n1 + n2);
    tap->push (ramp (2, 1000));
    EXPECT_EQ (tap->fifo.getNumReady(), ready);
}
} // namespace
