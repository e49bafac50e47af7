// A new oscillator patch must stay inside the reset it was built on, keep the shape its choices
// promise (a doubled oscillator really doubles, a fifth never meets a clashing interval, a pluck
// plucks), come out with the intended odds, and take its draws in a fixed order, so that one seed
// always gives one patch.
#include "tabs/OscPatchRules.h"

#include "processor/PluginProcessor.h"
#include "support/RuleTestSupport.h"
#include "support/ScriptedDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{
using Outcome = OscPatchOutcome;
using test::normalisedWrite;
using test::plainWrite;

// The parameters that must still hold their defaults when the routing does not play filter 2. The
// mix between the filters is not among them, because it is checked against the Parallel routing.
constexpr EP kFilter2Slots[] { EP::f2Cutoff, EP::f2Resonance, EP::f2EnvMod, EP::f2Type, EP::f2Feedback, EP::f2Drive,
                               EP::f2Saturation, EP::f2Attack, EP::f2Decay, EP::f2Sustain, EP::f2Release };
// A full patch without noise must leave all five at their defaults, while a simple patch is
// checked on the mix alone.
constexpr EP kNoiseSlots[] { EP::noiseType, EP::noiseAttack, EP::noiseDecay, EP::noiseHighpass, EP::noiseMix };

// The patch's start: random values everywhere, then the processor's reset.
ParameterSnapshot resetStart (juce::Random& random)
{
    // The random values come first so that the parameters outside the reset hold something other
    // than their defaults, which makes a stray write to one of them visible. The reset must leave
    // no writes of its own behind, because the tests take the snapshot's writes for those of the
    // rules.
    auto snapshot = test::randomisedSnapshot (random);
    test::resetOscFilterParameters (snapshot);
    return snapshot;
}

// Within a plain range, allowing for the rounding of a skewed conversion back to plain units.
void expectPlainWithin (const ParameterSnapshot& snapshot, int slot, float low, float high)
{
    const auto range = snapshot.range (slot);
    // The slack grows with the range, so one factor serves both hertz and levels: a parameter
    // running from 0 to 1 gets 0.00001 of slack on each side.
    const float slack = 1.0e-5f * (range.end - range.start);
    const float value = snapshot.plain (slot);
    EXPECT_GE (value, low - slack) << kBaseIds[slot];
    EXPECT_LE (value, high + slack) << kBaseIds[slot];
}

void expectPlainOneOf (const ParameterSnapshot& snapshot, int slot, std::set<int> values)
{
    // The cast drops the fraction, so this check suits parameters that move in whole steps, such
    // as semitones and filter types.
    EXPECT_EQ (values.count ((int) snapshot.plain (slot)), 1u) << kBaseIds[slot] << " = " << snapshot.plain (slot);
}

// N is deduced from the array, so a slot added to one of the lists above is checked without a
// change here. The normalised values are compared exactly: a slot that was left alone holds its
// default to the bit.
template <std::size_t N>
void expectAtDefaults (const ParameterSnapshot& snapshot, const EP (&slots)[N])
{
    for (auto slot : slots)
        EXPECT_EQ (snapshot.normalised (slot), snapshot.defaultNormalised (slot)) << kBaseIds[slot];
}

// A simple patch keeps most of the reset. It may silence oscillators 2 and 3, add noise, and draw
// the envelopes, the wave, the cutoff and the resonance. The remaining checks pin values that the
// reset set and that the rules for full patches could have changed.
void expectSimplePatchShape (const ParameterSnapshot& patch, const Outcome& outcome)
{
    EXPECT_EQ (outcome.routing, 0);
    EXPECT_EQ (patch.plain (EP::filterRouting), 0.0f);
    EXPECT_EQ (patch.plain (EP::f1Type), 1.0f);
    expectAtDefaults (patch, kFilter2Slots);
    for (auto slot : { EP::drift, EP::phaseRandom, EP::unison, EP::osc1Fine, EP::osc2Fine, EP::osc3Fine,
                       EP::osc1Coarse, EP::osc2Coarse })
        EXPECT_EQ (patch.plain (slot), 0.0f) << kBaseIds[slot];
    // The reset leaves oscillator 3 an octave down, not at 0, so it is checked apart from the
    // other tunings.
    EXPECT_EQ (patch.plain (EP::osc3Coarse), -12.0f);
    // The two states that a full patch alone may choose are excluded, which leaves silenced or
    // kept at the default.
    EXPECT_NE (outcome.oscillator2, Outcome::Oscillator2::doubled);
    EXPECT_NE (outcome.oscillator2, Outcome::Oscillator2::independent);
    // An oscillator that is not silenced keeps the reset's level of 0.7, since a simple patch
    // draws no level for it.
    EXPECT_FLOAT_EQ (patch.plain (EP::osc2Mix), outcome.oscillator2 == Outcome::Oscillator2::silenced ? 0.0f : 0.7f);
    EXPECT_FLOAT_EQ (patch.plain (EP::osc3Mix), outcome.oscillator3 == Outcome::Oscillator3::silenced ? 0.0f : 0.7f);
    if (outcome.noise)
        expectPlainWithin (patch, EP::noiseMix, 0.2f, 0.5f);
    else
        EXPECT_EQ (patch.plain (EP::noiseMix), 0.0f);
    expectPlainWithin (patch, EP::f1Cutoff, 300.0f, 800.0f);
    expectPlainWithin (patch, EP::f1Resonance, 0.0f, 0.7f);
    // Plucks and the fifth belong to the full rules, so none of these flags may be set here.
    EXPECT_FALSE (outcome.ampPluck || outcome.filterPluck || outcome.fifthUp);
}

// Reads the reported choice and checks that the values agree with it. The two checks after the
// switch cover the reverse direction: detuning and the fifth may not appear under a choice that
// does not allow them.
void expectOscillator2Shape (const ParameterSnapshot& patch, const Outcome& outcome)
{
    switch (outcome.oscillator2)
    {
        case Outcome::Oscillator2::doubled:
        {
            // The comparison is exact because doubling hands the same normalised value to both
            // oscillators. A wave drawn at 0.3 is written as 0.3 to each.
            EXPECT_EQ (patch.normalised (EP::osc2Wave), patch.normalised (EP::osc1Wave));
            EXPECT_EQ (patch.normalised (EP::osc2Unison), patch.normalised (EP::osc1Unison));
            EXPECT_FLOAT_EQ (patch.plain (EP::osc2Mix), 0.7f);
            expectPlainOneOf (patch, EP::osc2Coarse, { 0, 12 });
            const float up = patch.plain (EP::osc1Fine);
            const float down = patch.plain (EP::osc2Fine);
            // The outcome has no flag for detuning, so it is read from the values: both at 0 means
            // that the pair was left in tune. If either side moved, both must fit the rule.
            if (up != 0.0f || down != 0.0f)
            {
                // Each side rounds to whole cents on its own.
                EXPECT_GE (up, 2.0f);
                EXPECT_LE (up, 10.0f);
                // The two sides mirror each other before rounding, so their sum is 0 or at most
                // one cent. A detune of 2.5 could end as 3 and -2, which sum to 1, while a drawn 6
                // gives 6 and -6.
                EXPECT_LE (std::abs (up + down), 1.0f) << up << " against " << down;
            }
            break;
        }
        // Here the level is drawn between 0.2 and 0.7, unlike the doubled case, where it stays at
        // 0.7. A draw of 0.4 gives 0.2 + 0.4 * 0.5 = 0.4.
        case Outcome::Oscillator2::independent:
            expectPlainWithin (patch, EP::osc2Mix, 0.2f, 0.7f);
            if (outcome.fifthUp)
                EXPECT_EQ (patch.plain (EP::osc2Coarse), 7.0f);
            else
                expectPlainOneOf (patch, EP::osc2Coarse, { 0, 12 });
            break;
        case Outcome::Oscillator2::silenced:
            EXPECT_EQ (patch.plain (EP::osc2Mix), 0.0f);
            break;
        // Only a simple patch may leave this choice open. Reaching this case means that the
        // outcome was not filled in or that the wrong shape check was called.
        case Outcome::Oscillator2::keptAtDefault:
            ADD_FAILURE() << "a full patch decides on oscillator 2";
            break;
    }
    // Fine tuning comes from doubling alone, so every other choice must leave both oscillators at
    // 0 cents.
    if (outcome.oscillator2 != Outcome::Oscillator2::doubled)
    {
        EXPECT_EQ (patch.plain (EP::osc1Fine), 0.0f);
        EXPECT_EQ (patch.plain (EP::osc2Fine), 0.0f);
    }
    if (outcome.oscillator2 != Outcome::Oscillator2::independent)
    {
        EXPECT_FALSE (outcome.fifthUp);
    }
}

void expectOscillator3Shape (const ParameterSnapshot& patch, const Outcome& outcome)
{
    switch (outcome.oscillator3)
    {
        case Outcome::Oscillator3::sub:
            expectPlainOneOf (patch, EP::osc3Coarse, { -12, -24 });
            // A sub takes no unison. In the interval case the unison is not checked, because the
            // rules may draw it there.
            EXPECT_EQ (patch.plain (EP::osc3Unison), 0.0f);
            expectPlainWithin (patch, EP::osc3Mix, 0.2f, 0.7f);
            break;
        case Outcome::Oscillator3::interval:
            // With oscillator 2 at 7 semitones, oscillator 3 may sit only at whole octaves, so 7
            // and 19 drop out of the set. Without the fifth all five intervals are allowed.
            expectPlainOneOf (patch, EP::osc3Coarse, outcome.fifthUp ? std::set<int> { 0, 12, 24 }
                                                                     : std::set<int> { 0, 7, 12, 19, 24 });
            expectPlainWithin (patch, EP::osc3Mix, 0.2f, 0.7f);
            break;
        case Outcome::Oscillator3::silenced:
            EXPECT_EQ (patch.plain (EP::osc3Mix), 0.0f);
            break;
        case Outcome::Oscillator3::keptAtDefault:
            ADD_FAILURE() << "a full patch decides on oscillator 3";
            break;
    }
}

// The plucks are written last, over values that the earlier steps may have set, so the final
// values must lie within these narrower bounds. The two flags are checked apart from each other.
// Without a pluck nothing is checked here, since the ordinary draws have wider ranges.
void expectPluckBounds (const ParameterSnapshot& patch, const Outcome& outcome)
{
    if (outcome.ampPluck)
    {
        expectPlainWithin (patch, EP::ampAttack, 0.0f, 0.01f);
        expectPlainWithin (patch, EP::ampDecay, 0.05f, 0.4f);
        expectPlainWithin (patch, EP::ampSustain, 0.0f, 0.15f);
        expectPlainWithin (patch, EP::ampRelease, 0.05f, 0.25f);
    }
    if (outcome.filterPluck)
    {
        // An earlier step may have chosen one of the types from 4 to 11. The filter pluck writes
        // the type again, which brings it back to the first four.
        expectPlainOneOf (patch, EP::f1Type, { 0, 1, 2, 3 });
        expectPlainWithin (patch, EP::f1Cutoff, 200.0f, 500.0f);
        expectPlainWithin (patch, EP::f1EnvMod, 0.7f, 1.0f);
        expectPlainWithin (patch, EP::f1Attack, 0.0f, 0.005f);
        expectPlainWithin (patch, EP::f1Decay, 0.05f, 0.2f);
        expectPlainWithin (patch, EP::f1Sustain, 0.0f, 0.2f);
        expectPlainWithin (patch, EP::f1Release, 0.05f, 0.2f);
    }
}

void expectFullPatchShape (const ParameterSnapshot& patch, const Outcome& outcome)
{
    expectOscillator2Shape (patch, outcome);
    expectOscillator3Shape (patch, outcome);
    EXPECT_EQ (patch.plain (EP::filterRouting), (float) outcome.routing);
    // The test is whether the routing plays filter 2, not whether it equals one value, since three
    // of the five routings do.
    if (! routingPlaysFilter2 (outcome.routing))
        expectAtDefaults (patch, kFilter2Slots);
    // The mix is drawn for the Parallel routing alone. With any other routing it must keep the
    // default that the reset gave it.
    if (outcome.routing == VoiceFilterSection::parallel)
        expectPlainWithin (patch, EP::filterMix, 0.2f, 0.8f);
    else
        EXPECT_EQ (patch.normalised (EP::filterMix), patch.defaultNormalised (EP::filterMix));
    // The upper limit is 0.7 here and 0.5 in a simple patch. Without noise the attack, type, decay
    // and highpass must be untouched as well, so a patch that skips noise may not spend writes on
    // its details.
    if (outcome.noise)
        expectPlainWithin (patch, EP::noiseMix, 0.2f, 0.7f);
    else
        expectAtDefaults (patch, kNoiseSlots);
    expectPluckBounds (patch, outcome);
}

// The other tests start from the helper's reset and not from a processor, so they mean something
// only as long as the two resets agree. This test ties them together.
TEST (OscPatchRandomiser, TheTestsResetMatchesTheProcessors)
{
    SynthAudioProcessor processor;
    juce::Random random (3);
    // Moves the parameters away from their defaults first. On a fresh processor a reset that
    // forgot a parameter would go unnoticed.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
    // Has to be captured before the processor resets itself, so that both resets start from the
    // same random values.
    auto expected = ParameterSnapshot::capture (processor.apvts);
    test::resetOscFilterParameters (expected);

    processor.resetOscFilterParametersToDefaults();
    const auto actual = ParameterSnapshot::capture (processor.apvts);
    // Runs over all slots and not just those of the reset, so a parameter that one side resets and
    // the other leaves alone shows up either way.
    for (int slot = 0; slot < EP::count; ++slot)
        EXPECT_EQ (actual.normalised (slot), expected.normalised (slot)) << kBaseIds[slot];
    // The processor test below adds this number to the writes it expects, so a change to the size
    // of the reset must be made in both places.
    EXPECT_EQ (test::oscFilterResetSlots().size(), 52u);
}

TEST (OscPatchRandomiser, ChangesOnlyTheResetParametersAndKeepsTheShapeItChose)
{
    // The reset sets these three, but the rules leave them alone, so a write to one of them is an
    // error even though it lies inside the reset. Their values after the reset are checked further
    // down.
    const std::set<int> neverWritten { EP::osc1Coarse, EP::osc1Mix, EP::osc3Fine };
    // The same generator fills the start and then feeds the rules, so a seed fixes the whole run
    // and a failing one can be repeated.
    test::forEachSeed (500, [&] (int, juce::Random& random) {
        const auto before = resetStart (random);
        auto patch = before;
        RandomDrawSource draws (random);
        const auto outcome = randomiseOscPatch (patch, draws);

        for (const auto& write : patch.writes())
        {
            EXPECT_EQ (test::oscFilterResetSlots().count (write.slot), 1u) << kBaseIds[write.slot];
            EXPECT_EQ (neverWritten.count (write.slot), 0u) << kBaseIds[write.slot];
        }
        for (int slot = 0; slot < EP::count; ++slot)
        {
            // Compares with the start and not with a default, because the parameters outside the
            // reset hold random values.
            if (test::oscFilterResetSlots().count (slot) == 0)
            {
                EXPECT_EQ (patch.normalised (slot), before.normalised (slot)) << kBaseIds[slot];
            }
            // A slot may have no parameter behind it, and then there is no range to test, so has()
            // comes first.
            if (patch.has (slot))
                expectPlainWithin (patch, slot, patch.range (slot).start, patch.range (slot).end);
        }
        EXPECT_EQ (patch.plain (EP::osc1Coarse), 0.0f);
        EXPECT_FLOAT_EQ (patch.plain (EP::osc1Mix), 0.7f);
        EXPECT_EQ (patch.plain (EP::osc3Fine), 0.0f);

        if (outcome.kind == Outcome::Kind::simple)
            expectSimplePatchShape (patch, outcome);
        else
            expectFullPatchShape (patch, outcome);
    });
}

// The generator has a fixed seed, so the counts are the same on every run. The tolerances still
// leave room for another seed: at 50 percent of 4000 calls the standard error is about 0.8 points,
// so 3 points are nearly four times that.
TEST (OscPatchRandomiser, SoundSourcesAndTheSecondFilterComeWithTheirOdds)
{
    constexpr int kCalls = 4000;
    // The reset start is built once and copied for each call. The draws come from one running
    // stream, so the calls still differ.
    const auto start = [] { auto s = test::freshSnapshot(); test::resetOscFilterParameters (s); return s; }();
    juce::Random random (2024);
    RandomDrawSource draws (random);
    int oscillator2 = 0, oscillator3 = 0, noise = 0, filter2 = 0;
    for (int call = 0; call < kCalls; ++call)
    {
        auto patch = start;
        const auto outcome = randomiseOscPatch (patch, draws);
        // The level is counted and not the reported choice, so an oscillator that a simple patch
        // keeps at its default counts as sounding.
        oscillator2 += patch.normalised (EP::osc2Mix) > 0.0f ? 1 : 0;
        oscillator3 += patch.normalised (EP::osc3Mix) > 0.0f ? 1 : 0;
        noise += patch.normalised (EP::noiseMix) > 0.0f ? 1 : 0;
        filter2 += routingPlaysFilter2 (outcome.routing) ? 1 : 0;
    }
    // The factor 100.0 makes the division a floating-point one: 450 of 4000 calls give 11.25,
    // where whole numbers would give 11.
    const auto percent = [] (int count) { return 100.0 * count / kCalls; };
    EXPECT_NEAR (percent (oscillator2), 65.0, 3.0);
    EXPECT_NEAR (percent (oscillator3), 50.0, 3.0);
    EXPECT_NEAR (percent (noise), 30.0, 3.0);
    // Among full patches the routing draws from 0.75 up to 0.8 and from 0.9 up play filter 2,
    // which is 15 percent. The 11.25 percent expected over all calls therefore corresponds to
    // three full patches in four.
    EXPECT_NEAR (percent (filter2), 11.25, 2.0);
}

// The page's sequence on a real processor: stop, reset, capture, build, apply. The host hears the
// reset's 52 changes and then the rules' writes, one change each, without gestures.
TEST (OscPatchRandomiser, OnAProcessorTheHostHearsTheResetAndThenEveryWrite)
{
    SynthAudioProcessor processor;
    auto random = test::randomForSeed (11);
    // Done before the listener is added, so these changes are not recorded and do not disturb the
    // count below.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
    test::HostRecorder host;
    processor.addListener (&host);

    processor.stopAllNotes();
    processor.resetOscFilterParametersToDefaults();
    // The capture must follow the reset. Taken earlier, it would hand the rules the random values
    // in place of the defaults they build on.
    auto patch = ParameterSnapshot::capture (processor.apvts);
    RandomDrawSource draws (random);
    randomiseOscPatch (patch, draws);
    patch.applyTo (processor.apvts);
    // The recorder is declared after the processor and so is destroyed before it. Removing it here
    // keeps the processor from holding a dangling listener.
    processor.removeListener (&host);

    // The sum counts writes and not parameters. A slot that the rules write twice, such as a
    // filter type replaced by the pluck, reaches the host twice.
    EXPECT_EQ (host.changes.size(), 52u + patch.writes().size());
    test::expectHostHeardTheWrites (processor, host, patch);
}

// One complete run of the rules, given as its input and everything that must come out of it.
// Because the draws decide which later draws are taken at all, changing one number in a script
// usually means rewriting what follows it.
struct ScriptedPatch
{
    const char* name;
    // Values are taken from the front. Most lie between 0 and 1, but a choice among equals is
    // scripted as its index: 0.85 and then 3 give filter type 4 + 3 = 7. A range is usually placed
    // linearly: 0.7 picks the middle release band and 0.5 then gives 0.6 + 0.5 * 0.9 = 1.05.
    std::vector<float> script;
    // In the order in which the rules write, with repeats kept. In the first patch f1Type appears
    // as 7 and later as 3, because the filter pluck replaces the earlier type. The last write is
    // the one that counts.
    std::vector<test::ExpectedWrite> writes;
    // Filled in by position: kind, routing, oscillator 2, oscillator 3, then the flags for the
    // fifth, the noise, the amplitude pluck and the filter pluck. Swapping two of the flags would
    // still compile.
    Outcome outcome;
};

// Whole walks through the rules: every draw where the rules take it, every write in its order.
const ScriptedPatch kScriptedPatches[] {
    { "full: doubled and detuned, sub two octaves down, noise, parallel filters, both plucks",
      { 0.5f,                                    // full patch
        0.5f, 0.5f, 0.5f, 0.7f, 0.5f,            // amplitude envelope, release from the middle band
        0.5f, 0.3f, 0.1f, 0.4f,                  // position drawn, Fat drawn
        0.2f, 0.3f, 0.1f, 0.5f, 0.1f,            // oscillator 2 doubled, detuned, an octave up
        0.2f, 0.6f, 0.3f, 0.95f, 0.7f, 0.8f,     // oscillator 3 a sub two octaves down, position drawn
        0.1f, 0.2f, 0.1f, 0.5f, 0.2f, 0.6f, 0.55f, 0.3f, // noise: attack, type, held decay, no highpass
        0.6f, 0.25f, 0.2f, 0.9f, 0.75f,          // drift drawn, phase off, unison drawn
        0.85f, 3.0f,                             // filter 1 type: one of the other eight
        0.45f, 0.9f,                             // accent, no envelope amount
        0.1f, 0.2f, 0.5f,                        // cutoff by the free rule
        0.7f, 0.4f,                              // resonance from the middle band
        0.1f, 0.35f, 0.6f, 0.1f, 0.15f,          // drive and saturation, feedback
        0.97f, 0.5f,                             // parallel, mix
        0.65f, 0.1f, 0.55f, 0.9f, 0.3f, 0.65f, 0.5f, 0.1f, 0.2f, 0.1f, 0.2f, 0.3f, 0.95f, 0.2f, // filter 2
        0.15f, 0.25f, 0.35f, 0.1f, 0.6f,         // filter 1 envelope
        0.3f, 0.5f, 0.2f, 0.4f, 0.5f,            // both plucks: the amplitude's
        0.8f, 0.5f, 0.5f, 0.4f, 0.2f, 0.5f, 0.6f }, // and the filter's
      { normalisedWrite (EP::ampAttack, 0.5f), normalisedWrite (EP::ampDecay, 0.5f),
        normalisedWrite (EP::ampSustain, 0.5f), plainWrite (EP::ampRelease, 1.05f),
        normalisedWrite (EP::osc1Wave, 0.3f), normalisedWrite (EP::osc1Unison, 0.4f),
        normalisedWrite (EP::osc2Wave, 0.3f), plainWrite (EP::osc1Fine, 6.0f), plainWrite (EP::osc2Fine, -6.0f),
        plainWrite (EP::osc2Coarse, 12.0f), normalisedWrite (EP::osc2Unison, 0.4f),
        normalisedWrite (EP::osc3Mix, 0.5f), plainWrite (EP::osc3Coarse, -24.0f), normalisedWrite (EP::osc3Wave, 0.8f),
        normalisedWrite (EP::noiseMix, 0.3f), plainWrite (EP::noiseAttack, 0.1f), normalisedWrite (EP::noiseType, 0.6f),
        plainWrite (EP::noiseDecay, 2.0f), normalisedWrite (EP::noiseHighpass, 0.0f),
        normalisedWrite (EP::drift, 0.25f), normalisedWrite (EP::phaseRandom, 0.0f), normalisedWrite (EP::unison, 0.75f),
        plainWrite (EP::f1Type, 7.0f), normalisedWrite (EP::f1Accent, 0.45f), plainWrite (EP::f1Cutoff, 900.0f),
        plainWrite (EP::f1Resonance, 0.7f), normalisedWrite (EP::drive, 0.35f), normalisedWrite (EP::f1Saturation, 0.6f),
        normalisedWrite (EP::f1Feedback, 0.15f),
        plainWrite (EP::filterRouting, 2.0f), plainWrite (EP::filterMix, 0.5f),
        plainWrite (EP::f2Type, 0.0f), normalisedWrite (EP::f2Cutoff, 0.55f), normalisedWrite (EP::f2EnvMod, 0.65f),
        normalisedWrite (EP::f2Feedback, 0.2f), normalisedWrite (EP::f2Attack, 0.1f), normalisedWrite (EP::f2Decay, 0.2f),
        normalisedWrite (EP::f2Sustain, 0.3f), plainWrite (EP::f2Release, 2.2f),
        normalisedWrite (EP::f1Attack, 0.15f), normalisedWrite (EP::f1Decay, 0.25f),
        normalisedWrite (EP::f1Sustain, 0.35f), plainWrite (EP::f1Release, 0.38f),
        plainWrite (EP::ampAttack, 0.005f), plainWrite (EP::ampDecay, 0.12f), plainWrite (EP::ampSustain, 0.06f),
        plainWrite (EP::ampRelease, 0.15f),
        plainWrite (EP::f1Type, 3.0f), plainWrite (EP::f1Cutoff, 350.0f), plainWrite (EP::f1EnvMod, 0.85f),
        plainWrite (EP::f1Attack, 0.002f), plainWrite (EP::f1Decay, 0.08f), plainWrite (EP::f1Sustain, 0.1f),
        plainWrite (EP::f1Release, 0.14f) },
      Outcome { Outcome::Kind::full, 2, Outcome::Oscillator2::doubled, Outcome::Oscillator3::sub, false, true, true, true } },

    { "full: independent a fifth up, oscillator 3 an octave up, analog mixed, filter off, no pluck",
      { 0.9f,                                    // full patch
        0.2f, 0.3f, 0.4f, 0.5f, 0.5f,            // amplitude envelope, short release
        0.1f, 0.9f,                              // the middle position, no Fat
        0.6f, 0.7f, 0.35f, 0.4f, 0.45f, 0.5f,    // oscillator 2 on its own, a fifth up, no Fat
        0.4f, 0.8f, 0.7f, 0.1f, 0.9f, 0.2f, 0.55f, // oscillator 3 at an interval: an octave, with Fat
        0.5f,                                    // no noise
        0.4f, 0.5f, 0.65f, 0.1f,                 // drift off, phase drawn, unison off
        0.5f,                                    // filter 1 "12 dB Lowpass"
        0.7f, 0.2f, 0.9f,                        // accent, envelope amount
        0.6f,                                    // the cutoff stays
        0.95f, 0.2f,                             // resonance from the top band
        0.5f, 0.5f,                              // no drive, no feedback
        0.85f,                                   // routing "Off"
        0.1f, 0.2f, 0.3f, 0.65f, 0.0f,           // filter 1 envelope, release band edge
        0.8f },                                  // no pluck
      { normalisedWrite (EP::ampAttack, 0.2f), normalisedWrite (EP::ampDecay, 0.3f),
        normalisedWrite (EP::ampSustain, 0.4f), plainWrite (EP::ampRelease, 0.325f),
        normalisedWrite (EP::osc1Wave, 0.5f),
        normalisedWrite (EP::osc2Wave, 0.35f), normalisedWrite (EP::osc2Mix, 0.4f), plainWrite (EP::osc2Coarse, 7.0f),
        normalisedWrite (EP::osc3Mix, 0.6f), plainWrite (EP::osc3Coarse, 0.0f), normalisedWrite (EP::osc3Wave, 0.1f),
        plainWrite (EP::osc3Coarse, 12.0f), normalisedWrite (EP::osc3Unison, 0.55f),
        normalisedWrite (EP::drift, 0.0f), normalisedWrite (EP::phaseRandom, 0.65f), normalisedWrite (EP::unison, 0.0f),
        plainWrite (EP::f1Type, 1.0f), normalisedWrite (EP::f1Accent, 0.7f), normalisedWrite (EP::f1EnvMod, 0.9f),
        plainWrite (EP::f1Resonance, 0.9f), plainWrite (EP::filterRouting, 4.0f),
        normalisedWrite (EP::f1Attack, 0.1f), normalisedWrite (EP::f1Decay, 0.2f),
        normalisedWrite (EP::f1Sustain, 0.3f), plainWrite (EP::f1Release, 0.6f) },
      Outcome { Outcome::Kind::full, 4, Outcome::Oscillator2::independent, Outcome::Oscillator3::interval, true, false,
                false, false } },

    { "simple: oscillator 2 silenced, noise on",
      { 0.1f,                                    // simple patch
        0.5f, 0.6f, 0.7f, 0.92f, 0.5f,           // amplitude envelope, long release
        0.1f, 0.2f, 0.3f, 0.3f, 0.0f,            // filter 1 envelope
        0.5f, 0.5f,                              // cutoff, resonance
        0.4f, 0.8f,                              // position drawn
        0.3f, 0.6f,                              // oscillator 2 silenced, oscillator 3 kept
        0.2f, 0.5f },                            // noise
      { normalisedWrite (EP::ampAttack, 0.5f), normalisedWrite (EP::ampDecay, 0.6f),
        normalisedWrite (EP::ampSustain, 0.7f), plainWrite (EP::ampRelease, 3.25f),
        normalisedWrite (EP::f1Attack, 0.1f), normalisedWrite (EP::f1Decay, 0.2f),
        normalisedWrite (EP::f1Sustain, 0.3f), plainWrite (EP::f1Release, 0.05f),
        plainWrite (EP::f1Cutoff, 550.0f), plainWrite (EP::f1Resonance, 0.35f), normalisedWrite (EP::osc1Wave, 0.8f),
        normalisedWrite (EP::osc2Mix, 0.0f), normalisedWrite (EP::noiseMix, 0.35f) },
      Outcome { Outcome::Kind::simple, 0, Outcome::Oscillator2::silenced, Outcome::Oscillator3::keptAtDefault, false,
                true, false, false } },
};

TEST (OscPatchRandomiser, TakesItsDrawsAndWritesInTheOrderOfTheRules)
{
    for (const auto& scripted : kScriptedPatches)
    {
        SCOPED_TRACE (scripted.name);
        auto patch = test::freshSnapshot();
        test::resetOscFilterParameters (patch);
        test::ScriptedDraws draws (scripted.script);
        const auto outcome = randomiseOscPatch (patch, draws);

        // Together with the next check this fixes the number of draws exactly. A rule that takes
        // one draw fewer leaves a value unused, and one that takes a draw more runs past the
        // script, even if the resulting patch happens to be the same.
        EXPECT_EQ (draws.unused(), 0u);
        EXPECT_EQ (draws.drawsPastScript(), 0);
        // Compares the lengths separately, so that an extra write at the end is caught as well as
        // a wrong one.
        EXPECT_EQ (patch.writes().size(), scripted.writes.size());
        test::expectWrites (patch, scripted.writes);
        // The fields are compared one by one, so a failure names the choice that differs.
        EXPECT_EQ (outcome.kind, scripted.outcome.kind);
        EXPECT_EQ (outcome.routing, scripted.outcome.routing);
        EXPECT_EQ (outcome.oscillator2, scripted.outcome.oscillator2);
        EXPECT_EQ (outcome.oscillator3, scripted.outcome.oscillator3);
        EXPECT_EQ (outcome.fifthUp, scripted.outcome.fifthUp);
        EXPECT_EQ (outcome.noise, scripted.outcome.noise);
        EXPECT_EQ (outcome.ampPluck, scripted.outcome.ampPluck);
        EXPECT_EQ (outcome.filterPluck, scripted.outcome.filterPluck);
    }
}

// Appends the parts in the order given. An empty part adds nothing, and the parts themselves are
// left unchanged.
std::vector<float> joined (std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> script;
    for (const auto& part : parts)
        script.insert (script.end(), part.begin(), part.end());
    return script;
}

// Scripts that lead a full patch up to one of its draws. Every draw past a script is 0.99, which
// adds no pluck and so overwrites none of the values these lead to.
const std::vector<float> kToAmpRelease { 0.5f, 0.5f, 0.5f, 0.5f };
// Fourteen draws, so the next one chooses the type of filter 1. Silent sources and analog controls
// that are off take one draw each, which keeps the way there short. It is built from
// kToAmpRelease, which must stay defined above it, since globals in one source file are
// initialised from top to bottom.
const std::vector<float> kToFilterType = joined ({ kToAmpRelease, { 0.1f, 0.5f },  // amplitude release
                                                   { 0.1f, 0.9f, 0.9f, 0.9f, 0.9f }, // oscillators silent, no noise
                                                   { 0.1f, 0.1f, 0.1f } });          // analog off
// Eight draws more, 22 in all, so the next one chooses the routing. The type draw of 0.5 stays
// below 0.8 and so needs no second draw. A type from the upper band would take one more and shift
// everything behind it.
const std::vector<float> kToRouting = joined ({ kToFilterType, { 0.5f, 0.5f, 0.9f, 0.9f }, // type, accent, no amount, cutoff kept
                                                { 0.5f, 0.5f, 0.9f, 0.9f } });             // resonance, no drive, no feedback
// Leads to the interval draw of oscillator 3 after 18 draws. The fifth has to be settled on the
// way, because it decides which intervals that draw can choose. Both variants have the same
// length, so the draw under test stands at the same position.
std::vector<float> toOscillator3Interval (bool fifthUp)
{
    return joined ({ kToAmpRelease, { 0.1f, 0.5f, 0.1f, 0.9f },               // release, oscillator 1
                     { 0.2f, 0.7f, 0.5f, 0.5f, fifthUp ? 0.45f : 0.9f, 0.9f }, // independent oscillator 2
                     { 0.2f, 0.5f, 0.7f, 0.5f } });                            // interval-form oscillator 3
}

// The fixed draws of the rules, at and around each threshold.
TEST (OscPatchRandomiser, DrawsChooseByTheirThresholds)
{
    struct Case
    {
        const char* draw;
        // Ends with the draw or the pair of draws being tested. Everything before it only leads
        // there.
        std::vector<float> script;
        EP slot;
        // The value at the end of the whole run and not just after the tested draw, so no later
        // step may write the same slot again.
        float plain;
    };
    const auto interval = [] (bool fifthUp, float draw) { return joined ({ toOscillator3Interval (fifthUp), { draw } }); };
    // Takes a list, because a draw of 0.8 or more is followed by a second one that picks among the
    // remaining types: 0.999 and then 7 give 4 + 7 = 11.
    const auto type = [] (std::vector<float> draws) { return joined ({ kToFilterType, draws }); };
    const auto routing = [] (float draw) { return joined ({ kToRouting, { draw } }); };
    // The first draw picks the band and the second the place inside it: 0.65 and 0 give the lower
    // end of the middle band, 0.6.
    const auto release = [] (float band, float placement) { return joined ({ kToAmpRelease, { band, placement } }); };

    // Most thresholds are tested from both sides or exactly on the edge, where a draw belongs to
    // the upper band: 0.299 still gives filter type 2, while 0.3 gives type 1. The release bands
    // join up, so 0.649 placed near the top and 0.65 placed at the bottom both come to about 0.6.
    const Case cases[] {
        { "release", release (0.0f, 0.0f), EP::ampRelease, 0.05f },     { "release", release (0.649f, 0.9999f), EP::ampRelease, 0.6f },
        { "release", release (0.65f, 0.0f), EP::ampRelease, 0.6f },     { "release", release (0.899f, 0.9999f), EP::ampRelease, 1.5f },
        { "release", release (0.9f, 0.0f), EP::ampRelease, 1.5f },      { "release", release (0.999f, 0.9999f), EP::ampRelease, 5.0f },
        { "filter type", type ({ 0.0f }), EP::f1Type, 2.0f },           { "filter type", type ({ 0.299f }), EP::f1Type, 2.0f },
        { "filter type", type ({ 0.3f }), EP::f1Type, 1.0f },           { "filter type", type ({ 0.6f }), EP::f1Type, 0.0f },
        { "filter type", type ({ 0.7f }), EP::f1Type, 3.0f },           { "filter type", type ({ 0.799f }), EP::f1Type, 3.0f },
        { "filter type", type ({ 0.8f, 0.0f }), EP::f1Type, 4.0f },     { "filter type", type ({ 0.999f, 7.0f }), EP::f1Type, 11.0f },
        { "routing", routing (0.749f), EP::filterRouting, 0.0f },       { "routing", routing (0.75f), EP::filterRouting, 1.0f },
        { "routing", routing (0.8f), EP::filterRouting, 4.0f },         { "routing", routing (0.9f), EP::filterRouting, 3.0f },
        { "routing", routing (0.95f), EP::filterRouting, 2.0f },
        { "interval, fifth up", interval (true, 0.0f), EP::osc3Coarse, 0.0f },
        { "interval, fifth up", interval (true, 0.79f), EP::osc3Coarse, 0.0f },
        { "interval, fifth up", interval (true, 0.8f), EP::osc3Coarse, 12.0f },
        { "interval, fifth up", interval (true, 0.9f), EP::osc3Coarse, 12.0f },
        { "interval, fifth up", interval (true, 0.95f), EP::osc3Coarse, 24.0f },
        { "interval", interval (false, 0.599f), EP::osc3Coarse, 0.0f },
        { "interval", interval (false, 0.6f), EP::osc3Coarse, 12.0f },
        { "interval", interval (false, 0.75f), EP::osc3Coarse, 24.0f },
        { "interval", interval (false, 0.8f), EP::osc3Coarse, 24.0f },
        { "interval", interval (false, 0.85f), EP::osc3Coarse, 7.0f },
        { "interval", interval (false, 0.95f), EP::osc3Coarse, 19.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.draw << " after " << c.script.size() - 1 << " draws, last " << c.script.back());
        auto patch = test::freshSnapshot();
        test::resetOscFilterParameters (patch);
        test::ScriptedDraws draws (c.script);
        randomiseOscPatch (patch, draws);
        // The tolerance covers placements of 0.9999, which stop just short of the end of a band:
        // 1.5 + 0.9999 * 3.5 = 4.99965, compared with 5.
        EXPECT_NEAR (patch.plain (c.slot), c.plain, 0.0005f);
    }
}

// Filter 2 is set up only where the routing plays it.
TEST (OscPatchRandomiser, SetsUpFilter2OnlyForARoutingThatPlaysIt)
{
    // One draw from the band of each routing, in the order Filter 1 only, Filter 2 only, Off,
    // Serial and Parallel. The flag says whether that routing plays filter 2.
    const std::pair<float, bool> routings[] { { 0.5f, false }, { 0.77f, true }, { 0.85f, false }, { 0.92f, true }, { 0.97f, true } };
    for (const auto& [draw, setUp] : routings)
    {
        auto patch = test::freshSnapshot();
        test::resetOscFilterParameters (patch);
        // Draws past the script are 0.1 here, so the script can end at the routing although the
        // routings that play filter 2 take more draws than the others.
        test::ScriptedDraws draws (joined ({ kToRouting, { draw } }), 0.1f);
        randomiseOscPatch (patch, draws);
        // Looks for a write and not for a changed value, since a drawn type could equal the
        // default and would then look as if the step had been skipped.
        const bool typeWritten = std::any_of (patch.writes().begin(), patch.writes().end(),
                                              [] (const auto& write) { return write.slot == EP::f2Type; });
        EXPECT_EQ (typeWritten, setUp) << "routing draw " << draw;
    }
}

// A strong filter envelope opens from a low cutoff, a middling one from a brighter cutoff.
TEST (OscPatchRandomiser, TheEnvelopeCoupledCutoffFollowsTheEnvelopeAmount)
{
    struct Case
    {
        bool drawEnvelopeAmount; // drawn at 0.999, which the parameter stores as 1
        float placement;
        float cutoffHz;
    };
    // The range depends on the amount. At 1 it runs from 200 to 800 Hz, so a placement of 0.5
    // gives 200 + 0.5 * 600 = 500. At 0.5 it runs from 500 to 1650 Hz, and the same placement
    // gives 500 + 0.5 * 1150 = 1075.
    const Case cases[] { { true, 0.0f, 200.0f },  { true, 0.5f, 500.0f },  { true, 0.9999f, 800.0f },
                         { false, 0.0f, 500.0f }, { false, 0.5f, 1075.0f }, { false, 0.9999f, 1650.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount drawn " << c.drawEnvelopeAmount << ", placement " << c.placement);
        std::vector<float> script { 0.5f, 0.5f, 0.5f, 0.5f, 0.1f, 0.5f, // full patch, amplitude envelope
                                    0.1f, 0.9f, 0.9f, 0.9f, 0.9f,       // oscillators, no Fat, no noise
                                    0.1f, 0.1f, 0.1f, 0.1f, 0.5f };     // analog off, filter type, accent
        // Drawing the amount takes two values, the chance and the amount, while keeping it takes
        // one. The scripts therefore differ in length, and the cutoff draws are appended
        // afterwards to stay in step.
        if (c.drawEnvelopeAmount)
            script.insert (script.end(), { 0.1f, 0.999f });
        else
            script.push_back (0.9f);
        // The first value lets the cutoff move, the second picks the rule coupled to the envelope
        // over the free one, and the third places the cutoff inside the range.
        script.insert (script.end(), { 0.1f, 0.9f, c.placement });

        auto patch = test::freshSnapshot();
        test::resetOscFilterParameters (patch);
        test::ScriptedDraws draws (script);
        randomiseOscPatch (patch, draws);
        // Confirms the premise before the cutoff is judged: 1 when the amount was drawn, and the
        // reset's 0.5 when it was kept.
        EXPECT_FLOAT_EQ (patch.plain (EP::f1EnvMod), c.drawEnvelopeAmount ? 1.0f : 0.5f);
        // The cutoff written by this step: the filter pluck comes after it and is scripted out.
        ASSERT_FALSE (patch.writes().empty());
        // Searches from the front and so finds the first write to the cutoff, which belongs to the
        // step under test.
        const auto cutoffWrite = std::find_if (patch.writes().begin(), patch.writes().end(),
                                               [] (const auto& write) { return write.slot == EP::f1Cutoff; });
        // Must come before the iterator is read, since a missing write would leave it at the end
        // of the list.
        ASSERT_NE (cutoffWrite, patch.writes().end());
        // The write holds a normalised value, so it is converted back to hertz. The tolerance of 1
        // Hz covers that conversion and the placement of 0.9999, which gives about 1649.9 where
        // 1650 is expected.
        EXPECT_NEAR (patch.range (EP::f1Cutoff).convertFrom0to1 (cutoffWrite->normalised), c.cutoffHz, 1.0f);
    }
}
} // namespace
