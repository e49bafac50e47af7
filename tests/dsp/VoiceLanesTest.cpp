// The synthesiser renders its voices four at a time in step so their filters share the processor.
// Doing so must not change a single sample: the same voices rendered one after another by the
// framework's plain synthesiser give the reference.
#include "dsp/SynthSound.h"
#include "dsp/SynthVoice.h"
#include "processor/PerformanceSynth.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kVoices = 7; // one full group of four and a partial one

// Gives voice i its own filter models, routing, saturation curve and modulation, so the lanes of
// one group mix ladders, diodes and the other models, and some voices run both filters in series.
void configureVoice (SynthVoice& voice, int i)
{
    voice.setOscillator1 (0.3f + 0.1f * (float) i, 0, 0.0f, 0.4f, 0.8f);
    voice.setOscillator2 (0.6f, 12, 3.0f, 0.0f, 0.4f);
    voice.setOscillator3 (0.5f, 0, 0.0f, 0.0f, 0.0f);
    voice.setAmpADSR (0.002f, 0.1f, 0.8f, 0.05f);
    voice.setVolume (0.8f);
    voice.setFilterType (8 + i % 3);           // ladder 12, ladder 24, diode
    voice.setFilterType2 (i % 2 == 0 ? 9 : 2); // another ladder or a Chamberlin model
    voice.setFilterRouting (i % 4);            // filter 1, filter 2, parallel, serial
    voice.setCutoff (600.0f + 300.0f * (float) i);
    voice.setCutoff2 (3000.0f);
    voice.setResonance (0.2f * (float) (i % 5));
    voice.setResonance2 (0.5f);
    voice.setDrive (0.3f);
    voice.setEnvMod (0.4f);
    voice.setSaturationType (i % 6);
    // Vibrato on one oscillator's fine tuning or another's mix, in several waves, and nothing on
    // every third voice, so the lanes' modulation runs side by side in all its states.
    if (i % 3 != 2)
        voice.setGenericLFO (0, 6, i % 4, 0, 0.5f, i % 2 == 0 ? 3 : 10, 1, false, 5.0f + (float) i);
}

template <typename Synth>
juce::AudioBuffer<float> render()
{
    Synth synth;
    for (int i = 0; i < kVoices; ++i)
    {
        auto* voice = new SynthVoice (i);
        synth.addVoice (voice);
        configureVoice (*voice, i);
    }
    synth.addSound (new SynthSound());
    synth.setCurrentPlaybackSampleRate (kRate);

    juce::AudioBuffer<float> out (2, 4800);
    out.clear();
    juce::MidiBuffer midi;
    for (int i = 0; i < kVoices; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 5 * i, (juce::uint8) (60 + 9 * i)), 37 * i);
    midi.addEvent (juce::MidiMessage::noteOff (1, 45), 2000); // one voice ends mid-render
    synth.renderNextBlock (out, midi, 0, out.getNumSamples());
    return out;
}
} // namespace

TEST (VoiceLanes, VoicesRenderedInStepMatchVoicesRenderedOneAfterAnother)
{
    const auto inStep = render<PerformanceSynth>();
    const auto oneByOne = render<juce::Synthesiser>();
    ASSERT_GT (oneByOne.getMagnitude (0, 0, oneByOne.getNumSamples()), 0.05f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < inStep.getNumSamples(); ++i)
            ASSERT_EQ (inStep.getSample (ch, i), oneByOne.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
