#include "processor/PerformanceSynth.h"

#include "dsp/SynthVoice.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>
#include <utility>

void PerformanceSynth::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);
    if (! isValidChannel (midiChannel) || midiNoteNumber < 0 || midiNoteNumber >= kNotes)
        return;

    auto& slot = noteTable[midiChannel - 1][midiNoteNumber];
    slot.order = ++orderCounter;
    slot.velocity = velocity;
    slot.keyDown = true;

    if (! monoMode)
    {
        juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
        return;
    }

    // The sounding key struck again: a fresh attack rather than a glide to itself.
    const int index = (midiChannel - 1) * kNotes + midiNoteNumber;
    if (index == monoNote && getNumVoices() > 0 && getNumSounds() > 0)
    {
        startVoice (getVoice (0), getSound (0).get(), midiChannel, midiNoteNumber, velocity);
        return;
    }

    selectNewest();
}

void PerformanceSynth::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);
    if (! isValidChannel (midiChannel) || midiNoteNumber < 0 || midiNoteNumber >= kNotes)
        return;

    auto& slot = noteTable[midiChannel - 1][midiNoteNumber];
    slot.keyDown = false;
    if (! sustainDown[midiChannel - 1])
        slot.order = 0;

    if (monoMode)
        selectNewest();
    else
        juce::Synthesiser::noteOff (midiChannel, midiNoteNumber, velocity, allowTailOff);
}

void PerformanceSynth::allNotesOff (int midiChannel, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);
    stopVoices (midiChannel, allowTailOff);

    // All notes off lets go of that channel's pedal too, and of no other channel's.
    for (int channel = 1; channel <= kChannels; ++channel)
    {
        if (midiChannel > 0 && channel != midiChannel)
            continue;
        forgetNotes (channel - 1);
        if (std::exchange (sustainDown[channel - 1], false))
            juce::Synthesiser::handleSustainPedal (channel, false);
    }

    if (monoMode)
        selectNewest();
}

void PerformanceSynth::handleSustainPedal (int midiChannel, bool isDown)
{
    const juce::ScopedLock sl (lock);
    if (! isValidChannel (midiChannel))
        return;

    const int row = midiChannel - 1;
    sustainDown[row] = isDown;
    if (! isDown)
        for (auto& slot : noteTable[row])
            if (! slot.keyDown)
                slot.order = 0;

    if (monoMode)
        selectNewest();

    juce::Synthesiser::handleSustainPedal (midiChannel, isDown);
}

void PerformanceSynth::forgetNotes (int row) noexcept
{
    for (auto& slot : noteTable[row])
        slot = {};
}

void PerformanceSynth::stopVoices (int midiChannel, bool allowTailOff)
{
    // As the framework's allNotesOff, which would also forget the pedal of every channel: its
    // record, ours and the one each voice still ringing keeps would then disagree, and the next
    // note would not sustain under a pedal still down.
    for (auto* voice : voices)
        if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
            voice->stopNote (1.0f, allowTailOff);
}

void PerformanceSynth::clearNotesAndStopVoices (bool allowTailOff)
{
    const juce::ScopedLock sl (lock);
    for (int row = 0; row < kChannels; ++row)
        forgetNotes (row);
    monoNote = -1;
    stopVoices (0, allowTailOff);
    if (monoMode)
        selectNewest();
}

void PerformanceSynth::setCurrentPlaybackSampleRate (double newRate)
{
    const juce::ScopedLock sl (lock);

    // The framework stops the notes through allNotesOff, which lets go of every pedal as well.
    bool wasDown[kChannels];
    std::copy (std::begin (sustainDown), std::end (sustainDown), std::begin (wasDown));

    juce::Synthesiser::setCurrentPlaybackSampleRate (newRate);

    for (int channel = 1; channel <= kChannels; ++channel)
        if (wasDown[channel - 1] && ! sustainDown[channel - 1])
            handleSustainPedal (channel, true);
}

//==============================================================================
juce::SynthesiserVoice* PerformanceSynth::findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                           int /*midiChannel*/, int midiNoteNumber) const
{
    const juce::ScopedLock sl (lock);

    // The lowest and the highest notes that a key or a pedal still holds; of two voices on the
    // same note, the one earlier in the list.
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;
    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay) || voice->isPlayingButReleased())
            continue;
        const int note = voice->getCurrentlyPlayingNote();
        if (low == nullptr || note < low->getCurrentlyPlayingNote())
            low = voice;
        if (top == nullptr || note > top->getCurrentlyPlayingNote())
            top = voice;
    }

    // Every voice took its own number from the synthesiser's note-on counter when it started, so
    // "the oldest" of a group is always a single voice, whatever the order of the list.
    const auto keepOldest = [] (juce::SynthesiserVoice*& oldest, juce::SynthesiserVoice* voice)
    {
        if (oldest == nullptr || voice->wasStartedBefore (*oldest))
            oldest = voice;
    };

    juce::SynthesiserVoice* onSameNote = nullptr;
    juce::SynthesiserVoice* released = nullptr;
    juce::SynthesiserVoice* keyUp = nullptr; // held by a pedal alone
    juce::SynthesiserVoice* unprotected = nullptr;
    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;
        if (voice->getCurrentlyPlayingNote() == midiNoteNumber)
            keepOldest (onSameNote, voice);
        if (voice == low || voice == top)
            continue;
        if (voice->isPlayingButReleased())
            keepOldest (released, voice);
        if (! voice->isKeyDown())
            keepOldest (keyUp, voice);
        keepOldest (unprotected, voice);
    }

    // In this order; when only the protected voices are left, the higher note goes, so the bass
    // keeps sounding.
    for (auto* choice : { onSameNote, released, keyUp, unprotected, top })
        if (choice != nullptr)
            return choice;
    return low;
}

void PerformanceSynth::selectNewest()
{
    if (getNumVoices() == 0 || getNumSounds() == 0)
        return;

    int newest = -1;
    std::uint64_t newestOrder = 0;
    for (int index = 0; index < kChannels * kNotes; ++index)
    {
        const auto order = slotAt (index).order;
        if (order > newestOrder)
        {
            newestOrder = order;
            newest = index;
        }
    }

    auto* voice = getVoice (0);

    if (newest >= 0 && newest == monoNote && voice->isVoiceActive())
    {
        voice->setKeyDown (slotAt (newest).keyDown);
    }
    else if (newest >= 0)
    {
        // Moving from one held note to another glides without a new attack.
        if (monoNote >= 0 && voice->isVoiceActive())
            if (auto* synthVoice = dynamic_cast<SynthVoice*> (voice))
                synthVoice->legatoPending = true;

        const auto& slot = slotAt (newest);
        startVoice (voice, getSound (0).get(), newest / kNotes + 1, newest % kNotes, slot.velocity);
        voice->setKeyDown (slot.keyDown);
    }
    else if (monoNote >= 0)
    {
        voice->setKeyDown (false);
        if (voice->isVoiceActive())
            stopVoice (voice, 0.0f, true);
    }

    monoNote = newest;
}

int PerformanceSynth::channelOf (const juce::SynthesiserVoice& voice) const noexcept
{
    for (int channel = 1; channel <= kChannels; ++channel)
        if (voice.isPlayingChannel (channel))
            return channel;
    return 0;
}

void PerformanceSynth::switchMonoOn()
{
    // The newest sounding note moves onto voice 0 so that it keeps sounding there.
    int newestVoice = -1;
    std::uint64_t newestOrder = 0;
    for (int i = 0; i < voices.size(); ++i)
    {
        auto* voice = voices.getUnchecked (i);
        const int channel = channelOf (*voice);
        const int note = voice->getCurrentlyPlayingNote();
        if (! voice->isVoiceActive() || channel == 0 || note < 0 || note >= kNotes)
            continue;

        const auto order = noteTable[channel - 1][note].order;
        const bool newer = newestVoice < 0 || order > newestOrder
                        || (order == newestOrder && voices.getUnchecked (newestVoice)->wasStartedBefore (*voice));
        if (newer)
        {
            newestVoice = i;
            newestOrder = order;
        }
    }

    if (newestVoice > 0)
        voices.swap (newestVoice, 0);

    monoNote = -1;
    if (voices.size() > 0)
    {
        auto* voice = voices.getUnchecked (0);
        const int channel = channelOf (*voice);
        const int note = voice->getCurrentlyPlayingNote();
        if (voice->isVoiceActive() && channel > 0 && note >= 0 && note < kNotes
            && noteTable[channel - 1][note].order > 0)
            monoNote = (channel - 1) * kNotes + note;
    }

    monoMode = true;
}

void PerformanceSynth::configure (int voiceLimit, bool mono, double slideMs)
{
    const juce::ScopedLock sl (lock);

    const bool switchingOn = mono && ! monoMode;
    if (switchingOn)
        switchMonoOn();
    else if (! mono)
        monoMode = false;

    const int enabledCount = monoMode ? 1 : juce::jlimit (1, juce::jmax (1, voices.size()), voiceLimit);
    for (int i = 0; i < voices.size(); ++i)
    {
        auto* voice = dynamic_cast<SynthVoice*> (voices.getUnchecked (i));
        if (voice == nullptr)
            continue;

        const bool enabled = i < enabledCount;
        if (voice->voiceEnabled && ! enabled)
            voice->stopNote (0.0f, false);
        voice->voiceEnabled = enabled;
        voice->glideTime = slideMs * 0.001;
    }

    if (switchingOn)
        selectNewest();
}

bool PerformanceSynth::allVoicesResting() const noexcept
{
    for (auto* voice : voices)
        if (typeid (*voice) != typeid (SynthVoice) || ! static_cast<const SynthVoice*> (voice)->isResting())
            return false;
    return true;
}

void PerformanceSynth::renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    constexpr int kBatch = 16;
    SynthVoice* batch[kBatch];
    int batchSize = 0;
    const auto renderBatch = [&]
    {
        SynthVoice::renderVoices (batch, batchSize, outputAudio, startSample, numSamples);
        batchSize = 0;
    };

    for (auto* voice : voices)
    {
        // A voice of a class derived from SynthVoice may render differently: it renders alone.
        if (typeid (*voice) == typeid (SynthVoice))
        {
            batch[batchSize++] = static_cast<SynthVoice*> (voice);
            if (batchSize == kBatch)
                renderBatch();
        }
        else
        {
            renderBatch();
            voice->renderNextBlock (outputAudio, startSample, numSamples);
        }
    }
    renderBatch();
}
