// What one block costs while the arpeggiator follows the host's tempo, from an ordinary tempo up
// to ones no host offers. The arpeggiator plays Chord mode, the Open chord over 5 octaves, from
// 12 held keys: every step strikes the whole expanded pool, the heaviest MIDI it can write.
//
//   morvala_arp_tempo_bench [--tempos 120,999,10000,100000,1000000] [--blocks 16] [--repeats 3]
//
// For each host tempo it prints the tempo the processor follows, the CPU time of one 256-sample
// block at 48 kHz through the real processor (the least of the repeats' means, since other work
// on the machine only adds time), its ratio to the first tempo's, and the MIDI events the
// arpeggiator writes per block at the tempo followed.
#include "processor/ChordArp.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 256;
constexpr int kWarmUpBlocks = 4;
constexpr int kFirstKey = 48;
constexpr int kHeldKeys = 12;
constexpr int kChordMode = 6;
constexpr int kOpenChord = 7;
constexpr int kOctaves = 5;

struct Options
{
    std::vector<double> tempos { 120.0, 999.0, 1.0e4, 1.0e5, 1.0e6 };
    int blocks = 16;
    int repeats = 3;
};

Options parse (const juce::StringArray& args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2)
    {
        const auto& key = args[i];
        const auto& value = args[i + 1];
        if (key == "--tempos")
        {
            o.tempos.clear();
            for (const auto& t : juce::StringArray::fromTokens (value, ",", ""))
                o.tempos.push_back (t.getDoubleValue());
        }
        else if (key == "--blocks")
            o.blocks = juce::jlimit (1, 100000, value.getIntValue());
        else if (key == "--repeats")
            o.repeats = juce::jlimit (1, 99, value.getIntValue());
    }
    return o;
}

struct FixedTempo : juce::AudioPlayHead
{
    explicit FixedTempo (double beatsPerMinute) : bpm (beatsPerMinute) {}
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
    double bpm;
};

double cpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

juce::MidiBuffer heldKeys()
{
    juce::MidiBuffer midi;
    for (int k = 0; k < kHeldKeys; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, kFirstKey + k, (juce::uint8) 100), 0);
    return midi;
}

void setParameter (SynthAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct Timing
{
    double secondsPerBlock = 0.0;
    double followedBpm = 0.0;
};

// Mean CPU seconds of one block through the processor at this host tempo, and the tempo it followed.
Timing timeBlocks (double bpm, int blocks)
{
    FixedTempo playHead (bpm);
    auto processor = std::make_unique<SynthAudioProcessor>();
    setParameter (*processor, "arpEnable", 1.0f);
    setParameter (*processor, "arpMode", (float) kChordMode);
    setParameter (*processor, "arpChord", (float) kOpenChord);
    setParameter (*processor, "arpOctaves", (float) kOctaves);
    processor->setPlayHead (&playHead);
    processor->setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
    processor->prepareToPlay (kSampleRate, kBlockSize);

    juce::AudioBuffer<float> buffer (2, kBlockSize);
    auto midi = heldKeys();
    double timed = 0.0;
    for (int block = 0; block < kWarmUpBlocks + blocks; ++block)
    {
        const auto start = cpuSeconds();
        processor->processBlock (buffer, midi);
        if (block >= kWarmUpBlocks)
            timed += cpuSeconds() - start;
        midi.clear();
    }
    processor->setPlayHead (nullptr);
    return { timed / blocks, processor->sharedDisplayRecord.bpm.load() };
}

// Mean MIDI events the arpeggiator alone writes per block when it is given this tempo.
double eventsPerBlock (double bpm, int blocks)
{
    ChordArp arp;
    arp.mode = kChordMode;
    arp.chord = kOpenChord;
    arp.octaves = kOctaves;
    juce::MidiBuffer in = heldKeys();
    juce::MidiBuffer out;
    long long events = 0;
    for (int block = 0; block < blocks; ++block)
    {
        out.clear();
        arp.process (in, out, kBlockSize, bpm, kSampleRate);
        events += out.getNumEvents();
        in.clear();
    }
    return (double) events / blocks;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto options = parse (juce::StringArray (argv, argc));

    std::printf ("Chord mode, Open chord, %d octaves, %d held keys; %.0f Hz, block %d; least of %d means of %d blocks\n",
                 kOctaves, kHeldKeys, kSampleRate, kBlockSize, options.repeats, options.blocks);
    std::printf ("  %12s %12s %14s %12s %16s\n", "host BPM", "followed", "ms per block", "ratio", "arp events/block");
    double reference = 0.0;
    for (const double bpm : options.tempos)
    {
        auto least = timeBlocks (bpm, options.blocks);
        for (int r = 1; r < options.repeats; ++r)
            least.secondsPerBlock = std::min (least.secondsPerBlock, timeBlocks (bpm, options.blocks).secondsPerBlock);
        if (reference <= 0.0)
            reference = least.secondsPerBlock;
        std::printf ("  %12g %12g %14.4f %11.1fx %16.0f\n", bpm, least.followedBpm, 1000.0 * least.secondsPerBlock,
                     least.secondsPerBlock / reference, eventsPerBlock (least.followedBpm, options.blocks));
        std::fflush (stdout);
    }
    return 0;
}
