#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

// The chord arpeggiator between the incoming MIDI and the voices. Switched off it passes every event
// through and remembers which keys are held. Switched on it collects the held keys into a pool,
// optionally latches them, expands each by a chord and over octaves, and plays the result on MIDI
// channel 1 in one of thirteen modes, to one of fifteen rhythms, at a tempo-synced rate.
//
// Everything it needs on the audio thread lives in fixed-size members: it never allocates there.
class ChordArp
{
public:
    static constexpr int kNumChords = 10;
    static constexpr int kNumModes = 13;
    static constexpr int kNumRhythms = 15;
    static constexpr int kNumRates = 6;
    static constexpr int kMidiChannel = 1; // the channel of every note it plays

    // The semitone offsets of one chord (at most four notes).
    struct Intervals
    {
        std::array<int, 4> semitones {};
        int size = 0;
    };

    // A list of note numbers: the expanded pool, or one cycle of a mode (up to twice the pool).
    struct NoteList
    {
        std::array<std::uint8_t, 256> notes {};
        int size = 0;

        void add (int note) noexcept { notes[(size_t) size++] = (std::uint8_t) note; }
        int operator[] (int index) const noexcept { return notes[(size_t) index]; }
        bool empty() const noexcept { return size == 0; }
    };

    ChordArp();

    // Settings, published by the processor at the start of every block.
    std::atomic<bool> enabled { true };
    std::atomic<int> chord { 8 };
    std::atomic<int> mode { 1 };
    std::atomic<int> rhythm { 0 };
    std::atomic<int> rate { 4 };
    std::atomic<float> gate { 0.5f };
    std::atomic<int> octaves { 1 };
    std::atomic<bool> latch { true };

    // Release everything at the next call; raised by a state restore.
    std::atomic<bool> flushRequest { false };

    // Whether a flush has released everything since the last time this was asked.
    bool takeFlushNotice() noexcept { return std::exchange (flushedSinceAsked, false); }

    // Bit n % 64 of word n / 64 is set while the output holds note n on; read by the screen keyboard.
    std::atomic<std::uint64_t> soundingMask[2] {};

    // The block entry: out receives the notes to play and every passed-through event.
    void process (const juce::MidiBuffer& in, juce::MidiBuffer& out, int numSamples, double bpm, double sampleRate);

    // One stretch of the block between input events; in holds its note events (all at position 0),
    // out receives events at positions relative to the stretch start.
    void processSlice (const juce::MidiBuffer& in, juce::MidiBuffer& out, int numSamples, double bpm, double sampleRate);

    // The step clock of modes 1 to 12.
    void runArp (int arpMode, juce::MidiBuffer& out, int numSamples, double bpm, double sampleRate);

    // The note order of one cycle of a mode, and the expanded pool in ascending order.
    NoteList arpSequence (int arpMode) const;
    NoteList arpPool() const;

    static const Intervals& chordIntervals (int chordIndex);
    static double arpQuartersPerStep (int rateIndex);

    // Makes the output hold exactly the desired notes.
    void applyDesired (const std::array<bool, 128>& desired, const std::array<unsigned char, 128>& velocities,
                       juce::MidiBuffer& out, int samplePosition);

    // Forgets the running state (held keys, pool, sounding notes, step clock); sends no MIDI.
    void clearRunningState();

    // The voices were stopped behind the arpeggiator's back: forget which notes it holds on, so that
    // it sounds them again at its next step, but keep the held keys, the latch and the clock.
    void forgetSoundingNotes();

    // Seeds the Random mode's choices, for repeatable runs.
    void setRandomSeed (juce::int64 seed) { random.setSeed (seed); }

private:
    int gapSamples = 1; // samples of the current step left after the gate closes
    std::uint8_t heldVelocity[16][128] {};
    bool wasEnabled = false;
    std::array<bool, 128> pool {};
    std::array<bool, 128> keyDown {};
    int keysDown = 0;
    bool lastLatch = false;
    std::array<unsigned char, 128> noteVelocity {};
    std::array<bool, 128> arpNoteOn {};
    std::uint8_t lastVelocity = 100;
    int stepIndex = -1;
    int sequenceIndex = -1;
    int countdown = 0;
    bool gateOpen = false;
    bool running = false;
    juce::Random random;
    bool flushedSinceAsked = false;

    // Note input of the current stretch and the output of one stretch before it is shifted into place.
    juce::MidiBuffer sliceInput;
    juce::MidiBuffer sliceOutput;

    void resetRunningState (bool keepHeldKeys);
    void runSlice (int startSample, int numSamples, juce::MidiBuffer& out, double bpm, double sampleRate);
    void sendNoteOn (juce::MidiBuffer& out, int note, int velocity, int samplePosition);
    void sendNoteOff (juce::MidiBuffer& out, int note, int samplePosition);
    void releaseAll (juce::MidiBuffer& out, int samplePosition);
};
