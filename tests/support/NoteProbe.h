#pragma once

#include "dsp/SynthVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <ostream>
#include <vector>

class SynthAudioProcessor;

// Voices that make no sound and log the life of every note the processor's MIDI gives them, so a
// test can tell which notes the voices were told to play, for exactly how long, and what ended them.
namespace probe
{
struct NoteLife
{
    int channel;
    int note;
    juce::int64 start; // samples rendered since the probe was installed
    juce::int64 end;
    bool endedByKeyUp; // its own note-off (or the pedal after it) ended it; otherwise it was cut
    int wheel;         // the pitch-wheel position it heard last
};

using Log = std::vector<NoteLife>;

std::ostream& operator<< (std::ostream& os, const NoteLife& life);

// A note ends at once when it is stopped, tail or not, so it lives exactly as long as the MIDI
// holds it. Logs only on the audio thread.
class NoteProbeVoice : public SynthVoice
{
public:
    explicit NoteProbeVoice (std::shared_ptr<Log> log);

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override { wheel = newPitchWheelValue; }
    void renderNextBlock (juce::AudioBuffer<float>&, int, int numSamples) override { now += numSamples; }
    using SynthVoice::renderNextBlock;

private:
    std::shared_ptr<Log> log;
    juce::int64 now = 0; // every voice renders every stretch of every block, so all agree on it
    juce::int64 started = 0;
    int channel = 0;
    int wheel = 8192;
};

// Puts 16 probes in place of the processor's voices, all logging to `lives`, and lets the
// synthesiser start and end notes at their exact samples.
struct NoteProbe
{
    explicit NoteProbe (SynthAudioProcessor& processor);

    const Log& lives() const { return *log; }
    std::vector<NoteLife> livesOnChannel (int channel) const;
    int soundingOnChannel (int channel) const;

    SynthAudioProcessor& processor;
    std::shared_ptr<Log> log = std::make_shared<Log>();
};
} // namespace probe
