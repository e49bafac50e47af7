// Damaged and hostile values through the real processor: a state damaged on disk as a host hands
// it back, a host that sends a value that is not finite, and values written past the parameters
// straight into what the block reads. None may crash a block or reach the sound, and every
// parameter must end with a value it could take.
#include "support/BufferMeasure.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// Every section sounds: three wavetable oscillators, noise, two filters in series, all four effects,
// the EQ, and every LFO and modulation envelope on a target. The envelopes are short, so a short
// render passes through attack, decay, sustain and release.
const Settings kEverythingSounds = {
    { "arpEnable", 0.0f },
    { "osc1Table", 1.0f }, { "osc1Wave", 0.3f }, { "osc1Unison", 1.0f }, { "osc1Mix", 0.7f }, { "osc1Fine", 5.0f },
    { "osc2Table", 8.0f }, { "osc2Wave", 0.6f }, { "osc2Unison", 0.5f }, { "osc2Mix", 0.6f }, { "osc2Fine", -7.0f },
    { "osc3Table", 11.0f }, { "osc3Wave", 0.8f }, { "osc3Unison", 0.3f }, { "osc3Mix", 0.5f },
    { "noiseMix", 0.3f }, { "noiseType", 0.5f }, { "noiseHighpass", 0.2f }, { "noiseDecay", 0.01f },
    { "drift", 0.5f }, { "phaseRandom", 0.5f }, { "unison", 0.5f },
    { "filterRouting", 3.0f }, { "f1Type", 9.0f }, { "f2Type", 4.0f }, { "f1Saturation", 2.0f }, { "f2Saturation", 3.0f },
    { "f1Cutoff", 1800.0f }, { "f1Resonance", 0.9f }, { "f1Feedback", 0.3f }, { "drive", 0.4f },
    { "f2Cutoff", 3000.0f }, { "f2Resonance", 0.6f }, { "f2Drive", 0.3f },
    { "f1Attack", 0.001f }, { "f1Decay", 0.002f }, { "f1Sustain", 0.5f }, { "f1Release", 0.002f },
    { "f2Attack", 0.001f }, { "f2Decay", 0.002f }, { "f2Sustain", 0.5f }, { "f2Release", 0.002f },
    { "ampAttack", 0.001f }, { "ampDecay", 0.002f }, { "ampSustain", 0.7f }, { "ampRelease", 0.002f },
    { "modEnable", 1.0f }, { "modType", 1.0f }, { "modMix", 0.5f },
    { "delayEnable", 1.0f }, { "delayTime", 0.0f }, { "delayMix", 0.3f }, { "delayFeedback", 0.5f },
    { "gritEnable", 1.0f }, { "gritWarm", 0.4f }, { "gritTube", 0.3f }, { "gritCrush", 0.2f },
    { "reverbEnable", 1.0f }, { "reverbMode", 4.0f }, { "reverbMix", 0.3f }, { "reverbPreDelay", 10.0f },
    { "eqLowEnable", 1.0f }, { "eqLowGain", 3.0f }, { "eqMidEnable", 1.0f }, { "eqMidGain", -4.0f },
    { "eqMid2Enable", 1.0f }, { "eqMid2Gain", 2.0f }, { "eqHighEnable", 1.0f }, { "eqHighGain", 3.0f },
    { "lfo1Sync", 1.0f }, { "lfo1Rate", 3.0f }, { "lfo1Wave", 5.0f }, { "lfo1Depth", 0.5f }, { "lfo1Target", 2.0f },
    { "lfo1Mode", 1.0f },
    { "lfo2Sync", 0.0f }, { "lfo2Speed", 7.0f }, { "lfo2Wave", 8.0f }, { "lfo2Depth", 0.4f }, { "lfo2Target", 55.0f },
    { "lfo2Mode", 3.0f }, { "lfo2Phase", 2.0f },
    { "lfo3Speed", 5.0f }, { "lfo3Wave", 1.0f }, { "lfo3Depth", 0.4f }, { "lfo3Target", 8.0f },
    { "lfo4Speed", 3.0f }, { "lfo4Wave", 6.0f }, { "lfo4Depth", 0.3f }, { "lfo4Target", 75.0f },
    { "modEnv1Depth", 0.8f }, { "modEnv1Target", 4.0f }, { "modEnv1Attack", 0.001f }, { "modEnv1Decay", 0.002f },
    { "modEnv2Depth", -0.5f }, { "modEnv2Target", 30.0f }, { "modEnv2Attack", 0.001f }, { "modEnv2Decay", 0.002f },
    { "modEnv3Depth", 0.6f }, { "modEnv3Target", 60.0f }, { "modEnv3Attack", 0.001f },
    { "modEnv4Depth", 0.5f }, { "modEnv4Target", 12.0f }, { "modEnv4Attack", 0.001f },
};

std::unique_ptr<juce::XmlElement> soundingState()
{
    SynthAudioProcessor source;
    for (const auto& [id, value] : kEverythingSounds)
        test::setParameter (source, id, value);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

void restore (SynthAudioProcessor& processor, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Renders blocks of a chord held from the first block and released at releaseBlock (none when
// it is numBlocks or more); returns the loudest sample, or a NaN when any sample was not finite.
float playChord (SynthAudioProcessor& processor, const std::vector<int>& notes, int numBlocks, int releaseBlock,
                 int blockSize = test::kBlockSize)
{
    float loudest = 0.0f;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int block = 0; block < numBlocks; ++block)
    {
        juce::MidiBuffer midi;
        int offset = 0;
        for (const int note : notes)
        {
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), offset);
            if (block == releaseBlock)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), offset);
            offset = (offset + 1) % blockSize;
        }
        buffer.clear();
        processor.processBlock (buffer, midi);
        if (! buffermeasure::allFinite (buffer))
            return std::numeric_limits<float>::quiet_NaN();
        loudest = std::max (loudest, buffermeasure::peak (buffer));
    }
    return loudest;
}

// Sixteen notes held over a few blocks and released, so every voice runs every stage.
const std::vector<int> kSixteenNotes = { 36, 39, 42, 45, 48, 51, 54, 57, 60, 63, 66, 69, 72, 75, 78, 81 };

bool playsFinite (SynthAudioProcessor& processor)
{
    return std::isfinite (playChord (processor, kSixteenNotes, 4, 2));
}

juce::RangedAudioParameter& parameterAt (SynthAudioProcessor& processor, int index)
{
    return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
}

// The parameters whose value is not one they could take, in their own units as the block reads
// them and normalised as the host reads them; empty when all are legal.
std::string illegalParameters (SynthAudioProcessor& processor)
{
    std::string found;
    for (int i = 0; i < processor.getParameters().size(); ++i)
    {
        auto& parameter = parameterAt (processor, i);
        const auto& range = parameter.getNormalisableRange();
        const float raw = test::getParameter (processor, parameter.getParameterID());
        const float normalised = parameter.getValue();
        if (! (raw >= range.start && raw <= range.end && normalised >= 0.0f && normalised <= 1.0f))
            found += parameter.getParameterID().toStdString() + " " + std::to_string (raw) + " ";
    }
    return found;
}

float defaultOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

TEST (DamagedValues, TheSoundStateSoundsInEverySection)
{
    const auto sound = soundingState();
    ASSERT_NE (sound, nullptr);
    auto processor = test::makePreparedProcessor();
    restore (*processor, *sound);
    EXPECT_GT (playChord (*processor, kSixteenNotes, 4, 2), 0.05f);
}

//==============================================================================
struct Damage
{
    const char* name;
    const char* text;
    enum Outcome { becomesDefault, becomesMinimum, becomesMaximum } outcome;
};

void PrintTo (const Damage& damage, std::ostream* os)
{
    *os << '"' << damage.text << '"';
}

const Damage kDamages[] = {
    { "NotANumber", "nan", Damage::becomesDefault },
    { "Infinite", "inf", Damage::becomesDefault },
    { "MinusInfinite", "-inf", Damage::becomesDefault },
    { "Huge", "1e300", Damage::becomesMaximum },
    { "FarBelow", "-1e6", Damage::becomesMinimum },
    { "Empty", "", Damage::becomesDefault },
    { "Letters", "abc", Damage::becomesDefault },
};

float expectedValue (const juce::RangedAudioParameter& parameter, Damage::Outcome outcome)
{
    switch (outcome)
    {
        case Damage::becomesMinimum: return parameter.getNormalisableRange().start;
        case Damage::becomesMaximum: return parameter.getNormalisableRange().end;
        case Damage::becomesDefault: break;
    }
    return defaultOf (parameter);
}

class DamagedState : public testing::TestWithParam<Damage>
{
};

// Each parameter alone damaged, restored into the same prepared processor one after the other: the
// state restores every other parameter to its sound value, so each case stands on its own.
TEST_P (DamagedState, OneDamagedParameterPlaysFiniteAndTakesItsLegalValue)
{
    const auto& damage = GetParam();
    const auto sound = soundingState();
    ASSERT_NE (sound, nullptr);
    auto processor = test::makePreparedProcessor();

    for (auto* child : sound->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        SCOPED_TRACE (id.toStdString() + " = \"" + damage.text + "\"");
        auto* parameter = processor->apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr);

        juce::XmlElement damaged (*sound);
        damaged.getChildByAttribute ("id", id)->setAttribute ("value", damage.text);
        restore (*processor, damaged);
        processor->reset();

        EXPECT_TRUE (playsFinite (*processor));
        EXPECT_EQ (illegalParameters (*processor), "");
        EXPECT_FLOAT_EQ (test::getParameter (*processor, id), expectedValue (*parameter, damage.outcome));
    }
}

TEST_P (DamagedState, EveryParameterDamagedAtOncePlaysFinite)
{
    const auto& damage = GetParam();
    auto damaged = soundingState();
    ASSERT_NE (damaged, nullptr);
    for (auto* child : damaged->getChildIterator())
        child->setAttribute ("value", damage.text);

    auto processor = test::makePreparedProcessor();
    restore (*processor, *damaged);
    EXPECT_TRUE (playsFinite (*processor));
    EXPECT_EQ (illegalParameters (*processor), "");
    for (int i = 0; i < processor->getParameters().size(); ++i)
    {
        const auto& parameter = parameterAt (*processor, i);
        EXPECT_FLOAT_EQ (test::getParameter (*processor, parameter.getParameterID()), expectedValue (parameter, damage.outcome))
            << parameter.getParameterID();
    }
}

std::string nameOf (const testing::TestParamInfo<Damage>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P (Values, DamagedState, testing::ValuesIn (kDamages), nameOf);

//==============================================================================
// A stored value as damage on disk leaves it: not a number, infinite, far outside any range (a
// third of them as the numbers a scrambled file holds), empty or not a number at all.
juce::String damagedText (juce::Random& random)
{
    switch (random.nextInt (9))
    {
        case 0: return "nan";
        case 1: return "-nan";
        case 2: return "inf";
        case 3: return "-inf";
        case 4: return random.nextBool() ? "1e300" : "-1e300";
        case 5: return random.nextBool() ? "" : "abc";
        default: return juce::String (1.0e6 * (random.nextDouble() - 0.5)); // -5e5 to 5e5
    }
}

// A real state damaged at random: values replaced, children dropped or duplicated (a duplicate may
// carry a damaged value of its own), now and then the root renamed or its settings damaged.
std::unique_ptr<juce::XmlElement> damagedAtRandom (const juce::XmlElement& sound, juce::Random& random)
{
    auto xml = std::make_unique<juce::XmlElement> (sound);
    juce::Array<juce::XmlElement*> children;
    for (auto* child : xml->getChildIterator())
        children.add (child);

    for (auto* child : children)
    {
        const int roll = random.nextInt (100);
        if (roll < 30)
            child->setAttribute ("value", damagedText (random));
        else if (roll < 35)
            xml->removeChildElement (child, true);
        else if (roll < 40)
        {
            auto* copy = new juce::XmlElement (*child);
            if (random.nextBool())
                copy->setAttribute ("value", damagedText (random));
            xml->addChildElement (copy);
        }
    }

    if (random.nextInt (20) == 0)
        xml->setTagName ("PARAMETERS_");
    if (random.nextInt (10) == 0)
        xml->setAttribute ("voiceLimit", damagedText (random));
    if (random.nextInt (10) == 0)
        xml->setAttribute ("standaloneTempo", damagedText (random));
    return xml;
}

// Seeded, so every run restores the same states. Each is played briefly by a few voices: the
// damage is in the values, which every voice reads alike.
TEST (DamagedValues, ThousandRandomlyDamagedStatesRestoreAndPlayFinite)
{
    constexpr int kCases = 1000;
    constexpr int kBlockSize = 64;
    const auto sound = soundingState();
    ASSERT_NE (sound, nullptr);
    auto processor = test::makePreparedProcessor (test::kSampleRate, kBlockSize);
    juce::Random random (20);

    for (int trial = 0; trial < kCases; ++trial)
    {
        SCOPED_TRACE ("case " + std::to_string (trial));
        restore (*processor, *damagedAtRandom (*sound, random));
        const int root = 36 + random.nextInt (36);
        ASSERT_TRUE (std::isfinite (playChord (*processor, { root, root + 7, root + 16 }, 2, 1, kBlockSize)));
        ASSERT_EQ (illegalParameters (*processor), "");
    }
}

//==============================================================================
// A host that sends a value that is not finite, on any parameter, in the middle of a sound.
TEST (DamagedValues, NonFiniteValueFromAHostLeavesTheParameterAtItsDefault)
{
    const auto sound = soundingState();
    ASSERT_NE (sound, nullptr);
    auto processor = test::makePreparedProcessor();
    restore (*processor, *sound);

    for (int i = 0; i < processor->getParameters().size(); ++i)
    {
        auto& parameter = parameterAt (*processor, i);
        SCOPED_TRACE (parameter.getParameterID().toStdString());
        const float soundValue = parameter.getValue();

        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() })
        {
            parameter.setValueNotifyingHost (soundValue);
            parameter.setValueNotifyingHost (bad);
            EXPECT_EQ (parameter.getValue(), parameter.getDefaultValue()) << bad;
            EXPECT_EQ (test::getParameter (*processor, parameter.getParameterID()), defaultOf (parameter)) << bad;
        }
        EXPECT_TRUE (std::isfinite (playChord (*processor, kSixteenNotes, 2, 1)));
        parameter.setValueNotifyingHost (soundValue);
    }
}

// The block's own hold on what it reads, with the parameters' guards bypassed: a value that is not
// finite, or far outside its range, written straight into the value the block reads.
TEST (DamagedValues, ValuesThatSlipPastTheParametersNeverReachTheSound)
{
    const auto sound = soundingState();
    ASSERT_NE (sound, nullptr);
    auto processor = test::makePreparedProcessor();
    restore (*processor, *sound);

    for (int slot = 0; slot < EP::count; ++slot)
    {
        auto* raw = processor->rawParameters[slot];
        if (raw == nullptr)
            continue;
        SCOPED_TRACE (kBaseIds[slot]);
        const float soundValue = raw->load();

        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f })
        {
            raw->store (bad);
            EXPECT_TRUE (std::isfinite (playChord (*processor, kSixteenNotes, 2, 1))) << bad;
        }
        raw->store (soundValue);
    }
}
} // namespace
