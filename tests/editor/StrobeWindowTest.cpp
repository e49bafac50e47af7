// The strobe view's window: one period of the playing note, ending at a rising zero crossing,
// always within what the scope ring still holds.
#include "editor/StrobeWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class StrobeWindowTest : public ::testing::Test
{
protected:
    std::unique_ptr<SharedDisplayRecord> record = std::make_unique<SharedDisplayRecord>();

    // Writes count samples of signal (a function of the sample count) as the owner voice does.
    template <typename Signal>
    void write (int count, Signal signal)
    {
        int written = record->writeIndex.load();
        for (int i = 0; i < count; ++i, ++written)
            record->scope[written & (SharedDisplayRecord::scopeSize - 1)].store ((float) signal (written));
        record->writeIndex.store (written);
    }

    void play (double fundamental, double sampleRate)
    {
        record->fundamental.store ((float) fundamental);
        record->sampleRate.store (sampleRate);
    }
};

TEST_F (StrobeWindowTest, PeriodIsTheNotesLengthInSamplesWithinLimits)
{
    EXPECT_EQ (StrobeWindow::period (440.0, 44100.0), 100);
    EXPECT_EQ (StrobeWindow::period (8.0, 44100.0), 4096);
    EXPECT_EQ (StrobeWindow::period (20000.0, 44100.0), 8);
}

TEST_F (StrobeWindowTest, WindowEndsAtTheLatestRisingZeroCrossing)
{
    play (440.0, 44100.0);
    write (3000, [] (int n) { return std::sin (2.0 * 3.141592653589793 * 440.0 * n / 44100.0); });

    const auto w = StrobeWindow::find (*record);
    ASSERT_TRUE (w.valid);
    EXPECT_EQ (w.period, 100);
    const int end = w.start + w.period;
    const int newestShown = 3000 - StrobeWindow::kGuardSamples;
    EXPECT_LE (end, newestShown);
    EXPECT_GT (end, newestShown - 101);
    EXPECT_LT (StrobeWindow::sampleAt (*record, end - 1), 0.0f);
    EXPECT_GE (StrobeWindow::sampleAt (*record, end), 0.0f);
    EXPECT_NEAR (w.peak, 1.0f, 0.01f);
}

TEST_F (StrobeWindowTest, IdleWithoutNoteRateHistoryOrSignal)
{
    const auto sine = [] (int n) { return std::sin (n * 0.0627); };
    write (150, sine);
    play (440.0, 44100.0);
    EXPECT_FALSE (StrobeWindow::find (*record).valid) << "fewer than two periods and the guard";

    write (1000, sine);
    EXPECT_TRUE (StrobeWindow::find (*record).valid);
    play (0.0, 44100.0);
    EXPECT_FALSE (StrobeWindow::find (*record).valid) << "no note";
    play (440.0, 0.0);
    EXPECT_FALSE (StrobeWindow::find (*record).valid) << "no sample rate";

    play (440.0, 44100.0);
    write (1000, [] (int) { return 0.0005; });
    EXPECT_FALSE (StrobeWindow::find (*record).valid) << "below 0.001";
}

TEST_F (StrobeWindowTest, LongPeriodNeverReachesBeyondTheRing)
{
    // A period of 4096 with its only rising crossing at the far end of one period's search: a
    // window ending there would begin over 8192 samples back, where the newest samples now lie.
    play (8.0, 44100.0);
    const int total = 20000;
    const int farEnd = total - StrobeWindow::kGuardSamples - 4096;
    write (total, [farEnd] (int n) { return n == farEnd ? -0.5 : 0.5; });

    const auto w = StrobeWindow::find (*record);
    ASSERT_TRUE (w.valid);
    EXPECT_EQ (w.period, 4096);
    EXPECT_GE (w.start, total - SharedDisplayRecord::scopeSize);
    EXPECT_LE (w.start + w.period, total - StrobeWindow::kGuardSamples);
}
} // namespace
