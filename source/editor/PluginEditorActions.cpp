// The editor's own actions: tab stepping, Randomize, Mutate and the standalone switches.
#include "editor/PluginEditor.h"

#include "editor/ModulationMutation.h"
#include "tabs/FXTab.h"
#include "tabs/ModulationTab.h"
#include "tabs/OscTab.h"

// Steps with wrap-around at both ends. Adding the count before the modulo keeps a backward step
// from going negative: with seven tabs, delta -1 from index 0 gives (7 + 0 - 1) % 7 = 6, the last
// tab.
void SynthAudioProcessorEditor::stepTab (int delta)
{
    const auto count = tabs.getNumTabs();
    // Without tabs the modulo below would divide by zero.
    if (count == 0)
        return;

    const auto tab = (count + tabs.getCurrentTabIndex() + delta) % count;
    tabs.setCurrentTabIndex (tab, true);
    // Item ids are index + 1, as layoutPortrait fills them, because a ComboBox keeps id 0 for no
    // selection. No notification is needed, since the tab has already changed.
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
    // Raised once the four pages have written their new values; mutateAll leaves this flag alone.
    synthProcessor.effectsResetRequest.store (true);
    showMessage ("Randomized everything.", "action.randomize");
}

void SynthAudioProcessorEditor::mutateAll()
{
    oscTab->triggerMutate();
    fxTab->triggerMutate();
    lfosTab->triggerMutate();
    envelopesTab->triggerMutate();
    // Comes last, so it works on the assignments as the four pages left them.
    mutateModulationAssignments();
    showMessage ("Mutated everything.", "action.mutate");
}

void SynthAudioProcessorEditor::mutateModulationAssignments()
{
    ModulationMutation::PageActions pages;
    // Both callbacks pick the page by isLfo and pass on the index within that page.
    pages.bringIn = [this] (ModulationMutation::Source source)
    {
        if (source.isLfo)
            lfosTab->randomizeSingle (source.index);
        else
            envelopesTab->randomizeSingle (source.index);
    };
    pages.retarget = [this] (ModulationMutation::Source source)
    {
        if (source.isLfo)
            lfosTab->retargetSingle (source.index);
        else
            envelopesTab->retargetSingle (source.index);
    };

    const auto action = ModulationMutation::mutate (synthProcessor.apvts, juce::Random::getSystemRandom(), pages);
    if (action.change == ModulationMutation::Change::none)
        return;

    // Both pages are refreshed, whichever one the changed source belongs to.
    lfosTab->refreshUIFromState();
    envelopesTab->refreshUIFromState();
}

void SynthAudioProcessorEditor::lockArpClicked()
{
    // The button's own toggle state decides, so the stored flag follows what the button shows.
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
