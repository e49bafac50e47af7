/*
 * Swaps the processor's voices for silent ones that record notes. Each voice counts rendered
 * samples as its clock, remembers where its note started and appends a NoteLife to the shared log
 * when the note is stopped, so a note still sounding is missing from the log and shows up only in
 * soundingOnChannel.
 */
#include "support/NoteProbe.h"

#include "processor/PluginProcessor.h"

namespace probe
{
std::ostream& operator<< (std::ostream& os, const NoteLife& life)
{
    return os << "{ch" << life.channel << " note " << life.note << " " << life.start << ".." << life.end
              << (life.endedByKeyUp ? "" : " cut") << "}";
}

NoteProbeVoice::NoteProbeVoice (std::shared_ptr<Log> sharedLog) : log (std::move (sharedLog)) {}

void NoteProbeVoice::startNote (int, float, juce::SynthesiserSound*, int pitchWheel)
{
    started = now;
    wheel = pitchWheel;
    channel = 0;
    // startNote is not told the channel, so the voice asks itself about each of the 16.
    for (int c = 1; c <= 16 && channel == 0; ++c)
        if (isPlayingChannel (c))
            channel = c;
}

void NoteProbeVoice::stopNote (float, bool)
{
    if (! isVoiceActive())
        return;
    // Logged before clearCurrentNote, which forgets the note number.
    log->push_back ({ channel, getCurrentlyPlayingNote(), started, now, ! isKeyDown(), wheel });
    clearCurrentNote();
}

NoteProbe::NoteProbe (SynthAudioProcessor& p) : processor (p)
{
    // Room for 65536 notes up front, so logging up to that many allocates nothing while audio
    // renders.
    log->reserve (1 << 16);
    processor.synth.clearVoices();
    for (int i = 0; i < 16; ++i)
        processor.synth.addVoice (new NoteProbeVoice (log));
    processor.synth.setMinimumRenderingSubdivisionSize (1, true);
}

std::vector<NoteLife> NoteProbe::livesOnChannel (int channel) const
{
    std::vector<NoteLife> found;
    for (const auto& life : *log)
        if (life.channel == channel)
            found.push_back (life);
    return found;
}

int NoteProbe::soundingOnChannel (int channel) const
{
    int sounding = 0;
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        if (auto* voice = processor.synth.getVoice (i); voice->isVoiceActive() && voice->isPlayingChannel (channel))
            ++sounding;
    return sounding;
}
} // namespace probe
