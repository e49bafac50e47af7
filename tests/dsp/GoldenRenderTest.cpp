// Golden renders: short stereo renders of a few fixed patches through the whole processor, compared
// sample by sample with reference renders kept in tests/dsp/golden/. They hold the sound still while
// the engine is reworked for speed: any change beyond a difference of -100 dB relative to full scale
// (or a relative error of 1e-5 on loud samples) fails.
//
// To record the references again, after a change that is meant to alter the sound:
//
//     MORVALA_WRITE_GOLDEN=1 ./build/tests/morvala_tests --gtest_filter='GoldenRender*'
//
// which writes the files next to this source and then passes. Each file is raw little-endian
// 32-bit floats, left channel then right, kRenderSamples each.
//
// Every patch is set parameter by parameter from the defaults, never from the preset bank, so a
// change of the presets does not move the references. The voices seed their random sources by
// voice index, so a freshly made processor renders the same samples on every run.
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace
{
constexpr int kRenderSamples = 12000; // 0.25 s at 48 kHz
constexpr float kAbsoluteTolerance = 1.0e-5f; // -100 dBFS
constexpr float kRelativeTolerance = 1.0e-5f;

using Settings = std::vector<std::pair<const char*, float>>;

// Settings of every patch: no arpeggiator, so the notes reach the voices as played.
const Settings kCommon = { { "arpEnable", 0.0f }, { "arpMode", 0.0f } };

// One saw through the default filter: the cheapest path through the engine.
const Settings kPlain = {
    { "osc1Table", 1.0f }, { "osc1Wave", 0.0f }, { "osc1Mix", 0.8f },
    { "osc2Mix", 0.0f }, { "osc3Mix", 0.0f },
    { "f1Cutoff", 2500.0f }, { "f1Resonance", 0.4f },
    { "ampAttack", 0.005f }, { "ampRelease", 0.05f },
};

// Everything at once: three detuned stacks, two ladders in series with drive, noise, drift, and
// every effect and EQ band.
const Settings kHeavy = {
    { "osc1Table", 1.0f }, { "osc1Wave", 0.3f }, { "osc1Unison", 1.0f }, { "osc1Mix", 0.7f },
    { "osc2Table", 8.0f }, { "osc2Wave", 0.6f }, { "osc2Unison", 1.0f }, { "osc2Mix", 0.6f }, { "osc2Fine", 7.0f },
    { "osc3Table", 3.0f }, { "osc3Wave", 0.8f }, { "osc3Unison", 1.0f }, { "osc3Mix", 0.5f }, { "osc3Coarse", -12.0f },
    { "unison", 1.0f }, { "drift", 0.6f }, { "phaseRandom", 1.0f },
    { "noiseMix", 0.3f }, { "noiseType", 0.7f }, { "noiseHighpass", 0.2f },
    { "filterRouting", 3.0f }, { "f1Type", 9.0f }, { "f2Type", 9.0f },
    { "f1Cutoff", 1800.0f }, { "f1Resonance", 0.9f }, { "f1EnvMod", 0.4f }, { "f1Feedback", 0.3f },
    { "f2Cutoff", 5000.0f }, { "f2Resonance", 0.6f }, { "f2EnvMod", 0.2f }, { "f2Drive", 0.4f },
    { "drive", 0.5f }, { "f1Saturation", 1.0f }, { "f2Saturation", 0.0f },
    { "ampAttack", 0.002f }, { "ampRelease", 0.08f },
    { "modEnable", 1.0f }, { "modType", 0.0f },
    { "delayEnable", 1.0f }, { "delayTime", 3.0f }, { "delayMix", 0.3f },
    { "gritEnable", 1.0f }, { "gritWarm", 0.4f }, { "gritTube", 0.3f }, { "gritCrush", 0.2f },
    { "reverbEnable", 1.0f }, { "reverbMix", 0.3f }, { "reverbWidth", 0.7f }, { "reverbPreDelay", 10.0f },
    { "eqLowEnable", 1.0f }, { "eqLowGain", 3.0f }, { "eqMidEnable", 1.0f }, { "eqMidGain", -4.0f },
    { "eqMid2Enable", 1.0f }, { "eqMid2Gain", 2.0f }, { "eqHighEnable", 1.0f }, { "eqHighGain", 3.0f },
    { "eqHpFreq", 40.0f }, { "eqLpFreq", 16000.0f },
};

// LFOs and modulation envelopes on oscillator and filter targets, a random LFO among them, a
// modulated filter type stepping between models, and fast rates so the quarter second hears them.
const Settings kModulated = {
    { "osc1Table", 2.0f }, { "osc1Wave", 0.2f }, { "osc1Mix", 0.7f }, { "osc1Unison", 0.5f },
    { "osc2Table", 9.0f }, { "osc2Wave", 0.4f }, { "osc2Mix", 0.5f },
    { "osc3Table", 0.0f }, { "osc3Wave", 0.7f }, { "osc3Mix", 0.4f },
    { "filterRouting", 2.0f }, { "filterMix", 0.4f },
    { "f1Type", 10.0f }, { "f1Cutoff", 1200.0f }, { "f1Resonance", 0.8f },
    { "f2Type", 4.0f }, { "f2Cutoff", 900.0f }, { "f2Resonance", 0.5f },
    { "lfo1Sync", 0.0f }, { "lfo1Speed", 9.0f }, { "lfo1Wave", 0.0f }, { "lfo1Depth", 0.6f }, { "lfo1Target", 1.0f },
    { "lfo1Mode", 1.0f },
    { "lfo2Sync", 0.0f }, { "lfo2Speed", 7.0f }, { "lfo2Wave", 5.0f }, { "lfo2Depth", 0.5f }, { "lfo2Target", 31.0f },
    { "lfo3Speed", 5.0f }, { "lfo3Wave", 1.0f }, { "lfo3Depth", 0.4f }, { "lfo3Target", 8.0f },
    { "lfo4Speed", 3.0f }, { "lfo4Wave", 8.0f }, { "lfo4Depth", 0.3f }, { "lfo4Target", 42.0f },
    { "modEnv1Depth", 0.8f }, { "modEnv1Target", 4.0f }, { "modEnv1Attack", 0.02f }, { "modEnv1Decay", 0.1f },
    { "modEnv2Depth", -0.5f }, { "modEnv2Target", 10.0f }, { "modEnv2Attack", 0.01f }, { "modEnv2Decay", 0.08f },
    { "modEnv3Depth", 0.6f }, { "modEnv3Target", 30.0f }, { "modEnv3Attack", 0.05f },
    { "modEnv4Depth", 0.5f }, { "modEnv4Target", 12.0f }, { "modEnv4Attack", 0.03f },
    { "ampAttack", 0.003f }, { "ampRelease", 0.06f },
};

struct Note
{
    int startSample, endSample, noteNumber;
};

const std::vector<Note> kChord = { { 0, kRenderSamples, 48 }, { 0, kRenderSamples, 55 },
                                   { 0, kRenderSamples, 60 }, { 0, kRenderSamples, 63 } };

// Short notes across block boundaries, each released while the next sounds.
const std::vector<Note> kPhrase = { { 100, 2900, 60 }, { 2700, 5600, 63 }, { 5500, 8000, 67 },
                                    { 7900, 9500, 72 }, { 9400, 11000, 70 } };

struct GoldenCase
{
    const char* name;
    const Settings* patch;
    const std::vector<Note>* notes;
};

const GoldenCase kCases[] = {
    { "plain_chord", &kPlain, &kChord },       { "plain_phrase", &kPlain, &kPhrase },
    { "heavy_chord", &kHeavy, &kChord },       { "heavy_phrase", &kHeavy, &kPhrase },
    { "modulated_chord", &kModulated, &kChord }, { "modulated_phrase", &kModulated, &kPhrase },
};

// __FILE__ may be relative to the build folder, so the folder is searched from the working
// folder and from the folders above the test executable.
juce::File findGoldenFolder()
{
    const juce::String thisFile (__FILE__);
    if (juce::File::isAbsolutePath (thisFile))
        return juce::File (thisFile).getSiblingFile ("golden");

    juce::Array<juce::File> bases { juce::File::getCurrentWorkingDirectory() };
    for (auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
         dir != dir.getParentDirectory(); dir = dir.getParentDirectory())
        bases.add (dir);

    for (const auto& base : bases)
        if (base.getChildFile (thisFile).existsAsFile())
            return base.getChildFile (thisFile).getSiblingFile ("golden");
    return {};
}

void applySettings (SynthAudioProcessor& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        test::setParameter (processor, id, value);
}

juce::AudioBuffer<float> renderCase (const GoldenCase& c)
{
    auto processor = std::make_unique<SynthAudioProcessor>();

    // Start from the defaults rather than from whatever the first preset of the bank sets.
    for (auto* parameter : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
    applySettings (*processor, kCommon);
    applySettings (*processor, *c.patch);
    test::prepare (*processor);

    juce::AudioBuffer<float> out (2, kRenderSamples);
    juce::AudioBuffer<float> block (2, test::kBlockSize);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < kRenderSamples; pos += test::kBlockSize)
    {
        const int n = std::min (test::kBlockSize, kRenderSamples - pos);
        midi.clear();
        for (const auto& note : *c.notes)
        {
            if (note.startSample >= pos && note.startSample < pos + n)
                midi.addEvent (juce::MidiMessage::noteOn (1, note.noteNumber, (juce::uint8) 100), note.startSample - pos);
            if (note.endSample >= pos && note.endSample < pos + n)
                midi.addEvent (juce::MidiMessage::noteOff (1, note.noteNumber), note.endSample - pos);
        }
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
        processor->processBlock (view, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, pos, view, ch, 0, n);
    }
    return out;
}

bool writeGolden (const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream data;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            data.writeFloat (buffer.getSample (ch, i)); // little-endian
    return file.replaceWithData (data.getData(), data.getDataSize());
}

bool readGolden (const juce::File& file, juce::AudioBuffer<float>& buffer)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() != (size_t) (2 * kRenderSamples) * sizeof (float))
        return false;
    juce::MemoryInputStream input (data, false);
    buffer.setSize (2, kRenderSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kRenderSamples; ++i)
            buffer.setSample (ch, i, input.readFloat());
    return true;
}

class GoldenRender : public ::testing::TestWithParam<GoldenCase>
{
};
} // namespace

TEST_P (GoldenRender, MatchesTheReferenceRender)
{
    const auto& c = GetParam();
    const auto rendered = renderCase (c);
    const auto file = findGoldenFolder().getChildFile (juce::String (c.name) + ".f32");

    if (juce::SystemStats::getEnvironmentVariable ("MORVALA_WRITE_GOLDEN", {}) == "1")
    {
        ASSERT_TRUE (writeGolden (file, rendered)) << file.getFullPathName();
        return;
    }

    juce::AudioBuffer<float> reference;
    ASSERT_TRUE (readGolden (file, reference)) << "missing or short reference " << file.getFullPathName();

    // The references are not silent, so a render that went quiet cannot pass by matching zeros.
    ASSERT_GT (reference.getMagnitude (0, kRenderSamples), 0.01f);

    int failures = 0;
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kRenderSamples; ++i)
        {
            const float expected = reference.getSample (ch, i);
            const float actual = rendered.getSample (ch, i);
            const float difference = std::abs (actual - expected);
            worst = std::max (worst, difference);
            if (! (difference <= kAbsoluteTolerance || difference <= kRelativeTolerance * std::abs (expected)))
            {
                if (failures++ < 5)
                    ADD_FAILURE() << c.name << " channel " << ch << " sample " << i << ": expected " << expected
                                  << ", rendered " << actual;
            }
        }
    EXPECT_EQ (failures, 0) << "largest difference " << worst;
    // Printed on success too: a speed change should show how far inside the tolerance it stays.
    std::printf ("%s: largest difference %g\n", c.name, (double) worst);
}

INSTANTIATE_TEST_SUITE_P (Patches, GoldenRender, ::testing::ValuesIn (kCases),
                          [] (const ::testing::TestParamInfo<GoldenCase>& caseInfo) { return std::string (caseInfo.param.name); });
