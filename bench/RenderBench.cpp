// Offline render benchmark: plays a MIDI pattern through the real processor and prints how much
// faster than real time it renders and what one second of audio costs in CPU time.
//
//   morvala_bench [--rate 48000] [--block 256] [--seconds 10] [--pattern chord|phrase|idle]
//                 [--voices 16] [--preset "BASS - Bumblebee" | --preset 3fae9aea]
//
//                 [--set arpEnable=0 ...]   parameters set after the preset, by id
//                 [--isa avx2]              the engine's vector code narrowed to avx2 or sse2 (or
//                                           avx512), to measure a processor without the wider set
//                 [--no-idle]               every block does all its work, even in silence
//
//   The idle pattern first plays a short phrase and waits, untimed, until its tails have ended
//   and the processor has gone idle (at most a minute); then it times the silence.
//
//   morvala_bench --worst [--pattern ...] [--seconds ...]   the worst case below, alone
//
//   morvala_bench --table [--seconds 3] [--repeats 3]
//       The headroom table at 48 kHz, block 256: idle after the tails have ended, a 16-voice
//       chord on every system preset
//       (with the median and the heaviest named), and the worst case (three oscillators at Fat 1
//       with unison 1, two "Ladder 24 dB" filters in series, every effect on, 16 voices). Each
//       figure is the least of the repeats (the machine's other work only adds time), as a
//       fraction of one core; the presets' repeats are whole rounds of the bank. Besides the
//       readable table it prints one "case<TAB>name<TAB>fraction" line per figure and a
//       "path<TAB>set" line naming the instruction set the vector code ran;
//       bench/compare.sh sets two builds side by side from those lines.
#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"
#include "dsp/VectorCode.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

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
    bool table = false;
    bool worstCase = false;
    int repeats = 3;
    juce::String isa; // empty: the widest set this processor runs
    bool skipSilentWork = true;
    std::vector<std::pair<juce::String, float>> settings; // --set id=value, applied after the preset
};

Options parse (const juce::StringArray& args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& key = args[i];
        if (key == "--table")
        {
            o.table = true;
            o.sampleRate = 48000.0;
            o.blockSize = 256;
            o.seconds = 3.0;
            continue;
        }
        if (key == "--worst")
        {
            o.worstCase = true;
            continue;
        }
        if (key == "--no-idle")
        {
            o.skipSilentWork = false;
            continue;
        }
        if (i + 1 >= args.size())
            break;
        const auto& value = args[i + 1];
        if (key == "--rate") o.sampleRate = value.getDoubleValue();
        else if (key == "--block") o.blockSize = value.getIntValue();
        else if (key == "--seconds") o.seconds = value.getDoubleValue();
        else if (key == "--pattern") o.pattern = value;
        else if (key == "--voices") o.voices = value.getIntValue();
        else if (key == "--preset") o.preset = value;
        else if (key == "--repeats") o.repeats = value.getIntValue();
        else if (key == "--isa") o.isa = value;
        else if (key == "--set") o.settings.push_back ({ value.upToFirstOccurrenceOf ("=", false, false),
                                                         value.fromFirstOccurrenceOf ("=", false, false).getFloatValue() });
        else continue;
        ++i;
    }
    o.repeats = juce::jlimit (1, 99, o.repeats);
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

struct NamedCode
{
    const char* option;
    const char* name;
    VectorCode code;
};
constexpr NamedCode kCodes[] = { { "sse2", "SSE2", VectorCode::baseline },
                                 { "avx2", "AVX2", VectorCode::avx2 },
                                 { "avx512", "AVX-512", VectorCode::avx512 } };

const char* nameOf (VectorCode code)
{
    for (const auto& named : kCodes)
        if (named.code == code)
            return named.name;
    return "?";
}

// Narrows the vector code as --isa asks; false, with a message, if that cannot be done.
bool chooseVectorCode (const juce::String& isa)
{
    if (isa.isEmpty())
        return true;
    for (const auto& named : kCodes)
    {
        if (isa != named.option)
            continue;
        if (useVectorCode (named.code))
            return true;
        std::fprintf (stderr, "this processor does not run %s; its widest set is %s\n", named.name,
                      nameOf (widestVectorCode()));
        return false;
    }
    std::fprintf (stderr, "unknown --isa \"%s\": sse2, avx2 or avx512\n", isa.toRawUTF8());
    return false;
}

// "AVX2 (narrowed from AVX-512)" or "AVX-512 (the widest here)".
juce::String describeVectorCode()
{
    const auto inUse = vectorCodeInUse();
    const auto widest = widestVectorCode();
    return juce::String (nameOf (inUse))
           + (inUse == widest ? " (the widest here)" : juce::String (" (narrowed from ") + nameOf (widest) + ")");
}

double cpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

using Settings = std::vector<std::pair<const char*, float>>;

// The costliest settings a patch can ask for: every oscillator copy read, both ladders in series
// with drive, noise and drift, and every effect and EQ band on.
const Settings kWorstCase = {
    { "arpEnable", 0.0f }, { "mono", 0.0f },
    { "osc1Table", 1.0f }, { "osc1Unison", 1.0f }, { "osc1Mix", 0.7f },
    { "osc2Table", 2.0f }, { "osc2Unison", 1.0f }, { "osc2Mix", 0.7f },
    { "osc3Table", 3.0f }, { "osc3Unison", 1.0f }, { "osc3Mix", 0.7f },
    { "unison", 1.0f }, { "drift", 0.5f }, { "noiseMix", 0.2f },
    { "filterRouting", 3.0f }, { "f1Type", 9.0f }, { "f2Type", 9.0f },
    { "f1Resonance", 0.9f }, { "f2Resonance", 0.6f }, { "drive", 0.5f }, { "f2Drive", 0.5f },
    { "ampSustain", 1.0f },
    { "modEnable", 1.0f }, { "delayEnable", 1.0f }, { "delayMix", 0.3f },
    { "gritEnable", 1.0f }, { "gritWarm", 0.4f }, { "gritTube", 0.3f }, { "gritCrush", 0.2f },
    { "reverbEnable", 1.0f }, { "reverbMix", 0.3f }, { "reverbWidth", 0.7f },
    { "eqLowEnable", 1.0f }, { "eqMidEnable", 1.0f }, { "eqMid2Enable", 1.0f }, { "eqHighEnable", 1.0f },
};

// Before the idle pattern is timed: a short phrase, then silence until the tails have ended and
// the processor goes idle, or a minute has passed.
void playUntilIdle (SynthAudioProcessor& processor, const Options& o)
{
    auto phrase = o;
    phrase.pattern = "phrase";
    juce::AudioBuffer<float> buffer (2, o.blockSize);
    juce::MidiBuffer midi;
    const auto phraseSamples = (juce::int64) o.sampleRate;
    const auto longest = phraseSamples + (juce::int64) (60.0 * o.sampleRate);
    for (juce::int64 pos = 0; pos < longest; pos += o.blockSize)
    {
        midi.clear();
        if (pos < phraseSamples)
            addPatternEvents (phrase, pos, o.blockSize, midi);
        else if (processor.lastBlockWasIdle())
            return;
        else if (pos < phraseSamples + o.blockSize)
            for (int note = 0; note < 128; ++note)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        processor.processBlock (buffer, midi);
    }
}

void setParameter (SynthAudioProcessor& processor, const char* id, float value)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    else
        std::fprintf (stderr, "no parameter %s\n", id);
}

// CPU seconds per audio second of one render; presetIndex < 0 keeps the initial preset, settings
// are applied after the preset.
double measure (const Options& o, int presetIndex, const Settings& settings, bool resetToDefaults)
{
    auto processor = std::make_unique<SynthAudioProcessor>();
    if (resetToDefaults)
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
    if (presetIndex >= 0)
        processor->getPresetManager().loadPreset (presetIndex);
    for (const auto& [id, value] : settings)
        setParameter (*processor, id, value);
    processor->setRateAndBufferSizeDetails (o.sampleRate, o.blockSize);
    processor->prepareToPlay (o.sampleRate, o.blockSize);
    processor->skipSilentWork = o.skipSilentWork;
    if (o.pattern == "idle")
        playUntilIdle (*processor, o);

    juce::AudioBuffer<float> buffer (2, o.blockSize);
    juce::MidiBuffer midi;
    const auto totalSamples = (juce::int64) (o.seconds * o.sampleRate);
    const auto cpuStart = cpuSeconds();
    for (juce::int64 pos = 0; pos < totalSamples; pos += o.blockSize)
    {
        const int n = (int) std::min<juce::int64> (o.blockSize, totalSamples - pos);
        midi.clear();
        addPatternEvents (o, pos, n, midi);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        processor->processBlock (view, midi);
    }
    const auto cpu = cpuSeconds() - cpuStart;
    processor->releaseResources();
    return cpu / o.seconds;
}

// The least CPU time of the repeats: other work on the machine only ever adds time, so the
// fastest run is the closest to the render's own cost.
double measureLeast (const Options& o, int presetIndex, const Settings& settings, bool resetToDefaults)
{
    double least = measure (o, presetIndex, settings, resetToDefaults);
    for (int r = 1; r < o.repeats; ++r)
        least = std::min (least, measure (o, presetIndex, settings, resetToDefaults));
    return least;
}

int printTable (Options o)
{
    struct Row
    {
        juce::String key, label;
        double fraction;
    };
    std::vector<Row> rows;

    auto idle = o;
    idle.pattern = "idle";
    rows.push_back ({ "idle", "idle (no notes, after the tails have ended)", measureLeast (idle, -1, {}, false) });

    auto chord = o;
    chord.pattern = "chord";
    chord.voices = 16;

    // Each system preset as it is, only without the arpeggiator, so all sixteen notes sound. The
    // repeats go round the whole bank, one round after another, so that a slow spell of the
    // machine, which can last longer than one preset's runs, spoils at most one run of each.
    SynthAudioProcessor probe;
    const auto names = probe.getPresetManager().getNames();
    const int systemCount = probe.getPresetManager().getSystemCount();
    std::vector<Row> presetRows;
    auto once = chord;
    once.repeats = 1;
    for (int round = 0; round < o.repeats; ++round)
    {
        for (int i = 0; i < systemCount; ++i)
        {
            const double fraction = measure (once, i, { { "arpEnable", 0.0f } }, false);
            if (round == 0)
                presetRows.push_back ({ "preset\t" + names[i], names[i], fraction });
            else
                presetRows[(size_t) i].fraction = std::min (presetRows[(size_t) i].fraction, fraction);
        }
        std::fprintf (stderr, "  round %d of %d done\n", round + 1, o.repeats);
    }
    for (const auto& row : presetRows)
        std::fprintf (stderr, "  %-40s %6.2f %%\n", row.label.toRawUTF8(), 100.0 * row.fraction);

    if (! presetRows.empty())
    {
        auto sorted = presetRows;
        std::sort (sorted.begin(), sorted.end(), [] (const Row& a, const Row& b) { return a.fraction < b.fraction; });
        const auto& median = sorted[(sorted.size() - 1) / 2];
        const auto& heaviest = sorted.back();
        rows.push_back ({ "median_preset", "16 voices, median preset: " + median.label, median.fraction });
        rows.push_back ({ "heaviest_preset", "16 voices, heaviest preset: " + heaviest.label, heaviest.fraction });
    }
    rows.push_back ({ "worst_case", "16 voices, worst case", measureLeast (chord, -1, kWorstCase, true) });

    std::printf ("%.0f Hz, block %d, %.1f s per run, least of %d runs; CPU as a share of one core\n",
                 o.sampleRate, o.blockSize, o.seconds, o.repeats);
    std::printf ("vector code: %s\n", describeVectorCode().toRawUTF8());
    for (const auto& row : rows)
        std::printf ("  %-60s %7.2f %%\n", row.label.toRawUTF8(), 100.0 * row.fraction);
    for (const auto& row : presetRows)
        std::printf ("case\t%s\t%.6f\n", row.key.toRawUTF8(), row.fraction);
    for (const auto& row : rows)
        std::printf ("case\t%s\t%.6f\n", row.key.toRawUTF8(), row.fraction);
    std::printf ("path\t%s\n", nameOf (vectorCodeInUse()));
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto options = parse (juce::StringArray (argv, argc));
    if (! chooseVectorCode (options.isa))
        return 1;
    if (options.table)
        return printTable (options);
    if (options.worstCase)
    {
        const auto fraction = measure (options, -1, kWorstCase, true);
        std::printf ("worst case, pattern %s, %d voices, %s: %.2f%% of one core\n", options.pattern.toRawUTF8(),
                     options.voices, describeVectorCode().toRawUTF8(), 100.0 * fraction);
        return 0;
    }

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
    for (const auto& [id, value] : options.settings)
        setParameter (*processor, id.toRawUTF8(), value);
    processor->setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
    processor->prepareToPlay (options.sampleRate, options.blockSize);
    processor->skipSilentWork = options.skipSilentWork;
    if (options.pattern == "idle")
        playUntilIdle (*processor, options);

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
    std::printf ("vector code          %s\n", describeVectorCode().toRawUTF8());
    std::printf ("real-time factor     %10.1f x\n", options.seconds / std::max (wall, 1.0e-9));
    std::printf ("CPU per audio second %10.4f s (%.2f%% of one core)\n", cpu / options.seconds, 100.0 * cpu / options.seconds);
    std::printf ("output peak          %10.4f\n", peak);
    processor->releaseResources();
    return 0;
}
