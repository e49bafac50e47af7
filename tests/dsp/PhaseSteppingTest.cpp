// The oscillator phases are stepped many at a time, in vector code chosen by the processor. Every
// code must give exactly the bits of the one-value arithmetic it stands for, or the voices would
// drift apart from one machine to another.
#include "dsp/FastMath.h"
#include "dsp/PhaseStepping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using phasestepping::kSlotsPerOscillator;
using phasestepping::kTwoPi;
using Code = phasestepping::VectorCode;

constexpr int kOscillators = 3;
// Phases lie in one flat array, oscillator by oscillator: slot s of oscillator k is at k *
// kSlotsPerOscillator + s.
constexpr int kSlots = kOscillators * kSlotsPerOscillator;

// Comparing bits is stricter than comparing doubles, since 0.0 == -0.0 holds although their bits
// differ.
std::uint64_t bitsOf (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// Lists the codes this processor can run, as calling one it lacks could stop the program on an
// illegal instruction. The tests therefore cover the codes of the machine they run on.
std::vector<Code> codesHere()
{
    std::vector<Code> codes;
    for (const Code code : { Code::baseline, Code::avx2, Code::avx512 })
        if (phasestepping::runsOn (code))
            codes.push_back (code);
    return codes;
}

// What a step does to the phases, written one phase at a time.
struct StepCase
{
    const char* name;
    double phaseFrom, phaseTo; // the phases before the step, spread over this range
    // Steps of oscillator 0; the tests make those of oscillators 1 and 2 larger by 1% and 2%.
    double mainStep, copyStep;
    double ratioFrom, ratioTo; // the copies' ratios, spread over this range
    // Bit k holds the Fat copies of oscillator k still, so 0b101 names oscillators 0 and 2.
    unsigned fatStandsStill;
};

const StepCase kStepCases[] = {
    { "a steady note", 0.0, kTwoPi - 1.0e-9, 0.05, 0.0501, 0.97, 1.03, 0u },
    { "phases right below a cycle", kTwoPi - 1.0e-3, kTwoPi - 1.0e-15, 1.0e-3, 1.0e-3, 0.999, 1.001, 0u },
    { "steps onto 2 pi exactly", kTwoPi - 0.25, kTwoPi - 0.25, 0.25, 0.125, 2.0, 2.0, 0u },
    { "steps backwards", 0.0, 0.3, -0.2, -0.1, 0.5, 1.5, 0u },
    { "steps of several cycles", 0.0, kTwoPi - 1.0e-9, 20.0, 13.0, 0.9, 1.1, 0u },
    { "copies standing still", 0.0, 6.0, 0.3, 0.3, 0.0, 0.0, 0u },
    { "Fat copies of two oscillators left alone", 0.0, 6.0, 0.3, 0.2, 0.9, 1.1, 0b101u },
};

TEST (PhaseStepping, EveryCodeStepsPhasesAsOnePhaseAtATime)
{
    for (const auto& c : kStepCases)
    {
        // 64 bytes is the width of an AVX-512 register, which holds eight doubles.
        alignas (64) double start[kSlots], ratios[kSlots];
        double mainSteps[kOscillators], copySteps[kOscillators];
        for (int j = 0; j < kSlots; ++j)
        {
            // Runs from 0 at the first slot to 1 at the last; the cast keeps the division from
            // being done in integers.
            const double t = j / (double) (kSlots - 1);
            start[j] = c.phaseFrom + t * (c.phaseTo - c.phaseFrom);
            ratios[j] = j % kSlotsPerOscillator == phasestepping::kMainSlot ? 1.0
                                                                             : c.ratioFrom + t * (c.ratioTo - c.ratioFrom);
        }
        for (int k = 0; k < kOscillators; ++k)
        {
            // Unequal steps reveal a code that applies one oscillator's step to another.
            mainSteps[k] = c.mainStep * (1.0 + 0.01 * k);
            copySteps[k] = c.copyStep * (1.0 + 0.01 * k);
        }

        double expected[kSlots];
        for (int j = 0; j < kSlots; ++j)
        {
            const int k = j / kSlotsPerOscillator, slot = j % kSlotsPerOscillator;
            const bool main = slot == phasestepping::kMainSlot;
            // Slots from kFatSlot upwards are the Fat copies; the main slot and the other copies
            // below it still move when the bit is set.
            const bool leftAlone = ((c.fatStandsStill >> k) & 1u) != 0 && slot >= phasestepping::kFatSlot;
            expected[j] = leftAlone ? start[j]
                                    : phasestepping::stepAndWrap (start[j], (main ? mainSteps[k] : copySteps[k]) * ratios[j]);
            // The reference itself must stay in the range from 0 up to but not including 2 pi, or
            // matching it would prove little.
            ASSERT_GE (expected[j], 0.0) << c.name;
            ASSERT_LT (expected[j], kTwoPi) << c.name;
        }

        for (const Code code : codesHere())
        {
            alignas (64) double phases[kSlots];
            // Stepping works in place, so each code needs its own copy of the starting phases.
            std::memcpy (phases, start, sizeof (phases));
            phasestepping::stepOscillatorsWith (code, phases, ratios, mainSteps, copySteps, kOscillators,
                                                c.fatStandsStill);
            for (int j = 0; j < kSlots; ++j)
                ASSERT_EQ (bitsOf (phases[j]), bitsOf (expected[j]))
                    << c.name << ", code " << static_cast<int> (code) << ", slot " << j;
        }
    }
}

TEST (PhaseStepping, ARunOfStepsKeepsEveryPhaseBeforeItsStep)
{
    // A run gives the phases that sample-by-sample stepping reads before each step, and leaves the
    // phases where that stepping would; runs of one sample and ones that wrap several times. The
    // oscillators it is told to leave alone keep their phases and their rows of history, and so do
    // the Fat copies that stand still.
    for (const auto& c : kStepCases)
    {
        // Each pair is a run length and a mask of oscillators to leave alone: 2u is oscillator 1,
        // 5u is oscillators 0 and 2. Unlike fatStandsStill, this mask covers all slots of an
        // oscillator.
        for (const auto& [length, leftAlone] : { std::pair { 1, 0u }, { 7, 0u }, { 64, 0u }, { 64, 2u }, { 7, 5u } })
        {
            alignas (64) double start[kSlots], ratios[kSlots];
            for (int j = 0; j < kSlots; ++j)
            {
                const double t = j / (double) (kSlots - 1);
                start[j] = c.phaseFrom + t * (c.phaseTo - c.phaseFrom);
                ratios[j] = j % kSlotsPerOscillator == phasestepping::kMainSlot ? 1.0
                                                                                 : c.ratioFrom + t * (c.ratioTo - c.ratioFrom);
            }
            const double mainSteps[kOscillators] = { c.mainStep, 1.01 * c.mainStep, 1.02 * c.mainStep };
            const double copySteps[kOscillators] = { c.copyStep, 1.01 * c.copyStep, 1.02 * c.copyStep };

            std::vector<double> expected;
            alignas (64) double reference[kSlots];
            std::memcpy (reference, start, sizeof (reference));
            for (int n = 0; n < length; ++n)
            {
                // The row is stored before the step is taken, so row 0 holds the starting phases
                // and value n * kSlots + j is slot j at sample n. The baseline code can serve as
                // reference since the test above holds it to the one-phase arithmetic.
                expected.insert (expected.end(), reference, reference + kSlots);
                phasestepping::stepOscillatorsWith (Code::baseline, reference, ratios, mainSteps, copySteps,
                                                    kOscillators, c.fatStandsStill);
            }
            for (int k = 0; k < kOscillators; ++k)
            {
                const bool alone = ((leftAlone >> k) & 1u) != 0;
                const bool fatStill = ((c.fatStandsStill >> k) & 1u) != 0;
                for (int slot = 0; slot < kSlotsPerOscillator; ++slot)
                {
                    // Slots that really move keep the values computed above; the rest are put back
                    // below.
                    if (! alone && ! (fatStill && slot >= phasestepping::kFatSlot))
                        continue;
                    const int j = k * kSlotsPerOscillator + slot;
                    // The loop above stepped the oscillators in leftAlone too, so their phases
                    // return to the start here.
                    reference[j] = start[j];
                    for (int n = 0; n < length; ++n)
                        expected[(std::size_t) (n * kSlots + j)] = -1.0; // untouched history
                }
            }

            for (const Code code : codesHere())
            {
                alignas (64) double phases[kSlots];
                std::memcpy (phases, start, sizeof (phases));
                alignas (64) double history[64 * kSlots];
                // No phase can be -1.0, so a value written into a row that should stay untouched
                // shows up.
                std::fill (history, history + length * kSlots, -1.0);
                phasestepping::stepOscillatorsOverWith (code, length, history, phases, ratios, mainSteps,
                                                        copySteps, kOscillators, c.fatStandsStill, leftAlone);
                for (std::size_t j = 0; j < expected.size(); ++j)
                    ASSERT_EQ (bitsOf (history[j]), bitsOf (expected[j]))
                        << c.name << ", run of " << length << ", left alone " << leftAlone << ", code "
                        << static_cast<int> (code) << ", value " << j;
                // The final phases are checked apart from the history, whose last row is from
                // before the last step.
                for (int j = 0; j < kSlots; ++j)
                    ASSERT_EQ (bitsOf (phases[j]), bitsOf (reference[j]))
                        << c.name << ", run of " << length << ", left alone " << leftAlone;
            }
        }
    }
}

TEST (PhaseStepping, EveryCodeDriftsAsOneOscillatorAtATime)
{
    // A slow drift over several of its cycles, and steps that wrap at once or run backwards; steady
    // amounts, and one that modulation moves every few samples (a negative amount here).
    for (const double step : { 2.0e-5, 0.37, -0.05, 7.0 })
    {
        for (const double amount : { 0.02, 0.6, 1.0, -1.0 })
        {
            // The starts make some lanes wrap early: 6.2 passes 2 pi on the first step of 0.37,
            // and 0.0 drops below zero on the first step of -0.05.
            const double start[phasestepping::kDriftLanes] = { 0.0, kTwoPi / 3.0, 2.0 * kTwoPi / 3.0, 6.2 };
            for (const Code code : codesHere())
            {
                // One DriftLanes serves all 2000 samples, so whatever it carries from call to call
                // must stay right when the step or the amount changes.
                phasestepping::DriftLanes drift;
                std::memcpy (drift.phases, start, sizeof (start));
                double reference[phasestepping::kDriftLanes];
                std::memcpy (reference, start, sizeof (reference));
                for (int n = 0; n < 2000; ++n)
                {
                    // Halfway the step changes, as it does with the sample rate.
                    const double stepNow = n < 1000 ? step : 0.5 * step;
                    // A negative amount stands for a moving one: it holds for five samples, then
                    // rises by 0.1 from 0.3 to 0.9 and starts over. Sample 12 gives 12 / 5 = 2,
                    // hence 0.5.
                    const double amountNow = amount >= 0.0 ? amount : 0.3 + 0.1 * ((n / 5) % 7);
                    alignas (32) double factors[phasestepping::kDriftLanes];
                    phasestepping::stepDriftWith (code, drift, stepNow, amountNow, 3.0 / 1200.0, factors);
                    for (int k = 0; k < phasestepping::kDriftLanes; ++k)
                    {
                        // The phase moves first and the factor is taken from the new phase; the
                        // other order would lag by one sample.
                        reference[k] = phasestepping::stepAndWrap (reference[k], stepNow);
                        const double factor = phasestepping::smallExp2 (amountNow * fastmath::sinOfAngle (reference[k]) * (3.0 / 1200.0));
                        ASSERT_EQ (bitsOf (drift.phases[k]), bitsOf (reference[k])) << "step " << step << ", sample " << n;
                        ASSERT_EQ (bitsOf (factors[k]), bitsOf (factor)) << "step " << step << ", sample " << n;
                    }
                }
            }
        }
    }
}

// The jitter draws the generator's sequence copy by copy across the jittering oscillators, and
// detunes each copy by its own draw, as the one-copy arithmetic written out here does.
TEST (PhaseStepping, EveryCodeJittersFatCopiesFromTheGeneratorsSequence)
{
    constexpr int kCopies = phasestepping::kNumFatSlots;
    double fatRatios[kOscillators][kCopies];
    // Copies come in pairs detuned down and up by equal cents: for oscillator 0, copies 0 and 1
    // get -5 and +5, copies 2 and 3 get -10 and +10.
    for (int k = 0; k < kOscillators; ++k)
        for (int c = 0; c < kCopies; ++c)
            fatRatios[k][c] = std::exp2 ((c % 2 == 0 ? -1.0 : 1.0) * 0.25 * (1 + c / 2) * (20.0 + 10.0 * k) / 1200.0);
    // Indexed by place in the list of jittering oscillators, not by oscillator number: in the case
    // { 0, 2 }, oscillator 2 takes 0.4.
    const float jitters[kOscillators] { 0.011f, 0.4f, 1.0f };
    const float cents = 10.0f;

    // Which oscillators jitter, in the voice's order.
    const std::vector<std::vector<int>> cases { { 0 }, { 2 }, { 0, 2 }, { 1, 2 }, { 0, 1, 2 } };
    for (const auto& oscillators : cases)
    {
        const int count = static_cast<int> (oscillators.size());
        for (const Code code : codesHere())
        {
            // Two generators with the same seed: one feeds the written-out arithmetic, the other
            // is advanced by the code under test.
            VoiceRandom reference (0x5068617365LL), drawn (0x5068617365LL);
            alignas (32) double ratios[kSlots] {};
            for (int sample = 0; sample < 50; ++sample)
            {
                float draws[VoiceRandom::kMaxBatch];
                reference.nextFloats (draws, count * kCopies);
                phasestepping::jitterFatWith (code, drawn, count, oscillators.data(), jitters, cents, fatRatios, ratios);
                // Equal seeds after each sample show that the code used up as many draws as the
                // reference, so the next sample starts in step.
                ASSERT_EQ (drawn.seed, reference.seed);
                for (int n = 0; n < count; ++n)
                {
                    const int k = oscillators[static_cast<std::size_t> (n)];
                    for (int c = 0; c < kCopies; ++c)
                    {
                        // Draws are interleaved, one copy of all jittering oscillators before the
                        // next copy. With two oscillators, copy 1 of the first takes draw 2. A
                        // draw of 0.75 becomes an offset of 0.5, which at jitter 1.0 is 5 of the
                        // 10 cents.
                        const float offset = 2.0f * draws[c * count + n] - 1.0f;
                        // The product up to cents is in single precision and only then widened,
                        // and that rounding is part of the expected bits. Each sample starts again
                        // from fatRatios, so jitter does not build up.
                        const double expected = fatRatios[k][c]
                                                * phasestepping::smallExp2 (jitters[n] * offset * cents * (1.0 / 1200.0));
                        const int slot = k * kSlotsPerOscillator + phasestepping::kFatSlot + c;
                        ASSERT_EQ (bitsOf (ratios[slot]), bitsOf (expected))
                            << count << " jittering, oscillator " << k << ", copy " << c << ", sample " << sample
                            << ", code " << static_cast<int> (code);
                    }
                }
            }
        }
    }
}
} // namespace
