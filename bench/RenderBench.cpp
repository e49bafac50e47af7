// Offline render benchmark: plays a MIDI pattern through the real processor and prints how much
// faster than real time it renders and what one second of audio costs in CPU time.
//
//   morvala_bench [--rate 48000] [--block 256] [--seconds 10] [--pattern chord|phrase|idle]
//                 [--voices 16] [--preset "BASS - Bumblebee" | --preset 3fae9aea]
#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace
{
struct Options
{
    double sampleRate = 48000.0;
    int blockSize = 256;
    double seconds = 10.0;
    juce::String pattern = "chord";
    int voices = 16;
    juce::String preset;
};

Options parse (const juce::StringArray& args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2)
    {
        const auto& key = args[i];
        const auto& value = args[i + 1];
        if (key == "--rate") o.sampleRate = value.getDoubleValue();
        else if (key == "--block") o.blockSize = value.getIntValue();
        else if (key == "--seconds") o.seconds = value.getDoubleValue();
        else if (key == "--pattern") o.pattern = value;
        else if (key == "--voices") o.voices = value.getIntValue();
        else if (key == "--preset") o.preset = value;
    }
    o.blockSize = juce::jlimit (1, 8192, o.blockSize);
    o.voices = juce::jlimit (0, 16, o.voices);
    return o;
}

// Notes of the pattern that start inside [start, start + length) samples, written into midi.
void addPatternEvents (const Options& o, juce::int64 start, int length, juce::MidiBuffer& midi)
{
    if (o.pattern == "idle")
        return;

    const auto beat = (juce::int64) (o.sampleRate * 0.5); // 120 BPM
    if (o.pattern == "chord")
    {
        // The chord is held from the first sample and struck again every four beats.
        const auto bar = beat * 4;
        for (auto t = (start / bar) * bar; t < start + length; t += bar)
        {
            if (t < start)
                continue;
            for (int v = 0; v < o.voices; ++v)
            {
                const int note = 36 + v * 3;
                if (t > 0)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), (int) (t - start));
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), (int) (t - start));
            }
        }
        return;
    }

    // phrase: a short note on every eighth, cycling through a scale.
    static const int scale[] = { 48, 50, 51, 53, 55, 56, 58, 60 };
    const auto eighth = beat / 2;
    for (auto t = ((start + eighth - 1) / eighth) * eighth; t < start + length; t += eighth)
    {
        const auto step = t / eighth;
        const int note = scale[step % 8];
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), (int) (t - start));
        const auto off = t + eighth / 2;
        if (off < start + length)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), (int) (off - start));
    }
}

double cpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto options = parse (juce::StringArray (argv, argc));

    auto processor = std::make_unique<SynthAudioProcessor>();
    if (options.preset.isNotEmpty())
    {
        // Before prepareToPlay a preset applies at once.
        auto& presets = processor->getPresetManager();
        int index = presets.indexOfId (options.preset);
        if (index < 0)
            index = presets.getNames().indexOf (options.preset);
        if (index < 0)
        {
            std::fprintf (stderr, "no preset with id or name \"%s\"\n", options.preset.toRawUTF8());
            return 1;
        }
        presets.loadPreset (index);
    }
    processor->setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
    processor->prepareToPlay (options.sampleRate, options.blockSize);

    juce::AudioBuffer<float> buffer (2, options.blockSize);
    juce::MidiBuffer midi;
    const auto totalSamples = (juce::int64) (options.seconds * options.sampleRate);

    const auto cpuStart = cpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    double peak = 0.0;
    for (juce::int64 pos = 0; pos < totalSamples; pos += options.blockSize)
    {
        const int n = (int) std::min<juce::int64> (options.blockSize, totalSamples - pos);
        midi.clear();
        addPatternEvents (options, pos, n, midi);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        processor->processBlock (view, midi);
        peak = std::max (peak, (double) view.getMagnitude (0, n));
    }
    const auto cpu = cpuSeconds() - cpuStart;
    const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();

    std::printf ("preset %s\n", options.preset.isEmpty() ? "(initial)" : options.preset.toRawUTF8());
    std::printf ("pattern %s, %d voices, %.0f Hz, block %d, %.1f s of audio\n",
                 options.pattern.toRawUTF8(), options.voices, options.sampleRate, options.blockSize, options.seconds);
    std::printf ("real-time factor     %10.1f x\n", options.seconds / std::max (wall, 1.0e-9));
    std::printf ("CPU per audio second %10.4f s (%.2f%% of one core)\n", cpu / options.seconds, 100.0 * cpu / options.seconds);
    std::printf ("output peak          %10.4f\n", peak);
    processor->releaseResources();
    return 0;
}
