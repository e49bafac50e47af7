// The editor's own actions: tab stepping, Randomize, Mutate and the standalone switches.
#include "editor/PluginEditor.h"

#include "editor/ModulationMutation.h"
#include "tabs/EnvelopesTab.h"
#include "tabs/FXTab.h"
#include "tabs/LFOsTab.h"
#include "tabs/OscTab.h"

namespace
{
// The parameters of LFO n or modulation envelope n as the mutation reads them.
ModulationMutation::SourceState readSource (juce::AudioProcessorValueTreeState& tree, const juce::String& prefix, int n)
{
    const auto id = prefix + juce::String (n);
    auto plain = [&tree] (const juce::String& parameterId) -> std::optional<float>
    {
        if (auto* value = tree.getRawParameterValue (parameterId))
            return value->load();
        return std::nullopt;
    };

    ModulationMutation::SourceState state;
    state.depth = plain (id + "Depth").value_or (0.0f);
    state.target = plain (id + "Target").value_or (0.0f);
    // Sources 3 and 4 have no switch of their own.
    state.enable = plain (id + "Enable");
    return state;
}

juce::String sourcePrefix (bool isLfo)
{
    return isLfo ? "lfo" : "modEnv";
}
} // namespace

void SynthAudioProcessorEditor::stepTab (int delta)
{
    const auto count = tabs.getNumTabs();
    if (count == 0)
        return;

    const auto tab = (count + tabs.getCurrentTabIndex() + delta) % count;
    tabs.setCurrentTabIndex (tab, true);
    tabSelector.setSelectedId (tab + 1, juce::dontSendNotification);
    showMessage ("Tab: " + tabSelector.getText(), delta >= 0 ? "nextTab" : "previousTab");
}

void SynthAudioProcessorEditor::randomizeAll()
{
    // Each page reads what the pages before it wrote: the modulation avoids targets the new
    // oscillators, filters and effects leave silent. Filters, EQ and settings stay as they are.
    oscTab->triggerRandomize();
    fxTab->triggerRandomize();
    lfosTab->triggerRandomize();
    envelopesTab->triggerRandomize();
    synthProcessor.effectsResetRequest.store (true);
    showMessage ("Randomized everything.", "action.randomize");
}

void SynthAudioProcessorEditor::mutateAll()
{
    oscTab->triggerMutate();
    fxTab->triggerMutate();
    lfosTab->triggerMutate();
    envelopesTab->triggerMutate();
    mutateModulationAssignments();
    showMessage ("Mutated everything.", "action.mutate");
}

void SynthAudioProcessorEditor::mutateModulationAssignments()
{
    auto& random = juce::Random::getSystemRandom();
    const auto r = random.nextFloat();

    auto& tree = synthProcessor.apvts;
    std::array<ModulationMutation::SourceState, 4> lfos, envelopes;
    for (int n = 1; n <= 4; ++n)
    {
        lfos[(size_t) n - 1] = readSource (tree, sourcePrefix (true), n);
        envelopes[(size_t) n - 1] = readSource (tree, sourcePrefix (false), n);
    }

    const auto action = ModulationMutation::choose (r, lfos, envelopes, [&random] (int count) { return random.nextInt (count); });
    const auto& source = action.source;

    switch (action.change)
    {
        case ModulationMutation::Change::none:
            return;

        case ModulationMutation::Change::silence:
            // Plain depth 0; a normalised 0 would be full negative depth.
            if (auto* depth = tree.getParameter (sourcePrefix (source.isLfo) + juce::String (source.index) + "Depth"))
                depth->setValueNotifyingHost (depth->convertTo0to1 (0.0f));
            break;

        case ModulationMutation::Change::bringIn:
            if (source.isLfo)
                lfosTab->randomizeSingle (source.index);
            else
                envelopesTab->randomizeSingle (source.index);
            break;

        case ModulationMutation::Change::retarget:
            if (source.isLfo)
                lfosTab->retargetSingle (source.index);
            else
                envelopesTab->retargetSingle (source.index);
            break;
    }

    lfosTab->refreshUIFromState();
    envelopesTab->refreshUIFromState();
}

void SynthAudioProcessorEditor::lockArpClicked()
{
    const bool on = lockArpButton.getToggleState();
    synthProcessor.arpLocked.store (on);
    showMessage (on ? "Lock arp: On" : "Lock arp: Off", "action.lockArp");
}

void SynthAudioProcessorEditor::basslineClicked()
{
    const bool on = basslineButton.getToggleState();
    synthProcessor.basslineEnabled.store (on);
    showMessage (on ? "Bassline: On" : "Bassline: Off", "action.bassline");
}
