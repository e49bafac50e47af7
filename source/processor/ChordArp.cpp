/*
 * Turns held keys into generated notes on one output channel, in time with the tempo. The block is
 * cut at the position of each incoming event, so every slice takes its key changes at its own
 * first sample and then plays up to the next cut. A slice first updates the pool of notes, then
 * either holds that pool as a chord or steps a rhythm through a sequence built from it. Step
 * counters and the remaining countdown live between calls, so a step may span slices and blocks.
 * Held keys are tracked even while disabled, so that switching can hand them over.
 */
#include "processor/ChordArp.h"

#include <cmath>

namespace
{
constexpr int kOutputChannel = ChordArp::kMidiChannel;
constexpr std::uint8_t kDefaultVelocity = 100;

// Room for a busy block of arpeggiated chords; the audio thread never grows these.
constexpr size_t kSliceBufferBytes = 32768;

// Accents scale a plain hit in the accented rhythms; an accented hit plays at the full velocity.
constexpr double kPlainHitInAccentedRhythm = 0.72;
// The swung rhythms lengthen the first step of each pair.
constexpr double kSwingShare = 0.6;
constexpr double kStraightShare = 0.5;

// 0 rest, 1 hit, 2 accented hit; a rhythm loops over its first kRhythmLengths[r] steps.
constexpr int kRhythmLengths[ChordArp::kNumRhythms] = { 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 3, 5, 6, 7 };
// Short rows are filled up with zeros, which are not played because the step index wraps at the
// row's length first.
constexpr std::uint8_t kRhythmPatterns[ChordArp::kNumRhythms][8] = {
    { 1, 1, 1, 1, 1, 1, 1, 1 }, // Straight
    { 0, 2, 0, 1, 0, 2, 0, 1 }, // Offbeat Accents
    { 2, 0, 0, 2, 0, 0, 1, 0 }, // Tresillo Accents
    { 2, 0, 1, 0, 0, 1, 2, 0 }, // Syncopated Accents
    { 2, 1, 1, 1, 2, 1, 1, 1 }, // Swing
    { 2, 0, 1, 1, 0, 1, 2, 1 }, // Swing with Rests
    { 0, 0, 1, 0, 0, 0, 1, 0 }, // Two Hits
    { 1, 0, 1, 1, 0, 1, 1, 0 }, // Cinquillo
    { 1, 0, 0, 1, 0, 0, 0, 1 }, // Late Hit
    { 1, 0, 0, 1, 0, 0, 0, 0 }, // Charleston
    { 1, 0, 1, 1, 1, 0, 1, 1 }, // Galloping
    { 1, 0, 1 },                // 3 Steps
    { 1, 0, 0, 1, 0 },          // 5 Steps
    { 1, 0, 0, 1, 0, 0 },       // 6 Steps
    { 1, 0, 0, 1, 0, 1, 0 },    // 7 Steps
};

bool isSwungRhythm (int rhythmIndex) { return rhythmIndex == 4 || rhythmIndex == 5; }
// Rhythms 4 and 5 are both swung and accented, so they get uneven steps and softer plain hits.
bool isAccentedRhythm (int rhythmIndex) { return rhythmIndex >= 1 && rhythmIndex <= 5; }

// Round to the nearest integer, ties to even.
int roundEven (double x) { return (int) std::nearbyint (x); }

// What the arpeggiator needs to know about an incoming event, read from its raw bytes so that
// passing long messages through never builds a MidiMessage.
enum class EventKind { noteOn, noteOff, allOff, other };

struct Event
{
    EventKind kind = EventKind::other;
    int channel = 0; // 0..15
    int note = 0;
    int velocity = 0;
};

Event classify (const juce::MidiMessageMetadata& metadata)
{
    Event event;
    // Messages under three bytes cannot be notes or controllers and stay "other". Longer system
    // messages do too, since their status matches none of the cases below.
    if (metadata.numBytes < 3)
        return event;

    const auto* data = metadata.data;
    const int status = data[0] & 0xf0;
    event.channel = data[0] & 0x0f;
    event.note = data[1] & 0x7f;
    event.velocity = data[2] & 0x7f;

    // MIDI lets a note-on with velocity 0 stand for a note-off.
    if (status == 0x90)
        event.kind = event.velocity > 0 ? EventKind::noteOn : EventKind::noteOff;
    else if (status == 0x80)
        event.kind = EventKind::noteOff;
    else if (status == 0xb0 && (data[1] == 123 || data[1] == 120)) // all notes off, all sound off
        event.kind = EventKind::allOff;
    return event;
}
} // namespace

ChordArp::ChordArp()
{
    sliceInput.ensureSize (kSliceBufferBytes);
    sliceOutput.ensureSize (kSliceBufferBytes);
}

//==============================================================================
const ChordArp::Intervals& ChordArp::chordIntervals (int chordIndex)
{
    static const Intervals table[kNumChords] = {
        { { 0 }, 1 },              // Single Note
        { { 0, 12 }, 2 },          // Octave
        { { 0, 7, 12 }, 3 },       // Power
        { { 0, 3, 7 }, 3 },        // Minor
        { { 0, 4, 7 }, 3 },        // Major
        { { 0, 4, 7, 10 }, 4 },    // 7th
        { { 0, 5, 7 }, 3 },        // Sus4
        { { 0, 7, 12, 16 }, 4 },   // Open
        { { -12, 0, 3, 7 }, 4 },   // Bass & Minor
        { { -12, 0, 4, 7 }, 4 },   // Bass & Major
    };
    return table[juce::jlimit (0, kNumChords - 1, chordIndex)];
}

// Step length in quarter notes: 1.0 is a quarter, 0.25 a sixteenth. An index out of range takes
// the nearest end of the table.
double ChordArp::arpQuartersPerStep (int rateIndex)
{
    static constexpr double factors[kNumRates] = { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125 };
    return factors[juce::jlimit (0, kNumRates - 1, rateIndex)];
}

// Marks every chord note in a table of 128 flags and reads it back upwards, which sorts the result
// and merges duplicates. Key 60 with intervals 0, 4, 7 over two octaves gives 60, 64, 67, 72, 76,
// 79.
ChordArp::NoteList ChordArp::arpPool() const
{
    const auto& intervals = chordIntervals (chord.load (std::memory_order_relaxed));
    const int octaveCount = juce::jlimit (1, 5, octaves.load (std::memory_order_relaxed));

    std::array<bool, 128> marked {};
    for (int note = 0; note < 128; ++note)
    {
        if (! pool[(size_t) note])
            continue;
        for (int i = 0; i < intervals.size; ++i)
            for (int k = 0; k < octaveCount; ++k)
            {
                const int expanded = note + intervals.semitones[(size_t) i] + 12 * k;
                // Notes pushed outside the MIDI range are dropped, not folded back into it.
                if (expanded >= 0 && expanded < 128)
                    marked[(size_t) expanded] = true;
            }
    }

    NoteList result;
    for (int note = 0; note < 128; ++note)
        if (marked[(size_t) note])
            result.add (note);
    return result;
}

// Orders the pool for one cycle of the mode; an empty pool gives an empty sequence. The doubled
// modes return 2n entries, so a full pool of 128 notes needs room for 256.
ChordArp::NoteList ChordArp::arpSequence (int arpMode) const
{
    const auto p = arpPool();
    const int n = p.size;
    NoteList s;
    if (n == 0)
        return s;

    switch (arpMode)
    {
        case 2: // Down
            for (int i = n - 1; i >= 0; --i)
                s.add (p[i]);
            break;

        case 3: // Up/Down, without repeating the turning notes
            for (int i = 0; i < n; ++i)
                s.add (p[i]);
            // With 60, 64, 67 the cycle is 60, 64, 67, 64. Two notes have nothing between the
            // turns, so the way back is left out.
            if (n >= 3)
                for (int i = n - 2; i >= 1; --i)
                    s.add (p[i]);
            break;

        case 4: // Down/Up
            for (int i = n - 1; i >= 0; --i)
                s.add (p[i]);
            if (n >= 3)
                for (int i = 1; i <= n - 2; ++i)
                    s.add (p[i]);
            break;

        case 7: // Outside In
        case 8: // Inside Out: the same cycle backwards
        {
            NoteList outsideIn;
            for (int lo = 0, hi = n - 1; lo <= hi; ++lo, --hi)
            {
                outsideIn.add (p[lo]);
                // With an odd count both ends meet on the middle note, which is added once. Four
                // notes 60, 64, 67, 72 give 60, 72, 64, 67.
                if (hi != lo)
                    outsideIn.add (p[hi]);
            }
            if (arpMode == 7)
                return outsideIn;
            for (int i = outsideIn.size - 1; i >= 0; --i)
                s.add (outsideIn[i]);
            break;
        }

        case 9: // Double Up
            for (int i = 0; i < n; ++i)
            {
                s.add (p[i]);
                s.add (p[i]);
            }
            break;

        case 10: // Double Down
            for (int i = n - 1; i >= 0; --i)
            {
                s.add (p[i]);
                s.add (p[i]);
            }
            break;

        case 11: // Bass Alternate: the lowest note between every other
            // A single note has no other to alternate with, and the loop below would leave the
            // sequence empty. Three notes 60, 64, 67 give 60, 64, 60, 67.
            if (n == 1)
                s.add (p[0]);
            for (int i = 1; i < n; ++i)
            {
                s.add (p[0]);
                s.add (p[i]);
            }
            break;

        case 12: // Top Alternate: the highest note between every other
            if (n == 1)
                s.add (p[0]);
            // Works downwards from the second highest note: 60, 64, 67 give 67, 64, 67, 60.
            for (int i = n - 2; i >= 0; --i)
            {
                s.add (p[n - 1]);
                s.add (p[i]);
            }
            break;

        // Random and Chord need only the set of notes here; runArp decides how to pick from it.
        default: // Up, Random and Chord read the pool upwards
            for (int i = 0; i < n; ++i)
                s.add (p[i]);
            break;
    }
    return s;
}

//==============================================================================
void ChordArp::sendNoteOn (juce::MidiBuffer& out, int note, int velocity, int samplePosition)
{
    out.addEvent (juce::MidiMessage::noteOn (kOutputChannel, note, (juce::uint8) velocity), samplePosition);
    arpNoteOn[(size_t) note] = true;
    // The mask repeats arpNoteOn as atomic bits and must change together with it. Note 70 is bit 6
    // of word 1.
    soundingMask[note / 64].fetch_or (std::uint64_t { 1 } << (note % 64), std::memory_order_relaxed);
}

void ChordArp::sendNoteOff (juce::MidiBuffer& out, int note, int samplePosition)
{
    out.addEvent (juce::MidiMessage::noteOff (kOutputChannel, note), samplePosition);
    arpNoteOn[(size_t) note] = false;
    soundingMask[note / 64].fetch_and (~(std::uint64_t { 1 } << (note % 64)), std::memory_order_relaxed);
}

// Sends note-offs just for notes marked as sounding, so calling it again at once adds nothing.
void ChordArp::releaseAll (juce::MidiBuffer& out, int samplePosition)
{
    for (int note = 0; note < 128; ++note)
        if (arpNoteOn[(size_t) note])
            sendNoteOff (out, note, samplePosition);
}

void ChordArp::applyDesired (const std::array<bool, 128>& desired, const std::array<unsigned char, 128>& velocities,
                             juce::MidiBuffer& out, int samplePosition)
{
    // Only differences are sent. A note that is already sounding is not struck again, even when
    // its stored velocity has changed.
    for (int note = 0; note < 128; ++note)
    {
        const auto n = (size_t) note;
        if (desired[n] && ! arpNoteOn[n])
            sendNoteOn (out, note, velocities[n] > 0 ? velocities[n] : kDefaultVelocity, samplePosition);
        else if (! desired[n] && arpNoteOn[n])
            sendNoteOff (out, note, samplePosition);
    }
}

//==============================================================================
void ChordArp::resetRunningState (bool keepHeldKeys)
{
    // Sends no note-offs itself: whoever calls this must release sounding notes first, because the
    // record of them is wiped here.
    gapSamples = 1;
    if (! keepHeldKeys)
        for (auto& row : heldVelocity)
            for (auto& velocity : row)
                velocity = 0;
    wasEnabled = false;
    pool.fill (false);
    keyDown.fill (false);
    keysDown = 0;
    lastLatch = false;
    noteVelocity.fill (0);
    arpNoteOn.fill (false);
    soundingMask[0].store (0, std::memory_order_relaxed);
    soundingMask[1].store (0, std::memory_order_relaxed);
    lastVelocity = kDefaultVelocity;
    // One before the first entry, so the increment ahead of each step lands on index 0.
    stepIndex = -1;
    sequenceIndex = -1;
    countdown = 0;
    gateOpen = false;
    running = false;
}

void ChordArp::clearRunningState()
{
    resetRunningState (false);
}

void ChordArp::forgetSoundingNotes()
{
    // Drops the record without sending note-offs. Pool, held keys and step position stay, so the
    // rhythm goes on and later hits send fresh note-ons.
    arpNoteOn.fill (false);
    soundingMask[0].store (0, std::memory_order_relaxed);
    soundingMask[1].store (0, std::memory_order_relaxed);
}

//==============================================================================
void ChordArp::process (const juce::MidiBuffer& in, juce::MidiBuffer& out, int numSamples, double bpm, double sampleRate)
{
    // Read once, so the whole block is handled under one setting even if it changes meanwhile.
    const bool en = enabled.load (std::memory_order_relaxed);

    // The exchange takes the request and clears it in one step, so one request is answered once.
    if (flushRequest.exchange (false))
    {
        releaseAll (out, 0);
        // While disabled, keys were passed through on their own channels, so their note-offs must
        // go there too. This has to come before the velocities are cleared.
        if (! wasEnabled)
            for (int channel = 0; channel < 16; ++channel)
                for (int note = 0; note < 128; ++note)
                    if (heldVelocity[channel][note] > 0)
                        out.addEvent (juce::MidiMessage::noteOff (channel + 1, note), 0);
        // This also sets wasEnabled to false. If the arpeggiator is on, the switch below then runs
        // in this same block, but finds no held keys to take over.
        clearRunningState();
        flushedSinceAsked = true;
    }

    sliceInput.clear();

    if (en != wasEnabled)
    {
        releaseAll (out, 0);

        // Held keys sounded directly while the arpeggiator was off; now it takes them over.
        if (en)
            for (int channel = 0; channel < 16; ++channel)
                for (int note = 0; note < 128; ++note)
                    if (heldVelocity[channel][note] > 0)
                        out.addEvent (juce::MidiMessage::noteOff (channel + 1, note), 0);

        // Keeps the held velocities, which the loop below replays: into the first slice when
        // switching on, or straight to the output on the original channels when switching off.
        resetRunningState (true);

        for (int channel = 0; channel < 16; ++channel)
            for (int note = 0; note < 128; ++note)
                if (const auto velocity = heldVelocity[channel][note]; velocity > 0)
                {
                    const auto noteOn = juce::MidiMessage::noteOn (channel + 1, note, (juce::uint8) velocity);
                    if (en)
                        sliceInput.addEvent (noteOn, 0);
                    else
                        out.addEvent (noteOn, 0);
                }

        // Must follow the reset, which sets it to false.
        wasEnabled = en;
    }

    const int lastPosition = juce::jmax (numSamples, 1) - 1;
    int sliceStart = 0;

    for (const auto metadata : in)
    {
        // Positions outside the block are pulled inside, so that no slice gets a negative length
        // or runs past the end.
        const int position = juce::jlimit (0, lastPosition, metadata.samplePosition);
        // The stretch before this event plays with the keys known so far. In a block of 256,
        // events at 0, 100 and 100 give slices 0 to 100 and 100 to 256, the last one taking both
        // events at 100.
        if (en && position > sliceStart)
        {
            runSlice (sliceStart, position - sliceStart, out, bpm, sampleRate);
            sliceStart = position;
        }

        const auto event = classify (metadata);
        if (event.kind == EventKind::noteOn)
            heldVelocity[event.channel][event.note] = (std::uint8_t) event.velocity;
        else if (event.kind == EventKind::noteOff)
            heldVelocity[event.channel][event.note] = 0;
        else if (event.kind == EventKind::allOff)
            for (auto& velocity : heldVelocity[event.channel])
                velocity = 0;

        const bool isNote = event.kind == EventKind::noteOn || event.kind == EventKind::noteOff;
        // Queued at 0 because the slice that takes the event starts at the event's own position.
        if (en && (isNote || event.kind == EventKind::allOff))
            sliceInput.addEvent (metadata.data, metadata.numBytes, 0);
        // With the arpeggiator on, notes are swallowed, but an all-off goes both to the slice and
        // to the output.
        if (! en || ! isNote)
            out.addEvent (metadata.data, metadata.numBytes, position);
    }

    // The rest of the block; also a block without samples still takes its notes into the pool.
    if (en && (numSamples > sliceStart || ! sliceInput.isEmpty()))
        runSlice (sliceStart, juce::jmax (0, numSamples - sliceStart), out, bpm, sampleRate);
}

void ChordArp::runSlice (int startSample, int numSamples, juce::MidiBuffer& out, double bpm, double sampleRate)
{
    sliceOutput.clear();
    processSlice (sliceInput, sliceOutput, numSamples, bpm, sampleRate);
    // Slice positions count from 0 and are shifted to their place in the block; -1 takes the
    // events to the end.
    out.addEvents (sliceOutput, 0, -1, startSample);
    sliceOutput.clear();
    sliceInput.clear();
}

void ChordArp::processSlice (const juce::MidiBuffer& in, juce::MidiBuffer& out, int numSamples, double bpm, double sampleRate)
{
    const bool latched = latch.load (std::memory_order_relaxed);

    for (const auto metadata : in)
    {
        const auto event = classify (metadata);
        const auto n = (size_t) event.note;

        if (event.kind == EventKind::noteOn)
        {
            // The first key after all were released starts a new chord in place of the latched one.
            if (latched && keysDown == 0)
            {
                pool.fill (false);
                noteVelocity.fill (0);
            }
            // A repeated note-on must not count the key twice, or keysDown would not get back to 0
            // and a latched chord would never be replaced.
            if (! keyDown[n])
            {
                keyDown[n] = true;
                ++keysDown;
            }
            pool[n] = true;
            noteVelocity[n] = (unsigned char) event.velocity;
            lastVelocity = (std::uint8_t) event.velocity;
        }
        else if (event.kind == EventKind::noteOff)
        {
            if (keyDown[n])
            {
                keyDown[n] = false;
                --keysDown;
            }
            // With latch on, the note stays in the pool after its key is released.
            if (! latched)
                pool[n] = false;
        }
        else if (event.kind == EventKind::allOff)
        {
            // All-off empties a latched chord too, not just the keys still down.
            keysDown = 0;
            pool.fill (false);
            keyDown.fill (false);
        }
    }

    // When latch is turned off, notes whose keys are up leave the pool: of 60, 64 and 67 with only
    // 60 held, 60 remains.
    if (! latched && lastLatch)
        for (size_t n = 0; n < pool.size(); ++n)
            pool[n] = pool[n] && keyDown[n];
    lastLatch = latched;

    const int arpMode = mode.load (std::memory_order_relaxed);
    if (arpMode <= 0)
    {
        // Mode "Off" holds the pool itself as a chord.
        applyDesired (pool, noteVelocity, out, 0);
        stepIndex = -1;
        sequenceIndex = -1;
        countdown = 0;
        gateOpen = false;
        // Makes the next call with an arpeggio mode release this held chord and begin at the first
        // step.
        running = false;
        return;
    }

    runArp (arpMode, out, numSamples, bpm, sampleRate);
}

void ChordArp::runArp (int arpMode, juce::MidiBuffer& out, int numSamples, double bpm, double sampleRate)
{
    // First call since a reset or since mode "Off": whatever still sounds is ended before the
    // first step.
    if (! running)
    {
        releaseAll (out, 0);
        stepIndex = -1;
        sequenceIndex = -1;
        countdown = 0;
        gateOpen = false;
        running = true;
    }

    // Recomputed at every call, so pool and setting changes take effect at the next step.
    const auto sequence = arpSequence (arpMode);
    if (sequence.empty())
    {
        // Nothing to play: silence, and start the rhythm from its first step when notes return.
        releaseAll (out, 0);
        stepIndex = -1;
        sequenceIndex = -1;
        countdown = 0;
        gateOpen = false;
        return;
    }

    // A tempo of 1 or less, including zero, falls back to 120.
    const double beatsPerMinute = bpm > 1.0 ? bpm : 120.0;
    // Samples in two steps together, so that swing moves the middle of a pair but not its end. At
    // 48000 Hz, 120 beats per minute and 0.25 quarters, a pair is 12000: 6000 + 6000 straight,
    // 7200 + 4800 swung.
    int pair = roundEven (sampleRate * 60.0 / beatsPerMinute * arpQuartersPerStep (rate.load (std::memory_order_relaxed)) * 2.0);
    // At least 4, which leaves two samples for each step.
    if (pair < 5)
        pair = 4;

    const int rhythmIndex = juce::jlimit (0, kNumRhythms - 1, rhythm.load (std::memory_order_relaxed));
    int first = roundEven (pair * (isSwungRhythm (rhythmIndex) ? kSwingShare : kStraightShare));
    // Keeps both steps at two samples or more, which the gate needs to fit a sounding part and a
    // gap.
    first = first < 2 ? 2 : juce::jmin (first, pair - 2);
    const int second = pair - first;

    const int length = kRhythmLengths[rhythmIndex];
    const auto* pattern = kRhythmPatterns[rhythmIndex];
    const float gateShare = gate.load (std::memory_order_relaxed);

    int t = 0;
    while (t < numSamples)
    {
        // Handles all that falls on this sample, such as a gate closing and the next step
        // starting, before time moves on.
        while (countdown <= 0)
        {
            if (gateOpen)
            {
                // The gate closes; with a full gate the notes run on into the next hit.
                if (gapSamples > 0)
                    releaseAll (out, t);
                gateOpen = false;
                // A gap of 0 leaves the countdown at zero, so the loop goes straight to the next
                // step at the same sample.
                countdown = gapSamples;
                continue;
            }

            // The modulo also brings the index into range after a change to a shorter rhythm: from
            // step 6 to a length of 3 gives 7 % 3 = 1.
            stepIndex = (stepIndex + 1) % length;
            // Long and short follow the index within the pattern, so a pattern of odd length has
            // two first-type steps in a row where it loops.
            const int stepLength = (stepIndex % 2 == 0) ? first : second;
            const int value = pattern[stepIndex];

            if (value == 0)
            {
                // A rest also ends notes that a full gate carried over. The gate stays closed, so
                // the countdown leads directly to the next step.
                releaseAll (out, t);
                countdown = stepLength;
                continue;
            }

            const int base = lastVelocity > 0 ? lastVelocity : kDefaultVelocity;
            const double accent = isAccentedRhythm (rhythmIndex) ? (value == 2 ? 1.0 : kPlainHitInAccentedRhythm) : 1.0;
            // Held to 1 or more, since velocity 0 would read as a note-off. A key struck at 100
            // gives plain hits of 72 in an accented rhythm.
            const int velocity = juce::jlimit (1, 127, roundEven (base * accent));

            // Catches notes still ringing from a full gate after the gate was shortened, so they
            // are struck afresh.
            if (gateShare < 1.0f)
                releaseAll (out, t);

            std::array<bool, 128> stepNotes {};
            if (arpMode == 5)
            {
                // Drawn independently each time, so the same note may come twice in a row.
                sequenceIndex = random.nextInt (sequence.size);
                stepNotes[(size_t) sequence[sequenceIndex]] = true;
            }
            else if (arpMode == 6)
            {
                for (int i = 0; i < sequence.size; ++i)
                    stepNotes[(size_t) sequence[i]] = true;
            }
            else
            {
                // The sequence may have shrunk since the last step; the modulo keeps the index
                // inside it.
                sequenceIndex = (sequenceIndex + 1) % sequence.size;
                stepNotes[(size_t) sequence[sequenceIndex]] = true;
            }

            // New notes start before old ones end, so a full gate overlaps them, and a note in
            // both steps simply sounds on. Below a full gate nothing is sounding here, so every
            // note of the step is struck.
            for (int note = 0; note < 128; ++note)
                if (stepNotes[(size_t) note] && ! arpNoteOn[(size_t) note])
                    sendNoteOn (out, note, velocity, t);
            for (int note = 0; note < 128; ++note)
                if (arpNoteOn[(size_t) note] && ! stepNotes[(size_t) note])
                    sendNoteOff (out, note, t);

            gateOpen = true;
            if (gateShare >= 1.0f)
            {
                gapSamples = 0;
                countdown = stepLength;
            }
            else
            {
                // At least one sample sounds and one is silent. A step of 6000 at gate 0.5 holds
                // 3000 and leaves a gap of 3000.
                const int held = juce::jlimit (1, stepLength - 1, roundEven (stepLength * gateShare));
                gapSamples = stepLength - held;
                countdown = held;
            }
        }

        // Jumps to the next gate or step change or to the end of the slice. With 3000 left and 512
        // samples to fill, 2488 remain for later calls.
        const int advance = juce::jmin (numSamples - t, countdown);
        countdown -= advance;
        t += advance;
    }
}
