// What the strip says about the pages' controls under a real mouse: the hover text of each control
// at a given value, and a dial's or switch's own report while in use.
#include "PageTestSupport.h"
#include "support/DesktopWindow.h"
#include "processor/ModTargets.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
// One stop of the mouse: the parameters to set, the control to rest on and the strip text to
// expect. Rows run in order on one editor, so a parameter that a row does not set keeps its value
// from the rows before.
struct HoverCase
{
    int tab;
    int oscillatorPage; // -1: not on an oscillator page
    const char* id;
    std::vector<std::pair<const char*, float>> values; // parameters set first, in their own units
    const char* message;
    // Looked up in HelpText for the second half of the expected text. For a menu it can name the
    // chosen item, as in oscTable.vowels, so the help has to follow the value.
    const char* helpKey;
};

// The editor in a window of its own, with a way to point the mouse at any page's control.
class PageHelpInWindowTest : public test::EditorTest
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp and the test body does not run, but TearDown still does,
        // with window null and the base set-up not done.
        if (! test::hasDisplay())
            GTEST_SKIP() << "needs a display";
        EditorTest::SetUp();
        window = std::make_unique<test::DesktopWindow> (*editor);
    }

    void TearDown() override
    {
        // The window was made around the editor, so it goes before the base class tears down.
        window.reset();
        EditorTest::TearDown();
    }

    // Shows the control's page (and oscillator page) and moves the mouse over its middle.
    void hover (const juce::String& id, int tab, int oscillatorPage)
    {
        // The page must be shown before the position is worked out: onPages also finds controls on
        // hidden pages, but those have no place inside the editor to point at.
        selectTab (tab);
        // Pages count from 0 and menu ids from 1, so page 2 is chosen with id 3.
        if (oscillatorPage >= 0)
            test::chooseInMenu (test::onPages<juce::ComboBox> (tabs(), "oscPage"), oscillatorPage + 1);
        auto& control = test::onPages (tabs(), id);
        moveTo (editor->getLocalPoint (&control, control.getLocalBounds().getCentre()));
    }

    // A point near the editor's top left corner, which the tests count on being clear of the
    // pages' controls.
    void moveAway() { moveTo ({ 2, 2 }); }

    // A control asks the pointer itself whether it is over it, so the pointer goes there too.
    void moveTo (juce::Point<int> inEditor)
    {
        // The real pointer goes first, in screen coordinates, so it is already in place when the
        // window handles the move, given in the editor's coordinates.
        juce::Desktop::setMousePosition (editor->localPointToGlobal (inEditor));
        window->move (inEditor);
    }

    // Each control, its parameters set first, explains itself once the mouse rests on it.
    void expectHoverTexts (const std::vector<HoverCase>& cases)
    {
        for (const auto& c : cases)
        {
            // Leaving first makes each row a fresh entry, even when rows in succession name the
            // same control, and keeps the values set next from being reported as moves under the
            // mouse.
            moveAway();
            for (const auto& [id, value] : c.values)
                test::setParameter (*processor, id, value);
            hover (c.id, c.tab, c.oscillatorPage);
            // Runs the editor's timer step directly, so the test does not wait for real time to
            // pass before it reads the strip.
            editor->timerCallback();
            EXPECT_EQ (stripText(), withHelp (c.message, c.helpKey)) << c.id;
        }
    }

    // Builds the strip's full text from the message and its help. With no help text for the key,
    // the message stands alone without the dash.
    static juce::String withHelp (const juce::String& message, const juce::String& key)
    {
        const auto help = HelpText::lookup (key);
        return help.isEmpty() ? message : message + " - " + help;
    }

    std::unique_ptr<test::DesktopWindow> window;
};

} // namespace

TEST_F (PageHelpInWindowTest, EachControlExplainsItsValueUnderTheMouse)
{
    // The first row sets table 0 and the next two rely on it: there 0.5 reads Saw, 0 reads Sine
    // and 0.25, between named shapes, reads as a number. On table 3 the same 0.5 reads 0.50.
    // Volume is a gain in decibels: 20 * log10 (0.7) is about -3.1, 1.0 gives 0.0, and 0, which
    // has no finite decibel value, reads Mute. Filter mix 0.33 shows both shares, 1 - 0.33 = 67%
    // and 33%.
    expectHoverTexts ({
        { 0, 0, "osc1Wave", { { "osc1Table", 0.0f }, { "osc1Wave", 0.5f } }, "Osc 1 Position: Saw", "osc1Wave" },
        { 0, 0, "osc1Wave", { { "osc1Wave", 0.0f } }, "Osc 1 Position: Sine", "osc1Wave" },
        { 0, 0, "osc1Wave", { { "osc1Wave", 0.25f } }, "Osc 1 Position: 0.25", "osc1Wave" },
        { 0, 1, "osc2Wave", { { "osc2Table", 3.0f }, { "osc2Wave", 0.5f } }, "Osc 2 Position: 0.50", "osc2Wave" },
        { 0, 2, "osc3Coarse", { { "osc3Coarse", -12.0f } }, "Osc 3 Coarse: -12 semitones", "osc3Coarse" },
        { 0, 1, "osc2Unison", { { "osc2Unison", 0.4f } }, "Osc 2 Fat: 0.40", "osc2Unison" },
        { 0, 1, "osc2Table", { { "osc2Table", 11.0f } }, "Osc 2 Table: Vowels", "oscTable.vowels" },
        { 0, -1, "volume", { { "volume", 0.7f } }, "Volume (into FX): -3.1 dB", "volume" },
        { 0, -1, "volume", { { "volume", 1.0f } }, "Volume (into FX): 0.0 dB", "volume" },
        { 0, -1, "volume", { { "volume", 0.0f } }, "Volume (into FX): Mute", "volume" },
        { 0, -1, "noiseType", { { "noiseType", 1.0f } }, "Noise Type: Focused", "noiseType" },
        { 0, -1, "noiseType", { { "noiseType", 0.3f } }, "Noise Type: 0.30", "noiseType" },
        { 0, -1, "noiseDecay", { { "noiseDecay", 0.5f } }, "Noise Decay: 0.50s", "noiseDecay" },
        { 0, -1, "noiseDecay", { { "noiseDecay", 2.0f } }, "Noise Decay: Off", "noiseDecay" },
        { 0, -1, "noiseHighpass", { { "noiseHighpass", 0.5f } }, "Noise Filter: 282 Hz", "noiseHighpass" },
        { 0, -1, "noiseHighpass", { { "noiseHighpass", 0.01f } }, "Noise Filter: Off", "noiseHighpass" },
        { 0, -1, "noiseAttack", { { "noiseAttack", 0.2f } }, "Noise Attack: 0.20 s", "noiseAttack" },
        { 0, -1, "noiseMix", { { "noiseMix", 0.3f } }, "Noise: 0.30", "noiseMix" },
        { 0, -1, "phaseRandom", { { "phaseRandom", 0.1f } }, "Phase Random: 0.10", "phaseRandom" },
        { 0, -1, "ampAttack", { { "ampAttack", 0.003f } }, "Amp Attack: 0.003 s", "ampAttack" },
        { 0, -1, "mono", { { "mono", 0.0f } }, "Mono: Off", "mono" },
        { 0, -1, "mono", { { "mono", 1.0f } }, "Mono: On", "mono" },
        { 1, -1, "f1Cutoff", { { "f1Cutoff", 1000.0f } }, "Cutoff: 1000 Hz", "f1Cutoff" },
        { 1, -1, "f1Resonance", { { "f1Resonance", 0.7f } }, "Resonance: 0.70", "f1Resonance" },
        { 1, -1, "f1Attack", { { "f1Attack", 0.003f } }, "Filter Attack: 0.003 s", "f1Attack" },
        { 1, -1, "f2Sustain", { { "f2Sustain", 0.25f } }, "Filter Sustain 2: 0.25", "f2Sustain" },
        { 1, -1, "f2Feedback", { { "f2Feedback", 0.5f } }, "Filter FB 2: 0.50", "f2Feedback" },
        { 1, -1, "drive", { { "drive", 0.3f } }, "Drive: 0.30", "drive" },
        { 1, -1, "f1Type", { { "f1Type", 11.0f } }, "Filter 1 Type: TPT 12 dB", "filterType.tpt-12-db" },
        { 1, -1, "filterRouting", { { "filterRouting", 0.0f } }, "Filter Routing: Filter 1 only", "filterRouting.filter-1-only" },
        { 1, -1, "filterMix", { { "filterRouting", 2.0f }, { "filterMix", 0.33f } }, "Filter Mix: 67% / 33%", "filterMix" },
    });
}

TEST_F (PageHelpInWindowTest, AHostMoveShowsNothingWhileTheMouseIsElsewhere)
{
    selectTab (test::kFiltersTab);
    hover ("f2Cutoff", test::kFiltersTab, -1);
    // A marker text: any report in the steps below would replace it.
    editor->setStripText ("before");
    // These two belong to other controls and move while the mouse rests on f2Cutoff, so they must
    // not be reported in its place.
    test::setParameter (*processor, "f1Cutoff", 440.0f);
    test::setParameter (*processor, "f1Type", 7.0f);
    moveAway();
    // Now the hovered control's own parameter moves, but only after the mouse has left it.
    test::setParameter (*processor, "f2Cutoff", 440.0f);
    EXPECT_EQ (stripText(), "before");

    // Over the dial, the same move reports at once and holds.
    hover ("f2Cutoff", test::kFiltersTab, -1);
    // Differs from the 440 set above, so there is a change to report. The timer step is not
    // called, so the text has to come from the change itself.
    test::setParameter (*processor, "f2Cutoff", 880.0f);
    EXPECT_EQ (stripText(), withHelp ("Cutoff 2: 880 Hz", "f2Cutoff"));
}

TEST_F (PageHelpInWindowTest, ClickingMonoShowsItsNewStateAtOnce)
{
    test::setParameter (*processor, "mono", 0.0f);
    // No tab is selected first: this relies on the editor opening on the page that holds the
    // switch.
    auto& mono = test::onPages (tabs(), "mono");
    const auto centre = editor->getLocalPoint (&mono, mono.getLocalBounds().getCentre());
    // The pointer has to be over the switch before the click, since the control asks where it is.
    moveTo (centre);
    window->click (centre);
    EXPECT_EQ (test::getParameter (*processor, "mono"), 1.0f);
    EXPECT_EQ (stripText(), withHelp ("Mono: On", "mono"));
}

TEST_F (PageHelpInWindowTest, ModulationRowsExplainTheirValuesUnderTheMouse)
{
    const int lfos = test::kLfosTab, envelopes = test::kEnvelopesTab;
    // Depths read as percentages, so -0.35 gives -35%, while a depth of 0 reads Off under the bare
    // name of the source. Phase counts quarter turns: 3 * 90 = 270 degrees. Rows for a synced rate
    // set Sync to 1 before the rate, and the first speed row sets it to 0. The numbered LFOs and
    // envelopes share one help key per kind of control, and a target's key is asked from
    // ModTargets with the same number the row sets.
    expectHoverTexts ({
        { lfos, -1, "lfo1Enable", { { "lfo1Enable", 1.0f } }, "LFO 1: On", "lfoEnable" },
        { lfos, -1, "lfo2Enable", { { "lfo2Enable", 0.0f } }, "LFO 2: Off", "lfoEnable" },
        { lfos, -1, "lfo1Depth", { { "lfo1Depth", -0.35f } }, "LFO 1 Depth: -35%", "lfoDepth" },
        { lfos, -1, "lfo3Depth", { { "lfo3Depth", 0.0f } }, "LFO 3: Off", "lfoDepth" },
        { lfos, -1, "lfo3Depth", { { "lfo3Depth", -1.0f } }, "LFO 3 Depth: -100%", "lfoDepth" },
        { lfos, -1, "lfo4Target", { { "lfo4Target", 31.0f } }, "LFO 4 Target: Filter 1 - Cutoff", ModTargets::getHelpKey (31) },
        { lfos, -1, "lfo1Wave", { { "lfo1Wave", 7.0f } }, "LFO 1 Wave: Drift", "lfoWave.drift" },
        { lfos, -1, "lfo2Mode", { { "lfo2Mode", 7.0f } }, "LFO 2 Mode: Rise 4x", "lfoMode.rise-4x" },
        { lfos, -1, "lfo1Sync", { { "lfo1Sync", 0.0f } }, "LFO 1 Speed: Free", "lfoSync" },
        { lfos, -1, "lfo1Rate", { { "lfo1Sync", 1.0f }, { "lfo1Rate", 6.0f } }, "LFO 1 Rate: 1/1", "lfoRate" },
        { lfos, -1, "lfo2Rate", { { "lfo2Sync", 1.0f }, { "lfo2Rate", 14.0f } }, "LFO 2 Rate: 16/1", "lfoRate" },
        { lfos, -1, "lfo1Speed", { { "lfo1Sync", 0.0f }, { "lfo1Speed", 2.0f } }, "LFO 1 Speed: 2.000 Hz", "lfoSpeed" },
        { lfos, -1, "lfo4Speed", { { "lfo4Speed", 0.5f } }, "LFO 4 Speed: 0.500 Hz", "lfoSpeed" },
        { lfos, -1, "lfo2Phase", { { "lfo2Phase", 3.0f } }, "LFO 2 Phase: 270 degrees", "lfoPhase" },
        { envelopes, -1, "modEnv2Enable", { { "modEnv2Enable", 0.0f } }, "Env 2: Off", "modEnvEnable" },
        { envelopes, -1, "modEnv1Depth", { { "modEnv1Depth", 0.0f } }, "Env 1: Off", "modEnvDepth" },
        { envelopes, -1, "modEnv4Depth", { { "modEnv4Depth", 0.5f } }, "Env 4 Depth: 50%", "modEnvDepth" },
        { envelopes, -1, "modEnv3Target", { { "modEnv3Target", 0.0f } }, "Env 3 Target: Off", ModTargets::getHelpKey (0) },
        { envelopes, -1, "modEnv1Attack", { { "modEnv1Attack", 0.01f } }, "Env 1 Attack: 0.010s", "modEnvAttack" },
        { envelopes, -1, "modEnv1Decay", { { "modEnv1Decay", 0.3f } }, "Env 1 Decay: 0.300s", "modEnvDecay" },
        { envelopes, -1, "modEnv1Sustain", { { "modEnv1Sustain", 0.5f } }, "Env 1 Sustain: 0.50", "modEnvSustain" },
        { envelopes, -1, "modEnv4Release", { { "modEnv4Release", 1.234f } }, "Env 4 Release: 1.234s", "modEnvRelease" },
    });
}

TEST_F (PageHelpInWindowTest, AClickOnAModulationRowShowsItsSourceInTheDisplay)
{
    auto& display = editor->displayPanel;
    // Both start at 0, which neither click expects, so a click that does nothing fails.
    display.focusedLfo = 0;
    display.focusedEnvelope = 0;
    // The tuples hold pointers to the display's fields, so the value is read after the click.
    // Sources count from 0: LFO 3 is 2 and envelope 2 is 1. The second case clicks a caption
    // instead of a dial, as captions must select the source too.
    for (const auto& [tab, id, shown, expected] : { std::tuple (test::kLfosTab, "lfo3Speed", &display.focusedLfo, 2),
                                                    std::tuple (test::kEnvelopesTab, "modEnv2ReleaseLabel", &display.focusedEnvelope, 1) })
    {
        // Brings up the control's page as well, which the click position below depends on.
        hover (id, tab, -1);
        auto& control = test::onPages (tabs(), id);
        window->click (editor->getLocalPoint (&control, control.getLocalBounds().getCentre()));
        EXPECT_EQ (*shown, expected) << id;
    }
}
