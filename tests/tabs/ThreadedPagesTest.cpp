// Editors opened and closed, each on another page, while a host automates every parameter of the
// oscillators and filters pages and a few of the LFO and envelope pages from its own thread, each
// closed with a page change still on its way: run under the address and thread sanitizers in CI,
// where a control updated after it went would be reported. And the pages' listeners hearing the
// host's thread without making it wait.
#include "PageTestSupport.h"
#include "support/MessageLoop.h"
#include "support/MessageThreadQuery.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

TEST (ThreadedPages, EditorsComeAndGoWhileTheHostAutomatesTheirParameters)
{
    constexpr int kCycles = 50;
    const char* const ids[] = {
        "osc1Wave",  "osc1Coarse", "osc1Fine",     "osc1Unison", "osc1Mix",       "osc1Table",   "osc2Wave",   "osc2Coarse",
        "osc2Fine",  "osc2Unison", "osc2Mix",      "osc2Table",  "osc3Wave",      "osc3Coarse",  "osc3Fine",   "osc3Unison",
        "osc3Mix",   "osc3Table",  "noiseType",    "noiseAttack", "noiseDecay",   "noiseHighpass", "noiseMix", "volume",
        "drift",     "phaseRandom", "unison",      "ampAttack",  "ampDecay",      "ampSustain",  "ampRelease", "mono",
        "f1Cutoff",  "f1Resonance", "f1EnvMod",    "f1Feedback", "drive",         "f1Type",      "f1Saturation", "f1Attack",
        "f1Decay",   "f1Sustain",  "f1Release",    "f2Cutoff",   "f2Resonance",   "f2EnvMod",    "f2Feedback", "f2Drive",
        "f2Type",    "f2Saturation", "f2Attack",   "f2Decay",    "f2Sustain",     "f2Release",   "filterRouting", "filterMix",
        // One of each kind of control on the LFO and envelope pages; a timing change lays its page out again.
        "lfo1Sync",  "lfo2Sync",   "lfo1Rate",     "lfo2Wave",   "lfo3Target",    "lfo1Enable",  "modEnv2Depth", "modEnv4Release",
    };

    test::ScopedEditorDefaults defaults;
    SynthAudioProcessor processor;
    std::vector<juce::RangedAudioParameter*> parameters;
    for (const auto* id : ids)
        parameters.push_back (&test::parameterOf (processor, id));
    ASSERT_EQ (parameters.size(), 64u);

    std::atomic<bool> stop { false };
    std::atomic<int> sweeps { 0 };
    std::thread host ([&]
    {
        juce::Random random (26);
        while (! stop.load())
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());
            ++sweeps;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        if (cycle % 10 == 5)
            ThemeManager::getInstance().setTheme (1 + cycle % 3);

        SynthAudioProcessorEditor editor (processor);
        auto& tabs = *dynamic_cast<juce::TabbedComponent*> (editor.findChildWithID ("canvas")->findChildWithID ("tabs"));
        tabs.setCurrentTabIndex (cycle % tabs.getNumTabs());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        auto& pageMenu = test::onPages<juce::ComboBox> (tabs, "oscPage");
        // Either the menu's own change or the page bar's message to the editor is still queued.
        if (cycle % 2 == 0)
            pageMenu.setSelectedId (cycle % 3 + 1, juce::sendNotificationAsync);
        else
            pageMenu.setSelectedId (cycle % 3 + 1, juce::sendNotificationSync);
    }

    stop = true;
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_GT (sweeps.load(), 0);
}

namespace
{
using Automation = std::vector<std::pair<juce::RangedAudioParameter*, float>>;

// An editor open on a processor, with every page built.
struct OpenEditor
{
    OpenEditor() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    test::ScopedEditorDefaults defaults;
    SynthAudioProcessor processor;
    SynthAudioProcessorEditor editor { processor };
    juce::TabbedComponent& tabs = *dynamic_cast<juce::TabbedComponent*> (editor.findChildWithID ("canvas")->findChildWithID ("tabs"));
};

// As host automation or the MIDI-controller mapping on the audio thread: the values are set on
// another thread while the message manager's thread query is held, and must neither wait for it
// nor allocate.
void expectAutomationTakesNoLock (const Automation& automated)
{
    const auto automation = test::callWhileMessageThreadQueryIsHeld ([&]
    {
        for (const auto& [parameter, value] : automated)
            parameter->setValueNotifyingHost (value);
    });
    EXPECT_TRUE (automation.finishedDuringHold) << "the host's thread waited for the message manager";
    EXPECT_EQ (automation.allocations, 0);
}
} // namespace

TEST (ThreadedPages, MenusOfTheirOwnAttachmentsHearTheHostsThreadWithoutALockAndFollowSoonAfter)
{
    // Every parameter here is heard by the centre display and by one menu through the pages' own
    // choice attachment (item id = choice index + 1), and by nothing else of the editor.
    const std::pair<const char*, int> choices[] = {
        { "delayTime", 5 }, { "f1Type", 3 }, { "f2Type", 7 }, { "lfo2Wave", 2 }, { "arpChord", 4 }, { "arpRate", 1 },
    };

    OpenEditor open;
    Automation automated;
    for (const auto& [id, index] : choices)
    {
        auto& parameter = test::parameterOf (open.processor, id);
        automated.push_back ({ &parameter, parameter.convertTo0to1 ((float) index) });
    }
    expectAutomationTakesNoLock (automated);

    const auto menusShowTheirChoices = [&]
    {
        for (const auto& [id, index] : choices)
            if (test::onPages<juce::ComboBox> (open.tabs, id).getSelectedId() != index + 1)
                return false;
        return true;
    };
    EXPECT_TRUE (test::runMessageLoopUntil (menusShowTheirChoices));
}

TEST (ThreadedPages, EveryControlHearsTheHostsThreadWithoutALockAndFollowsSoonAfter)
{
    OpenEditor open;
    Automation automated;
    for (auto* parameter : open.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            automated.push_back ({ ranged, std::fmod (0.37f + 0.13f * (float) automated.size(), 1.0f) });
    // Every dial, toggle and menu of the open editor hears these.
    expectAutomationTakesNoLock (automated);

    const auto dialsShowTheirParameters = [&]
    {
        for (const auto& [parameter, value] : automated)
            if (auto* dial = dynamic_cast<juce::Slider*> (test::findOnPages (open.tabs, parameter->getParameterID())))
                if (std::abs (dial->getValue() - parameter->convertFrom0to1 (parameter->getValue())) > 1.0e-4)
                    return false;
        return true;
    };
    EXPECT_TRUE (test::runMessageLoopUntil (dialsShowTheirParameters));
}
