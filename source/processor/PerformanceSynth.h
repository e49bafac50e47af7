#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// The processor's synthesiser: the framework's voice handling plus a table of held notes, a
// sustain pedal per channel, the polyphony limit and mono mode with glide.
class PerformanceSynth : public juce::Synthesiser
{
public:
    struct NoteSlot
    {
        std::uint64_t order = 0; // arrival number of the last note-on; 0 when not held
        float velocity = 0.0f;
        bool keyDown = false;
    };

    // Applies the voice limit, mono switch and glide time; once per block.
    void configure (int voiceLimit, bool mono, double slideMs);

    // Mono mode: voice 0 plays the newest held note. Call with the synthesiser's lock held.
    void selectNewest();

    // Forgets every held note and sustain pedal, stops every voice (with or without tail) and,
    // in mono mode, lets voice 0 follow. Takes the synthesiser's lock.
    void clearNotesAndStopVoices (bool allowTailOff);

    bool isMonoMode() const noexcept { return monoMode; }

private:
    NoteSlot noteTable[16][128] {};
    bool sustainDown[16] {};
    std::uint64_t orderCounter = 0;
    bool monoMode = false;
    int monoNote = -1;
};
