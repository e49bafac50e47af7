// Editor cost benchmark: the real editor on a processor that plays a 16-note chord in real time
// on its own thread, painted offscreen at its design size 30 times a second, with the message
// loop running its timers (the centre display animating, the strip, the keyboard poll) between
// frames. For every theme and tab it prints the message thread's CPU time as a share of one core,
// the least of its repeats, since other work on the machine only ever adds time.
//
//   morvala_editor_bench [--seconds 2] [--repeats 3] [--fps 30] [--theme 1|2|3] [--tab 0..6]
//
// Painting the whole window every frame is the worst a host can ask; a real window repaints only
// what changed. Besides the readable table it prints one "case<TAB>name<TAB>fraction" line per
// figure, as morvala_bench does.
#include "editor/PluginEditor.h"
#include "editor/ThemeManager.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 256;

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

// Renders blocks at the pace a sound card would ask for them, the chord held throughout.
class AudioThread : public juce::Thread
{
public:
    explicit AudioThread (SynthAudioProcessor& p) : juce::Thread ("bench audio"), processor (p) {}

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        for (int i = 0; i < 16; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + i * 2, 0.8f), 0);

        const auto blockTime = std::chrono::duration<double> (kBlockSize / kSampleRate);
        auto next = std::chrono::steady_clock::now();
        while (! threadShouldExit())
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockTime);
            std::this_thread::sleep_until (next);
        }
    }

private:
    SynthAudioProcessor& processor;
};

juce::TabbedComponent* findTabs (juce::Component& root)
{
    if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (&root);
        tabs != nullptr && tabs->getTabbedButtonBar().getComponentID() == "mainTabBar")
        return tabs;
    for (auto* child : root.getChildren())
        if (auto* found = findTabs (*child))
            return found;
    return nullptr;
}

// Runs the message loop and paints one frame per period for the given time; returns the message
// thread's CPU time over the wall time.
double measure (juce::Component& editor, double seconds, int fps)
{
    juce::Image frame (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    const auto period = std::chrono::duration<double> (1.0 / fps);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    auto next = start;

    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double> (seconds))
    {
        {
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, true);
        }
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds> (next - std::chrono::steady_clock::now());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (std::max (1, (int) wait.count()));
    }

    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    return (threadCpuSeconds() - cpuStart) / wall;
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 2.0;
    int repeats = 3;
    int fps = 30;
    int onlyTheme = 0; // 0: every theme
    int onlyTab = -1;  // -1: every tab
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]);
        if (key == "--seconds")
            seconds = juce::String (argv[i + 1]).getDoubleValue();
        else if (key == "--repeats")
            repeats = juce::jlimit (1, 100, juce::String (argv[i + 1]).getIntValue());
        else if (key == "--fps")
            fps = juce::jlimit (1, 240, juce::String (argv[i + 1]).getIntValue());
        else if (key == "--theme")
            onlyTheme = juce::String (argv[i + 1]).getIntValue();
        else if (key == "--tab")
            onlyTab = juce::String (argv[i + 1]).getIntValue();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    auto& themes = ThemeManager::getInstance();
    const int themeBefore = themes.currentTheme; // set for the run only; nothing is saved

    double worst = 0.0;
    {
        SynthAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, kSampleRate, kBlockSize);
        processor.prepareToPlay (kSampleRate, kBlockSize);
        AudioThread audio (processor);
        audio.startThread();

        {
            SynthAudioProcessorEditor editor (processor);
            auto* tabs = findTabs (editor);
            if (tabs == nullptr)
                return 1;

            std::printf ("Message thread, share of one core, editor %d x %d painted %d times a second\n",
                         editor.getWidth(), editor.getHeight(), fps);
            std::printf ("%-12s", "theme");
            for (int t = 0; t < tabs->getNumTabs(); ++t)
                std::printf ("%12s", tabs->getTabNames()[t].toRawUTF8());
            std::printf ("\n");

            const std::pair<int, const char*> themeNames[] = { { 3, "Vizod Uzaze" }, { 1, "Dark" }, { 2, "Light" } };
            juce::StringArray machineLines;
            for (const auto& [themeId, themeName] : themeNames)
            {
                if (onlyTheme != 0 && themeId != onlyTheme)
                    continue;
                themes.setTheme (themeId);
                std::printf ("%-12s", themeName);
                for (int t = 0; t < tabs->getNumTabs(); ++t)
                {
                    if (onlyTab >= 0 && t != onlyTab)
                    {
                        std::printf ("%12s", "-");
                        continue;
                    }
                    tabs->setCurrentTabIndex (t);
                    measure (editor, 0.3, fps); // the first frames decode images and fill caches
                    double share = measure (editor, seconds, fps);
                    for (int r = 1; r < repeats; ++r)
                        share = std::min (share, measure (editor, seconds, fps));
                    worst = std::max (worst, share);
                    std::printf ("%11.2f%%", share * 100.0);
                    std::fflush (stdout);
                    machineLines.add (juce::String ("editor\t") + themeName + " / " + tabs->getTabNames()[t] + "\t"
                                      + juce::String (share, 5));
                }
                std::printf ("\n");
            }
            std::printf ("worst: %.2f%%\n", worst * 100.0);
            for (const auto& line : machineLines)
                std::printf ("%s\n", line.toRawUTF8());
        }

        audio.stopThread (2000);
        processor.releaseResources();
    }
    themes.setTheme (themeBefore);
    return 0;
}
