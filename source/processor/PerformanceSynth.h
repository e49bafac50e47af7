#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// The processor's synthesiser: the framework's voice handling plus a table of held notes with their
// arrival order, a sustain pedal per channel, the polyphony limit and a mono mode in which voice 0
// always plays the newest held note, gliding from the previous one.
class PerformanceSynth : public juce::Synthesiser
{
public:
    struct NoteSlot
    {
        std::uint64_t order = 0; // arrival number of the last note-on; 0 when the note is not held
        float velocity = 0.0f;   // of the last note-on, 0..1
        bool keyDown = false;    // the key is physically down
    };

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;
    void allNotesOff (int midiChannel, bool allowTailOff) override;
    void handleSustainPedal (int midiChannel, bool isDown) override;

protected:
    // Renders the voices in order; runs of the synthesiser's own voices render together, four at
    // a time in step, which adds the same samples in the same order and lets their filters share
    // the processor's time.
    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    using juce::Synthesiser::renderVoices;

    // The framework's choice of the voice to steal, to the voice: a voice already on the new note
    // goes first; otherwise, sparing the lowest and the highest notes still held, the oldest
    // released voice, then the oldest that only a pedal holds, then the oldest of the rest; when
    // only those two are left, the higher one. The framework empties and refills a list of
    // candidates for every steal, which frees and allocates on the audio thread; this makes the
    // same choice in two passes over the voices and needs no list.
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;

public:

    // The framework stops every note at a new rate; the sustain pedals stay where the last MIDI
    // left them, as through every other reset.
    void setCurrentPlaybackSampleRate (double newRate) override;

    // Applies the voice limit, mono switch and glide time; once per block.
    void configure (int voiceLimit, bool mono, double slideMs);

    // Mono mode: voice 0 plays the newest held note. Call with the synthesiser's lock held.
    void selectNewest();

    // Forgets every held note, stops every voice (with or without tail) and, in mono mode, lets
    // voice 0 follow. Takes the synthesiser's lock. The sustain pedals stay as the last MIDI left
    // them: a reset cuts the notes, not the player's foot.
    void clearNotesAndStopVoices (bool allowTailOff);

    bool isMonoMode() const noexcept { return monoMode; }

    // Whether every voice rests (see SynthVoice::isResting), so a block without MIDI would leave
    // them all as they are.
    bool allVoicesResting() const noexcept;

    // The slot of a note on a MIDI channel (1..16); for the tests and the curious.
    const NoteSlot& getNoteSlot (int midiChannel, int midiNoteNumber) const noexcept
    {
        return noteTable[juce::jlimit (1, 16, midiChannel) - 1][midiNoteNumber & 127];
    }

private:
    static constexpr int kChannels = 16;
    static constexpr int kNotes = 128;

    NoteSlot noteTable[kChannels][kNotes] {};
    bool sustainDown[kChannels] {};
    std::uint64_t orderCounter = 0;
    bool monoMode = false;
    int monoNote = -1; // (channel - 1) * 128 + note that voice 0 sounds in mono mode; -1 none

    static bool isValidChannel (int midiChannel) noexcept { return midiChannel >= 1 && midiChannel <= kChannels; }
    NoteSlot& slotAt (int index) noexcept { return noteTable[index / kNotes][index % kNotes]; }
    void forgetNotes (int row) noexcept;
    void stopVoices (int midiChannel, bool allowTailOff);
    int channelOf (const juce::SynthesiserVoice& voice) const noexcept;
    void switchMonoOn();
};
