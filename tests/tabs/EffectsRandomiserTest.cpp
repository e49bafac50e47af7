// A new effects setting starts from one plain state, writes nothing but the effect parameters,
// always sounds at least one section, keeps the output level in line with the grit it added, and
// chooses its sections, types and delay times with the intended odds and in a fixed order.
#include "tabs/EffectsRules.h"

#include "support/RuleTestSupport.h"
#include "support/ScriptedDraws.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using test::normalisedWrite;
using test::plainWrite;

// Listed in the order in which the randomiser must write them, before any of its drawn values. The
// output volume is not among them, because it is written last, once the grit is known.
const std::vector<test::ExpectedWrite> kPlainState {
    normalisedWrite (EP::modEnable, 0.0f),     normalisedWrite (EP::modType, 0.0f),
    normalisedWrite (EP::modRate, 0.4f),       normalisedWrite (EP::modDepth, 0.6f),
    normalisedWrite (EP::modTone, 0.5f),       normalisedWrite (EP::modDelay, 0.28f),
    normalisedWrite (EP::modFeedback, 0.0f),   normalisedWrite (EP::modMix, 0.8f),
    normalisedWrite (EP::delayEnable, 0.0f),   plainWrite (EP::delayTime, 3.0f), // "1/8"
    normalisedWrite (EP::delayFeedback, 0.3f), normalisedWrite (EP::delayMix, 0.3f),
    normalisedWrite (EP::gritEnable, 0.0f),    normalisedWrite (EP::gritWarm, 0.0f),
    normalisedWrite (EP::gritTube, 0.0f),      normalisedWrite (EP::gritCrush, 0.0f),
    normalisedWrite (EP::reverbMode, 0.0f),    normalisedWrite (EP::reverbPreDelay, 0.0f),
    normalisedWrite (EP::reverbShimmer, 0.5f), normalisedWrite (EP::reverbDuck, 0.5f),
    plainWrite (EP::reverbGate, 150.0f),       normalisedWrite (EP::reverbEnable, 0.0f),
    normalisedWrite (EP::reverbSize, 0.5f),    normalisedWrite (EP::reverbDecay, 0.5f),
    normalisedWrite (EP::reverbWidth, 1.0f),   normalisedWrite (EP::reverbMix, 0.3f),
};

// These lists leave out the enable switches, since the checks that use them have already found the
// section off.
constexpr EP kModulationSlots[] { EP::modType, EP::modRate, EP::modDepth, EP::modTone, EP::modDelay, EP::modFeedback, EP::modMix };
constexpr EP kDelaySlots[] { EP::delayTime, EP::delayFeedback, EP::delayMix };
constexpr EP kGritSlots[] { EP::gritWarm, EP::gritTube, EP::gritCrush };
constexpr EP kReverbSlots[] { EP::reverbMode, EP::reverbPreDelay, EP::reverbShimmer, EP::reverbDuck, EP::reverbGate,
                              EP::reverbSize, EP::reverbDecay, EP::reverbWidth, EP::reverbMix };

// The settings each modulation type comes with, by choice index.
struct TypeSettings
{
    float rate, depth, feedback;
};

// Index 0 is the chorus, 1 the flanger and 2 the last type; the same rows serve the bounds test
// and the threshold test.
constexpr TypeSettings kTypeSettings[] { { 0.4f, 0.6f, 0.0f }, { 0.28f, 0.8f, 0.8f }, { 0.14f, 0.8f, 0.8f } };

// Gives the value in normalised units whichever way the table states it: a plain entry, such as
// the gate's 150, goes through its parameter's range. A slot missing from the table is reported as
// a failure, and the 0 returned only lets the test go on.
float plainStateValue (int slot)
{
    for (const auto& write : kPlainState)
        if (write.slot == slot)
            return write.plain ? test::freshSnapshot().range (slot).convertTo0to1 (write.value) : write.value;
    ADD_FAILURE() << kBaseIds[slot] << " has no plain state";
    return 0.0f;
}

void expectNormalised (const ParameterSnapshot& snapshot, int slot, float normalised)
{
    // The expected value is first put through the same storing as the real one, so a parameter
    // that rounds to steps does not fail the comparison.
    EXPECT_NEAR (snapshot.normalised (slot), test::storedNormalised (snapshot, slot, normalised), 1.0e-6f) << kBaseIds[slot];
}

template <std::size_t N>
void expectPlainState (const ParameterSnapshot& snapshot, const EP (&slots)[N])
{
    for (auto slot : slots)
        expectNormalised (snapshot, slot, plainStateValue (slot));
}

// Between two normalised values, as the parameter stores them.
void expectWithin (const ParameterSnapshot& snapshot, int slot, float low, float high)
{
    // The bounds are put through the parameter's storing too, and widened by a millionth for float
    // rounding.
    EXPECT_GE (snapshot.normalised (slot), test::storedNormalised (snapshot, slot, low) - 1.0e-6f) << kBaseIds[slot];
    EXPECT_LE (snapshot.normalised (slot), test::storedNormalised (snapshot, slot, high) + 1.0e-6f) << kBaseIds[slot];
}

bool isOn (const ParameterSnapshot& snapshot, EP toggle) { return snapshot.plain (toggle) > 0.5f; }

void expectModulation (const ParameterSnapshot& fx)
{
    if (! isOn (fx, EP::modEnable))
    {
        // A section that was not drawn must keep the whole plain state, so that switching it on by
        // hand starts from known values.
        expectPlainState (fx, kModulationSlots);
        return;
    }
    // The type alone decides rate, depth and feedback, while delay time and mix are the same for
    // all types. The tone is the one value drawn from a span: 0.25 + 0.5 * draw.
    const auto& type = kTypeSettings[(size_t) fx.plain (EP::modType)];
    expectNormalised (fx, EP::modRate, type.rate);
    expectNormalised (fx, EP::modDepth, type.depth);
    expectNormalised (fx, EP::modFeedback, type.feedback);
    expectNormalised (fx, EP::modDelay, 0.28f);
    expectNormalised (fx, EP::modMix, 0.8f);
    expectWithin (fx, EP::modTone, 0.25f, 0.75f);
}

void expectDelay (const ParameterSnapshot& fx, bool fallback)
{
    if (! isOn (fx, EP::delayEnable))
    {
        expectPlainState (fx, kDelaySlots);
        return;
    }
    // In the fallback both bounds meet at 3, so the time must be the eighth; otherwise any of the
    // choices 0 to 6 may come.
    EXPECT_LE (fx.plain (EP::delayTime), fallback ? 3.0f : 6.0f);
    EXPECT_GE (fx.plain (EP::delayTime), fallback ? 3.0f : 0.0f);
    // The draw is stretched over the span: 0.5 gives a feedback of 0.05 + 0.5 * 0.45 = 0.275 and a
    // mix of 0.1 + 0.5 * 0.3 = 0.25, as the scripted tests expect.
    expectWithin (fx, EP::delayFeedback, 0.05f, 0.5f);
    expectWithin (fx, EP::delayMix, 0.1f, 0.4f);
}

void expectGrit (const ParameterSnapshot& fx)
{
    if (! isOn (fx, EP::gritEnable))
    {
        expectPlainState (fx, kGritSlots);
        return;
    }
    expectWithin (fx, EP::gritWarm, 0.0f, 0.6f);
    expectWithin (fx, EP::gritTube, 0.0f, 0.5f);
    // Crush has a gap between 0 and 0.2: it is either left at zero because its chance failed, or
    // drawn from 0.2 upwards.
    if (fx.normalised (EP::gritCrush) > 0.0f)
    {
        expectWithin (fx, EP::gritCrush, 0.2f, 0.7f);
    }
}

void expectReverb (const ParameterSnapshot& fx, bool fallback)
{
    if (! isOn (fx, EP::reverbEnable))
    {
        expectPlainState (fx, kReverbSlots);
        return;
    }
    if (fallback)
    {
        // A narrow, quiet hall; everything else as the plain state left it.
        expectNormalised (fx, EP::reverbSize, 0.5f);
        expectNormalised (fx, EP::reverbDecay, 0.5f);
        expectNormalised (fx, EP::reverbWidth, 0.0f);
        expectNormalised (fx, EP::reverbMix, 0.1f);
        for (auto slot : { EP::reverbMode, EP::reverbPreDelay, EP::reverbShimmer, EP::reverbDuck, EP::reverbGate })
            expectNormalised (fx, slot, plainStateValue (slot));
        return;
    }
    // Size, decay and width have no bounds here, because they take their draw as it comes, as the
    // scripted order test shows with 0.5, 0.6 and 0.7.
    expectWithin (fx, EP::reverbPreDelay, 0.0f, 0.25f);
    expectWithin (fx, EP::reverbMix, 0.1f, 0.6f);
    expectWithin (fx, EP::reverbShimmer, 0.2f, 0.7f);
    expectWithin (fx, EP::reverbDuck, 0.2f, 0.8f);
    expectWithin (fx, EP::reverbGate, 0.1f, 0.6f);
}

TEST (EffectsRandomiser, StartsPlainWritesOnlyEffectsAndKeepsEverySectionInItsBounds)
{
    std::set<int> effectSlots { EP::outputVolume };
    for (const auto& write : kPlainState)
        effectSlots.insert (write.slot);
    // The 26 slots of the plain state and the output volume. A slot listed twice in the table
    // would make the set smaller and fail here.
    ASSERT_EQ (effectSlots.size(), 27u);

    test::forEachSeed (500, [&] (int, juce::Random& random) {
        // Starting from random values shows that the plain state really replaces what was there,
        // and that all other parameters survive.
        const auto before = test::randomisedSnapshot (random);
        auto fx = before;
        RandomDrawSource draws (random);
        const auto outcome = randomiseEffects (fx, draws);

        // The plain state must be the first writes, in its own order; the loops after it check
        // which slots may be written at all.
        test::expectWrites (fx, kPlainState);
        for (const auto& write : fx.writes())
            EXPECT_EQ (effectSlots.count (write.slot), 1u) << kBaseIds[write.slot];
        for (int slot = 0; slot < EP::count; ++slot)
        {
            if (effectSlots.count (slot) == 0)
            {
                EXPECT_EQ (fx.normalised (slot), before.normalised (slot)) << kBaseIds[slot];
            }
        }

        EXPECT_EQ (outcome.modulation, isOn (fx, EP::modEnable));
        EXPECT_EQ (outcome.delay, isOn (fx, EP::delayEnable));
        EXPECT_EQ (outcome.grit, isOn (fx, EP::gritEnable));
        EXPECT_EQ (outcome.reverb, isOn (fx, EP::reverbEnable));
        EXPECT_TRUE (outcome.modulation || outcome.delay || outcome.grit || outcome.reverb);
        // The fallback runs when none of the four sections was drawn. It always brings the delay
        // and may add the reverb, but never modulation or grit.
        if (outcome.fallback)
        {
            EXPECT_FALSE (outcome.modulation || outcome.grit);
            EXPECT_TRUE (outcome.delay);
        }

        // Each unit of warmth and tube together lowers the output by 0.25; crush does not count.
        // With both at their highest, 0.6 + 0.5 = 1.1, the level is 0.8 - 0.275 = 0.525, the lower
        // bound checked below.
        const float grit = fx.plain (EP::gritWarm) + fx.plain (EP::gritTube);
        EXPECT_NEAR (fx.plain (EP::outputVolume), 0.8f - 0.25f * grit, 0.01f);
        expectWithin (fx, EP::outputVolume, 0.525f, 0.8f);

        expectModulation (fx);
        expectDelay (fx, outcome.fallback);
        expectGrit (fx);
        expectReverb (fx, outcome.fallback);
    });
}

TEST (EffectsRandomiser, SectionsTypesAndDelayTimesComeWithTheirOdds)
{
    constexpr int kCalls = 4000;
    // The fixed seed makes every run see the same 4000 settings, so the test cannot fail by chance
    // on one run and pass on the next.
    juce::Random random (2025);
    RandomDrawSource draws (random);
    int modulation = 0, drawnDelays = 0, eighths = 0, grit = 0, drawnReverbs = 0;
    int types[3] {};
    for (int call = 0; call < kCalls; ++call)
    {
        auto fx = test::freshSnapshot();
        const auto outcome = randomiseEffects (fx, draws);
        if (outcome.modulation)
        {
            ++modulation;
            ++types[(size_t) fx.plain (EP::modType)];
        }
        // Fallback settings are left out. They come in about 0.8 * 0.5 * 0.6 * 0.5 = 12% of calls
        // and always have an eighth-note delay, so they would push up both the delay count and the
        // share of eighths.
        if (outcome.delay && ! outcome.fallback)
        {
            ++drawnDelays;
            eighths += fx.plain (EP::delayTime) == 3.0f ? 1 : 0;
        }
        grit += outcome.grit ? 1 : 0;
        drawnReverbs += outcome.reverb && ! outcome.fallback ? 1 : 0;
    }
    EXPECT_NEAR (100.0 * modulation / kCalls, 20.0, 2.0);
    // The type shares rest on only about 800 of the 4000 calls, those with modulation on, hence
    // the wider margin.
    EXPECT_NEAR (100.0 * types[0] / modulation, 50.0, 6.0);
    EXPECT_NEAR (100.0 * types[1] / modulation, 25.0, 6.0);
    EXPECT_NEAR (100.0 * types[2] / modulation, 25.0, 6.0);
    EXPECT_NEAR (100.0 * eighths / drawnDelays, 60.0, 4.0);
    EXPECT_NEAR (100.0 * drawnDelays / kCalls, 50.0, 3.0);
    EXPECT_NEAR (100.0 * grit / kCalls, 40.0, 3.0);
    EXPECT_NEAR (100.0 * drawnReverbs / kCalls, 50.0, 3.0);
}

TEST (EffectsRandomiser, OnAProcessorTheHostHearsEveryWriteAndNothingElse)
{
    SynthAudioProcessor processor;
    test::HostRecorder host;
    processor.addListener (&host);
    // The randomiser works on this copy, and the processor changes only when applyTo carries the
    // writes over.
    auto fx = ParameterSnapshot::capture (processor.apvts);
    juce::Random random (5);
    RandomDrawSource draws (random);
    randomiseEffects (fx, draws);
    fx.applyTo (processor.apvts);
    // Removed before the checks, and before host goes out of scope, which happens ahead of the
    // processor as it was declared later.
    processor.removeListener (&host);

    // Every write reaches the host, including a plain value that a drawn one replaces later;
    // merging the two would break the count.
    EXPECT_EQ (host.changes.size(), fx.writes().size());
    test::expectHostHeardTheWrites (processor, host, fx);
}

TEST (EffectsRandomiser, TakesItsDrawsAndWritesInTheOrderOfTheRules)
{
    auto fx = test::freshSnapshot();
    // Each section first draws its own chance. The grit then draws the chances of all three
    // flavours before any of their levels, and choices from a list, such as 2.0 and 6.0, are
    // scripted as the number drawn rather than as a fraction.
    test::ScriptedDraws draws ({ 0.1f, 0.5f, 0.6f,                    // modulation on: tone, flanger
                                 0.3f, 0.95f, 2.0f, 0.5f, 0.5f,       // delay on: a rare division, levels
                                 0.2f, 0.3f, 0.4f, 0.05f, 0.5f, 0.5f, 0.5f, // grit on: warmth, tube and crush
                                 0.4f, 6.0f, 0.4f, 0.5f, 0.6f, 0.7f, 0.5f, 0.5f, 0.5f, 0.5f }); // reverb on, gated
    const auto outcome = randomiseEffects (fx, draws);
    // Together these two fix the number of draws at exactly the 25 scripted; one draw more or less
    // would shift the values of every later section.
    EXPECT_EQ (draws.unused(), 0u);
    EXPECT_EQ (draws.drawsPastScript(), 0);
    EXPECT_TRUE (outcome.modulation && outcome.delay && outcome.grit && outcome.reverb && ! outcome.fallback);

    test::expectWrites (fx, kPlainState);
    // The mode-specific reverb values are all written, whichever mode is drawn. Type 1 of 0 to 2
    // appears as 0.5 normalised, and division 5 is the third of the rare ones, picked by the draw
    // of 2.0.
    const std::vector<test::ExpectedWrite> drawn {
        normalisedWrite (EP::modEnable, 1.0f),     normalisedWrite (EP::modTone, 0.5f),
        normalisedWrite (EP::modMix, 0.8f),        normalisedWrite (EP::modType, 0.5f),
        normalisedWrite (EP::modRate, 0.28f),      normalisedWrite (EP::modDepth, 0.8f),
        normalisedWrite (EP::modFeedback, 0.8f),   normalisedWrite (EP::delayEnable, 1.0f),
        plainWrite (EP::delayTime, 5.0f),          normalisedWrite (EP::delayFeedback, 0.275f),
        normalisedWrite (EP::delayMix, 0.25f),     normalisedWrite (EP::gritEnable, 1.0f),
        normalisedWrite (EP::gritWarm, 0.3f),      normalisedWrite (EP::gritTube, 0.25f),
        normalisedWrite (EP::gritCrush, 0.45f),    normalisedWrite (EP::reverbEnable, 1.0f),
        plainWrite (EP::reverbMode, 6.0f),         normalisedWrite (EP::reverbPreDelay, 0.1f),
        normalisedWrite (EP::reverbSize, 0.5f),    normalisedWrite (EP::reverbDecay, 0.6f),
        normalisedWrite (EP::reverbWidth, 0.7f),   normalisedWrite (EP::reverbMix, 0.35f),
        normalisedWrite (EP::reverbShimmer, 0.45f), normalisedWrite (EP::reverbDuck, 0.5f),
        normalisedWrite (EP::reverbGate, 0.35f),   normalisedWrite (EP::outputVolume, 0.8f - 0.25f * (0.3f + 0.25f)),
    };
    EXPECT_EQ (fx.writes().size(), kPlainState.size() + drawn.size());
    // The drawn values are compared from write 26 on, right after the plain state.
    test::expectWrites (fx, drawn, kPlainState.size());
}

// Paths of their own: no section drawn, and the grit's own choices.
TEST (EffectsRandomiser, ScriptedPaths)
{
    struct Case
    {
        const char* path;
        std::vector<float> script;
        // Only the final values of the listed slots are compared, not the order of the writes.
        std::vector<test::ExpectedWrite> endState;
        bool fallback;
    };
    // In the first two cases the four draws of 0.9 turn every section down, the next two set the
    // delay's levels and the last decides on the reverb: 0.4 adds it, 0.5 does not. In the grit
    // cases the draws after 0.1 are the chances for warmth, tube and crush; a flavour that is
    // turned down draws no level, so the script is shorter.
    const Case cases[] {
        { "nothing drawn: the delay, and the reverb behind it",
          { 0.9f, 0.9f, 0.9f, 0.9f, 0.5f, 0.5f, 0.4f },
          { normalisedWrite (EP::delayEnable, 1.0f), plainWrite (EP::delayTime, 3.0f),
            normalisedWrite (EP::delayFeedback, 0.275f), normalisedWrite (EP::delayMix, 0.25f),
            normalisedWrite (EP::reverbEnable, 1.0f), normalisedWrite (EP::reverbSize, 0.5f),
            normalisedWrite (EP::reverbDecay, 0.5f), normalisedWrite (EP::reverbWidth, 0.0f),
            normalisedWrite (EP::reverbMix, 0.1f), normalisedWrite (EP::reverbMode, 0.0f),
            normalisedWrite (EP::outputVolume, 0.8f) },
          true },
        { "nothing drawn: the delay alone",
          { 0.9f, 0.9f, 0.9f, 0.9f, 0.0f, 0.99f, 0.5f },
          { normalisedWrite (EP::delayEnable, 1.0f), plainWrite (EP::delayTime, 3.0f),
            normalisedWrite (EP::delayFeedback, 0.05f), normalisedWrite (EP::delayMix, 0.397f),
            normalisedWrite (EP::reverbEnable, 0.0f), normalisedWrite (EP::reverbWidth, 1.0f),
            normalisedWrite (EP::reverbMix, 0.3f), normalisedWrite (EP::outputVolume, 0.8f) },
          true },
        { "grit on with none of its flavours: a little warmth",
          { 0.9f, 0.9f, 0.1f, 0.9f, 0.9f, 0.5f, 0.9f },
          { normalisedWrite (EP::gritEnable, 1.0f), normalisedWrite (EP::gritWarm, 0.2f),
            normalisedWrite (EP::gritTube, 0.0f), normalisedWrite (EP::gritCrush, 0.0f),
            normalisedWrite (EP::delayEnable, 0.0f), normalisedWrite (EP::outputVolume, 0.75f) },
          false },
        { "grit crushing only",
          { 0.9f, 0.9f, 0.1f, 0.9f, 0.9f, 0.05f, 0.0f, 0.9f },
          { normalisedWrite (EP::gritEnable, 1.0f), normalisedWrite (EP::gritWarm, 0.0f),
            normalisedWrite (EP::gritTube, 0.0f), normalisedWrite (EP::gritCrush, 0.2f),
            normalisedWrite (EP::outputVolume, 0.8f) },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        auto fx = test::freshSnapshot();
        test::ScriptedDraws draws (c.script);
        const auto outcome = randomiseEffects (fx, draws);
        EXPECT_EQ (draws.unused(), 0u);
        EXPECT_EQ (draws.drawsPastScript(), 0);
        EXPECT_EQ (outcome.fallback, c.fallback);
        for (const auto& want : c.endState)
            expectNormalised (fx, want.slot, want.plain ? fx.range (want.slot).convertTo0to1 (want.value) : want.value);
    }
}

TEST (EffectsRandomiser, TypesAndDelayDivisionsByTheirThresholds)
{
    struct Case
    {
        std::vector<float> script;
        EP slot;
        float plain;
    };
    // Modulation comes first, so 0.1 switches it on, 0.5 sets the tone and the third draw picks
    // the type.
    const auto type = [] (float draw) { return std::vector<float> { 0.1f, 0.5f, draw }; };
    const auto division = [] (std::vector<float> draws)
    {
        // Puts a failed modulation chance and a successful delay chance in front, so the case's
        // own first draw picks the division.
        draws.insert (draws.begin(), { 0.9f, 0.1f });
        return draws;
    };
    // Values on both sides of a threshold show which side owns it: 0.499 is still type 0 and 0.5
    // is type 1. For the delay, draws below 0.6 give the eighth, while 0.9 and above take a second
    // draw of 0 to 3 that stands for division 1, 2, 5 or 6.
    const Case cases[] {
        { type (0.0f), EP::modType, 0.0f },   { type (0.499f), EP::modType, 0.0f }, { type (0.5f), EP::modType, 1.0f },
        { type (0.749f), EP::modType, 1.0f }, { type (0.75f), EP::modType, 2.0f },  { type (0.999f), EP::modType, 2.0f },
        { division ({ 0.0f }), EP::delayTime, 3.0f },         { division ({ 0.599f }), EP::delayTime, 3.0f },
        { division ({ 0.6f }), EP::delayTime, 0.0f },         { division ({ 0.8f }), EP::delayTime, 4.0f },
        { division ({ 0.9f, 0.0f }), EP::delayTime, 1.0f },   { division ({ 0.9f, 1.0f }), EP::delayTime, 2.0f },
        { division ({ 0.95f, 2.0f }), EP::delayTime, 5.0f },  { division ({ 0.999f, 3.0f }), EP::delayTime, 6.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << kBaseIds[c.slot] << " with the draws ending " << c.script.back());
        auto fx = test::freshSnapshot();
        test::ScriptedDraws draws (c.script);
        randomiseEffects (fx, draws);
        // Draws after the script's end concern later values and are not checked, so only the
        // chosen slot is compared.
        EXPECT_EQ (fx.plain (c.slot), c.plain);
        if (c.slot == EP::modType)
        {
            // The type must also bring its own row of settings, not merely change the choice.
            const auto& settings = kTypeSettings[(size_t) c.plain];
            expectNormalised (fx, EP::modRate, settings.rate);
            expectNormalised (fx, EP::modDepth, settings.depth);
            expectNormalised (fx, EP::modFeedback, settings.feedback);
        }
    }
}
} // namespace
