// The output spectrum of the FX and EQ views, fed through the processor's spectrum tap.
#include "DisplayPanelFixture.h"

#include <cmath>

namespace
{
using namespace test;

// Levels are in dB, from the -90 floor up to 0 for a full-scale sine. The sine's phase runs on
// across calls, so a test can cut one tone into blocks of different sizes.
class DisplaySpectrum : public DisplayPanelTest
{
protected:
    // setMode also empties the tap's queue, so the view has to be chosen before the first push.
    void SetUp() override { display->setMode (DisplayPanel::FxOverview, 0); }

    // Hands numSamples of a full-scale sine to the tap, as the output stage does.
    void pushSine (double hz, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        // Time comes from written, not from i. At 48 kHz, 1600 samples of 1125 Hz hold 37.5
        // cycles, so restarting at zero would break the wave at the block border and spread energy
        // into other bands.
        for (int i = 0; i < numSamples; ++i, ++written)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * written / kSampleRate));
        processor->spectrumTap.push (buffer);
    }

    // Rounds the frequency to its nearest FFT bin and returns the first band whose range, both
    // ends included, holds it. 5250 Hz gives 5250 * 4096 / 48000 = bin 448. A result of -1 means
    // that no band holds the bin.
    static int bandHolding (double hz)
    {
        const int bin = (int) std::lround (hz * SpectrumBands::kFftSize / kSampleRate);
        for (int band = 0; band < SpectrumBands::kBands; ++band)
        {
            const auto bins = SpectrumBands::binsOfBand (band, kSampleRate);
            if (bins.lo <= bin && bin <= bins.hi)
                return band;
        }
        return -1;
    }

    long written = 0;
};

TEST_F (DisplaySpectrum, SineShowsOnceTheRingIsFullThenSettlesAtFullScale)
{
    const int band = bandHolding (1125.0); // bin 96 exactly
    ASSERT_GE (band, 0);

    pushSine (1125.0, SpectrumBands::kFftSize - 1);
    display->tick();
    EXPECT_EQ (display->getBandLevel (band), -90.0f) << "not yet 4096 samples";

    pushSine (1125.0, 1);
    display->tick();
    // -90 + 0.7 * 90 = -27.
    EXPECT_NEAR (display->getBandLevel (band), -27.0f, 0.1f) << "0.7 of the way up from the floor";

    // If each tick closes 0.7 of the remaining gap, ten more leave 27 * 0.3^10 dB, far inside the
    // tolerance.
    for (int tick = 0; tick < 10; ++tick)
    {
        pushSine (1125.0, 1600);
        display->tick();
    }
    EXPECT_NEAR (display->getBandLevel (band), 0.0f, 0.1f);
    EXPECT_LT (display->getBandLevel (bandHolding (1125.0 / 2.0)), -60.0f);
    EXPECT_LT (display->getBandLevel (bandHolding (1125.0 * 2.0)), -60.0f);

    // The output stalls: 3 dB lower each tick.
    const float before = display->getBandLevel (band);
    display->tick();
    display->tick();
    EXPECT_FLOAT_EQ (display->getBandLevel (band), before - 6.0f);
}

TEST_F (DisplaySpectrum, MoreThanARingBetweenTicksKeepsTheNewestInOrder)
{
    const int old = bandHolding (5250.0), recent = bandHolding (1125.0);
    // 6000 + 4096 samples arrive before a single tick, and the newest 4096 alone fill the ring.
    pushSine (5250.0, 6000);
    pushSine (1125.0, SpectrumBands::kFftSize);
    display->tick();
    EXPECT_NEAR (display->getBandLevel (recent), -27.0f, 0.1f) << "0.7 of the way up from the floor";
    EXPECT_LT (display->getBandLevel (old), -80.0f) << "overwritten before the transform";

    // The next samples continue the same sine without a seam in the ring.
    for (int tick = 0; tick < 10; ++tick)
    {
        pushSine (1125.0, 1500);
        display->tick();
    }
    EXPECT_NEAR (display->getBandLevel (recent), 0.0f, 0.1f);
    EXPECT_LT (display->getBandLevel (old), -80.0f);
}

TEST_F (DisplaySpectrum, SwitchingViewsStartsFromSilence)
{
    const int band = bandHolding (1125.0);
    for (int tick = 0; tick < 4; ++tick)
    {
        pushSine (1125.0, 2048);
        display->tick();
    }
    // The first tick finds the ring half full. The next three give about -27, -8.1 and -2.4 dB.
    ASSERT_GT (display->getBandLevel (band), -10.0f);

    display->setMode (DisplayPanel::EqResponse, 0);
    EXPECT_EQ (display->getBandLevel (band), -90.0f);
    // Half a ring: if the old half had survived the switch, these samples would complete it and
    // lift the level.
    pushSine (1125.0, 2048);
    display->tick();
    EXPECT_EQ (display->getBandLevel (band), -90.0f) << "the ring fills again first";
}

TEST_F (DisplaySpectrum, BandsAboveHalfTheRateStayAtTheFloor)
{
    // Half the rate is now 16 kHz, so the top bands have no bins to show.
    processor->sharedDisplayRecord.sampleRate = 32000.0;
    juce::AudioBuffer<float> noise (2, SpectrumBands::kFftSize);
    // The fixed seed gives the same noise on each run.
    juce::Random random (5);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    processor->spectrumTap.push (noise);
    display->tick();

    EXPECT_GT (display->getBandLevel (100), -60.0f);
    for (int band = 154; band < SpectrumBands::kBands; ++band)
        EXPECT_EQ (display->getBandLevel (band), -90.0f) << "band " << band;
}

TEST_F (DisplaySpectrum, PlayedNoteReachesTheDisplayThroughTheProcessor)
{
    // Nothing is pushed by hand here, so this covers the path from the processor's output to the
    // tap.
    playNote (69, 30);
    display->tick();
    float loudest = -90.0f;
    for (int band = 0; band < SpectrumBands::kBands; ++band)
        loudest = std::max (loudest, display->getBandLevel (band));
    EXPECT_GT (loudest, -40.0f);
}
} // namespace
