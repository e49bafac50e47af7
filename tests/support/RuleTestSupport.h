#pragma once

#include "processor/PluginProcessor.h"
#include "tabs/ParameterSnapshot.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <set>
#include <vector>

// Starting points and checks for the randomise and mutate rules' tests, with no processor built
// per case.
namespace test
{
// The parameters of a fresh processor, captured once.
const ParameterSnapshot& freshSnapshot();

// A generator for one seed of a property test; neighbouring seeds give unrelated draws.
juce::Random randomForSeed (int seed);

// Runs a property check once per seed with that seed's generator, naming the seed in every
// failure and stopping after the first seed that fails.
template <typename Check>
void forEachSeed (int seeds, Check&& check)
{
    for (int seed = 0; seed < seeds && ! testing::Test::HasFailure(); ++seed)
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        auto random = randomForSeed (seed);
        check (seed, random);
    }
}

// The fresh snapshot with every parameter at a random value, as a processor would hold it after
// a host set them all, with an empty write log.
ParameterSnapshot randomisedSnapshot (juce::Random& random);

// The oscillator, noise, amplitude, analog and filter parameters the processor resets before an
// oscillator patch is built.
const std::set<int>& oscFilterResetSlots();

// Puts those parameters back to their defaults, as the processor's reset does, and clears the log.
void resetOscFilterParameters (ParameterSnapshot& snapshot);

// What a (non-switch) parameter would store for a normalised value; rising with the value.
float storedNormalised (const ParameterSnapshot& snapshot, int slot, float normalised);

// One write a rule should make: a normalised value, or one in the parameter's own units.
struct ExpectedWrite
{
    int slot;
    float value;
    bool plain;
};

inline ExpectedWrite plainWrite (int slot, float value) { return { slot, value, true }; }
inline ExpectedWrite normalisedWrite (int slot, float value) { return { slot, value, false }; }

// Checks the snapshot's write log from `first` on against the expected writes, in order, each
// stored as the parameter would store the expected value; later writes are not looked at.
void expectWrites (const ParameterSnapshot& snapshot, const std::vector<ExpectedWrite>& expected, size_t first = 0);

// Checks every write of a mutator: each parameter written once at most, less than a tenth of its
// range away from where it was, at 0.01 or more when it was above 0 (as far as its steps let it
// store that), and never above 1.
void expectNudges (const ParameterSnapshot& before, const ParameterSnapshot& after);

// What a host hears of a processor's parameters: every notified change in order, and gestures.
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changes.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    std::vector<int> changes;
    int gestures = 0;
};

// Checks that the host heard the snapshot's writes, in order, as the last of its changes, and that
// the processor now holds what the snapshot holds.
void expectHostHeardTheWrites (SynthAudioProcessor& processor, const HostRecorder& host, const ParameterSnapshot& snapshot);
} // namespace test
