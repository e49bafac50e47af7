// The FX page: what its type menu writes and when it must not, the dials that take turns with the
// type and the reverb mode, the quiet pull from the parameters, its places, and Randomize and
// Mutate through the page.
#include "PageTestSupport.h"
#include "support/MessageLoop.h"
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"
#include "support/RuleTestSupport.h"
#include "support/UserBankFiles.h"
#include "tabs/EffectsRules.h"
#include "tabs/FXTab.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace
{
using test::EditorTest;

// The modulation settings a restored sound brings, in their own units.
const std::pair<const char*, float> kSavedModulation[] = {
    { "modType", 1.0f }, { "modRate", 0.7f }, { "modDepth", 0.33f }, { "modFeedback", 0.5f }, { "modDelay", 0.9f },
};

// Each test reads both sides of the page through these helpers: the controls by component id, and
// the parameters either in their own units or normalised. Ids are shared between a control and its
// parameter, so one string finds both, and a dial's label has the same id with "Label" added.
class FxPageTest : public EditorTest
{
protected:
    FXTab& fx() { return test::pageOf<FXTab> (tabs(), test::kFxTab); }

    // The lookup is tied to the FX page because an id need not be unique among the tabs:
    // outputVolume is on the EQ page as well.
    template <typename Type = juce::Component>
    Type& control (const juce::String& id)
    {
        return test::onPage<Type> (tabs(), test::kFxTab, id);
    }

    // True needs both the dial and its label. isVisible() gives a component's own flag, not that
    // of its parents, so this works even while another tab is in front.
    bool shows (const juce::String& id) { return control (id).isVisible() && control (id + "Label").isVisible(); }

    // Values here are in the parameter's own units, so a type reads 0, 1 or 2, whereas values()
    // below gives the same parameter as 0 to 1.
    float plain (const char* id) { return test::getParameter (*processor, id); }
    void set (const char* id, float value) { test::setParameter (*processor, id, value); }

    // Listeners are told only a position in the processor's parameter list; this turns it back
    // into the id that the expectations are written in.
    juce::String idOf (int index) const
    {
        return dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[index])->getParameterID();
    }

    // Order and repeats are kept, so a test can check the sequence of writes as well as how often
    // one parameter was written.
    std::vector<juce::String> idsHeard (const test::HostRecorder& host) const
    {
        std::vector<juce::String> ids;
        for (const int index : host.changes)
            ids.push_back (idOf (index));
        return ids;
    }

    // Every parameter's normalised value.
    std::vector<float> values() const
    {
        std::vector<float> v;
        for (auto* parameter : processor->getParameters())
            v.push_back (parameter->getValue());
        return v;
    }

    // A flanger sound whose modulation settings are not the flanger's usual ones, saved.
    juce::MemoryBlock saveFlangerSound()
    {
        // modType comes first in the list and has to: with the editor open, a change of type
        // writes that type's usual rate, depth and feedback at once, and the later entries then
        // replace them. With the type last, the saved sound would hold 0.28 for the rate instead
        // of 0.7.
        for (const auto& [id, value] : kSavedModulation)
            set (id, value);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state;
    }

    // What the page shows agrees with the parameters: switches, menus, dials and which dials show.
    void expectPageShowsTheParameters()
    {
        for (const char* id : { "modEnable", "delayEnable", "gritEnable", "reverbEnable" })
            EXPECT_EQ (control<juce::Button> (id).getToggleState(), plain (id) > 0.5f) << id;
        // Item ids are the choice plus one, because a ComboBox keeps id 0 for "nothing selected".
        // Reverb mode 6 is therefore item 7.
        for (const char* id : { "modType", "reverbMode" })
            EXPECT_EQ (control<juce::ComboBox> (id).getSelectedId(), juce::roundToInt (plain (id)) + 1) << id;
        EXPECT_EQ (control<juce::ComboBox> ("delayTime").getSelectedId(), juce::roundToInt (plain ("delayTime")) + 1);
        // A slider holds a double and the parameter a float, hence the cast and a comparison that
        // allows for rounding.
        for (const char* id : { "modRate", "modDepth", "modFeedback", "modDelay", "modTone", "modMix", "delayFeedback",
                                "delayMix", "gritWarm", "gritTube", "gritCrush", "reverbPreDelay", "reverbShimmer", "reverbDuck",
                                "reverbGate", "reverbSize", "reverbDecay", "reverbMix", "reverbWidth", "outputVolume" })
            EXPECT_FLOAT_EQ ((float) control<juce::Slider> (id).getValue(), plain (id)) << id;

        // Delay and feedback take turns in one cell: type 0 needs the delay, types 1 and 2 the
        // feedback.
        const bool chorus = plain ("modType") == 0.0f;
        EXPECT_EQ (shows ("modDelay"), chorus);
        EXPECT_EQ (shows ("modFeedback"), ! chorus);
        // Modes 0 to 3 share the width dial, and 4, 5 and 6 each have their own. Taken together,
        // the four checks allow one complete dial and label in the cell.
        const int mode = juce::roundToInt (plain ("reverbMode"));
        EXPECT_EQ (shows ("reverbWidth"), mode < 4);
        EXPECT_EQ (shows ("reverbShimmer"), mode == 4);
        EXPECT_EQ (shows ("reverbDuck"), mode == 5);
        EXPECT_EQ (shows ("reverbGate"), mode == 6);
    }
};
} // namespace

// The host is recorded around two menu choices. The first must write the type and then its
// settings in a fixed order; the second picks the same item again and must write nothing.
TEST_F (FxPageTest, ChoosingATypeWritesItsSettingsOnceEachInOrderAndRechoosingWritesNothing)
{
    struct Case
    {
        // Both are choices counted from 0; the menu helper gets an item id, so it is handed to +
        // 1.
        int from, to;
        std::vector<std::pair<const char*, float>> writes; // in order, in their own units
    };
    // The cases go round from chorus to flanger to phaser and back, so each type is reached by a
    // real change. Only the chorus writes modDelay, and it sets the feedback to 0.
    const Case cases[] = {
        { 0, 1, { { "modRate", 0.28f }, { "modDepth", 0.8f }, { "modFeedback", 0.8f } } },
        { 1, 2, { { "modRate", 0.14f }, { "modDepth", 0.8f }, { "modFeedback", 0.8f } } },
        { 2, 0, { { "modRate", 0.4f }, { "modDepth", 0.6f }, { "modDelay", 0.28f }, { "modFeedback", 0.0f } } },
    };
    auto& menu = control<PanelComboBox> ("modType");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.to);
        // The starting type is set before the recorder listens, so its own writes are not counted.
        // The delay follows the type, since a change to chorus would overwrite it with 0.28.
        set ("modType", (float) c.from);
        set ("modDelay", 0.5f);
        test::HostRecorder host;
        processor->addListener (&host);
        test::chooseInMenu (menu, c.to + 1);
        processor->removeListener (&host);

        // The type itself is heard first, ahead of the settings it brings.
        std::vector<juce::String> expected { "modType" };
        for (const auto& [id, value] : c.writes)
        {
            expected.push_back (id);
            EXPECT_FLOAT_EQ (plain (id), value) << id;
        }
        EXPECT_EQ (idsHeard (host), expected);
        EXPECT_EQ (host.gestures, 2) << "the choice itself is the only gesture";
        // For flanger and phaser the 0.5 set beforehand must survive, as these types have no delay
        // dial to show that it moved.
        if (c.to != 0)
        {
            EXPECT_FLOAT_EQ (plain ("modDelay"), 0.5f);
        }
        // The feedback range runs from 0 to 0.95, so 0.8 is held as 0.8 / 0.95, about 0.842. This
        // also catches a plain 0.8 written as if it were already normalised.
        EXPECT_NEAR (test::parameterOf (*processor, "modFeedback").getValue(), c.to == 0 ? 0.0f : 0.8f / 0.95f, 1.0e-6f);
        EXPECT_EQ (shows ("modDelay"), c.to == 0);
        EXPECT_EQ (shows ("modFeedback"), c.to != 0);

        // The recorder is emptied so that what follows counts the second choice alone.
        host.changes.clear();
        processor->addListener (&host);
        test::chooseInMenu (menu, c.to + 1);
        processor->removeListener (&host);
        EXPECT_TRUE (host.changes.empty());
    }
}

// The test walks through the three types and the seven reverb modes twice, once per way of
// hearing, and checks which dial has the shared cell after each step.
TEST_F (FxPageTest, TheSharedCellsShowTheDialsTheTypeAndModeCallForAlsoAfterAPull)
{
    // How the page hears the change: through its menus' attachments, or through a pull after the
    // host's change has not reached the menus yet.
    for (const bool pulled : { false, true })
    {
        SCOPED_TRACE (pulled ? "pulled" : "delivered");
        // The value is given in the parameter's own units and normalised here, since both ways of
        // setting it expect 0 to 1.
        const auto change = [&] (const char* id, float value)
        {
            auto& parameter = test::parameterOf (*processor, id);
            const auto normalised = parameter.convertTo0to1 (value);
            if (pulled)
            {
                // A change made off the message thread reaches the menus only when the message
                // loop runs. No loop runs here, so only the pull can bring the page up to date.
                test::setFromHostThread (parameter, normalised);
                fx().refreshUIFromState();
            }
            else
            {
                // On the message thread the attachments answer within this call, so the checks can
                // follow without a dispatch.
                parameter.setValueNotifyingHost (normalised);
            }
        };

        for (int type = 0; type < 3; ++type)
        {
            change ("modType", (float) type);
            EXPECT_EQ (shows ("modDelay"), type == 0) << type;
            EXPECT_EQ (shows ("modFeedback"), type != 0) << type;
        }
        // shownByMode gives the index into modeDials for each mode: mode 2 gives 0, reverbWidth,
        // and mode 5 gives 2, reverbDuck. The other three must be hidden.
        const char* const modeDials[] = { "reverbWidth", "reverbShimmer", "reverbDuck", "reverbGate" };
        const int shownByMode[] = { 0, 0, 0, 0, 1, 2, 3 };
        for (int mode = 0; mode < 7; ++mode)
        {
            change ("reverbMode", (float) mode);
            for (int d = 0; d < 4; ++d)
                EXPECT_EQ (shows (modeDials[d]), d == shownByMode[mode]) << "mode " << mode << " " << modeDials[d];
        }
        // Updates still queued by the host thread's changes run here, inside the test.
        dispatch();
    }
}

// Parameters are moved behind the page's back, then pulled once. The pull must move the controls
// without running a handler and without writing a parameter.
TEST_F (FxPageTest, APullSetsEveryControlQuietly)
{
    // Every handler replaced by a counter: a pull must run none of them.
    int handlerRuns = 0;
    const auto count = [&handlerRuns] { ++handlerRuns; };
    // Sliders, menus and buttons name their callback differently, so the kind of each child is
    // found by cast. Labels and other children match none and are left alone.
    for (auto* child : fx().getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            slider->onValueChange = count;
        else if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            box->onChange = count;
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            button->onClick = count;
    }

    // The rate and feedback differ from the phaser's usual 0.14 and 0.8. If the pull treated type
    // 2 as a choice made in the menu, it would overwrite them and both the recorder and the page
    // check would show it.
    const std::pair<const char*, float> changes[] = {
        { "modEnable", 1.0f },  { "modType", 2.0f },       { "modRate", 0.9f },      { "modFeedback", 0.6f },
        { "modTone", -0.3f },   { "delayEnable", 1.0f },   { "delayTime", 5.0f },    { "delayMix", 0.45f },
        { "gritEnable", 1.0f }, { "gritCrush", 0.25f },    { "reverbMode", 6.0f },   { "reverbGate", 320.0f },
        { "reverbEnable", 1.0f }, { "reverbPreDelay", 80.0f }, { "reverbWidth", 0.7f }, { "outputVolume", 0.6f },
    };
    // Set from another thread, the values are in the parameters at once while the controls still
    // show the old ones.
    for (const auto& [id, value] : changes)
    {
        auto& parameter = test::parameterOf (*processor, id);
        test::setFromHostThread (parameter, parameter.convertTo0to1 (value));
    }
    // 5/11 is "1/8T", the fourth item of the time menu.
    EXPECT_FLOAT_EQ (test::parameterOf (*processor, "delayTime").getValue(), 5.0f / 11.0f);

    // Listening starts after the changes, so anything counted comes from the pull.
    test::ParameterRecorder recorder (*processor);
    fx().refreshUIFromState();
    // The id follows the choice, 5 + 1, and not the item's place in the menu.
    EXPECT_EQ (control<juce::ComboBox> ("delayTime").getSelectedId(), 6);
    EXPECT_EQ (control<juce::ComboBox> ("delayTime").getText(), "1/8T");
    expectPageShowsTheParameters();
    EXPECT_EQ (handlerRuns, 0);
    EXPECT_TRUE (recorder.counts().empty());
}

// Restoring here moves the type from chorus to flanger while the menu is listening. That must not
// count as choosing the flanger, or its 0.28 would replace the saved rate of 0.7.
TEST_F (FxPageTest, ARestoredSoundKeepsItsModulationSettingsWithTheEditorOpen)
{
    const auto saved = saveFlangerSound();
    // Taken before the type changes, as the chorus then overwrites the rate, depth, delay and
    // feedback.
    const auto savedValues = values();
    set ("modType", 0.0f); // a chorus sound, with the chorus's usual settings

    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    // Exact equality over the whole parameter list, so a stray write outside the modulation
    // section fails as well.
    EXPECT_EQ (values(), savedValues);
    EXPECT_EQ (control<juce::ComboBox> ("modType").getText(), "Flanger");
    EXPECT_TRUE (shows ("modFeedback"));
    EXPECT_FALSE (shows ("modDelay"));
}

// Whatever holds the type's settings back during a restore must not stay in force afterwards. The
// restore that keeps the type is the harder case, because no type change arrives that could end
// the holding back.
TEST_F (FxPageTest, AfterARestoreTheTypeStillBringsItsSettingsFromTheHostAndTheMenu)
{
    // One restore that keeps the type and one that changes it; after either, the next type change
    // is an ordinary one.
    for (const float typeBefore : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (typeBefore);
        // Saved anew in each pass, because the previous one ended on the chorus with the chorus's
        // settings.
        const auto saved = saveFlangerSound();
        set ("modType", typeBefore);
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        // Proves that the saved rate came back, so the 0.14 below can only be the phaser's own.
        ASSERT_FLOAT_EQ (plain ("modRate"), 0.7f);

        set ("modType", 2.0f); // host automation of the type alone
        EXPECT_FLOAT_EQ (plain ("modRate"), 0.14f);
        EXPECT_FLOAT_EQ (plain ("modFeedback"), 0.8f);

        // Item 1 is choice 0, the chorus. Its delay of 0.28 replaces the restored 0.9, which the
        // phaser had left untouched.
        test::chooseInMenu (control<PanelComboBox> ("modType"), 1);
        EXPECT_FLOAT_EQ (plain ("modRate"), 0.4f);
        EXPECT_FLOAT_EQ (plain ("modDelay"), 0.28f);
    }
}

// The restore runs on a second thread, so the menu learns of the new type later, when the message
// loop runs. By then the saved settings are in place, and the late news must not overwrite them.
TEST (ThreadedFxTypeMenu, ASoundRestoredOnTheHostsThreadKeepsItsModulationSettings)
{
    // Order of declaration matters: the editor refers to the processor and is destroyed before it,
    // and the defaults outlast both.
    test::ScopedEditorDefaults defaults;
    SynthAudioProcessor processor;
    SynthAudioProcessorEditor editor (processor);
    auto& tabs = *dynamic_cast<juce::TabbedComponent*> (editor.findChildWithID ("canvas")->findChildWithID ("tabs"));

    // The type goes first again, so that the settings after it are the ones that remain.
    for (const auto& [id, value] : kSavedModulation)
        test::setParameter (processor, id, value);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    std::vector<float> savedValues;
    for (auto* parameter : processor.getParameters())
        savedValues.push_back (parameter->getValue());
    // Moving to the chorus makes the restore carry a real change of type, and gives the rate,
    // depth, delay and feedback other values than the saved ones.
    test::setParameter (processor, "modType", 0.0f);

    // join() blocks the message thread until the restore is done, so setStateInformation must
    // finish without help from the message loop.
    std::thread host ([&] { processor.setStateInformation (saved.getData(), (int) saved.getSize()); });
    host.join();
    // The type reaches the menu only now, long after the restore.
    test::runMessageLoopUntil ([&] { return test::onPage<juce::ComboBox> (tabs, test::kFxTab, "modType").getText() == "Flanger"; });

    // Checked after the menu has caught up, since that is the moment when a mistaken write would
    // come.
    for (size_t i = 0; i < savedValues.size(); ++i)
        EXPECT_EQ (processor.getParameters()[(int) i]->getValue(), savedValues[i]) << i;
    EXPECT_EQ (test::onPage<juce::ComboBox> (tabs, test::kFxTab, "modType").getText(), "Flanger");
    EXPECT_TRUE (test::onPage (tabs, test::kFxTab, "modFeedback").isVisible());

    // A later type change from the host's thread is the host's own and brings the type's settings.
    test::setFromHostThread (test::parameterOf (processor, "modType"), 1.0f);
    // The 1.0 handed over above is normalised: it is the top of the range from 0 to 2, so it means
    // choice 2, the phaser, and not the flanger.
    test::runMessageLoopUntil ([&] { return test::onPage<juce::ComboBox> (tabs, test::kFxTab, "modType").getText() == "Phaser"; });
    EXPECT_FLOAT_EQ (test::getParameter (processor, "modRate"), 0.14f);
}

// A restore onto the same type gives the menu no change to react to. The next time the musician
// picks that type, it must still bring its usual settings, whichever thread restored.
TEST (ThreadedFxTypeMenu, AfterARestoreThatKeptTheTypePickingThatTypeWritesItsSettings)
{
    for (const bool onHostThread : { false, true })
    {
        SCOPED_TRACE (onHostThread ? "restored on the host's thread" : "restored on the message thread");
        // Processor and editor are built anew for each pass, so nothing remembered from the first
        // restore can reach the second.
        test::ScopedEditorDefaults defaults;
        SynthAudioProcessor processor;
        SynthAudioProcessorEditor editor (processor);
        auto& tabs = *dynamic_cast<juce::TabbedComponent*> (editor.findChildWithID ("canvas")->findChildWithID ("tabs"));
        const auto plain = [&] (const char* id) { return test::getParameter (processor, id); };

        for (const auto& [id, value] : kSavedModulation)
            test::setParameter (processor, id, value);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        // The host restores the project on the same flanger, with its own settings.
        test::setParameter (processor, "modRate", 0.2f);
        // Type 1 is both current and saved, so of the modulation settings only the rate moves,
        // from 0.2 back to 0.7.
        const auto restore = [&] { processor.setStateInformation (saved.getData(), (int) saved.getSize()); };
        if (onHostThread)
            std::thread (restore).join();
        else
            restore();
        // Without the restored rate the rest would prove nothing, so the test stops here.
        ASSERT_FLOAT_EQ (plain ("modRate"), 0.7f);
        // Every change of the restore has reached the page.
        test::runMessageLoopUntil ([&] { return test::onPage<juce::Slider> (tabs, test::kFxTab, "modRate").getValue() == 0.7f; });

        // Randomize leaves another type; then the musician picks the flanger again.
        auto& fx = test::pageOf<FXTab> (tabs, test::kFxTab);
        // A draw may land on the flanger again, so it is repeated until another type comes up. The
        // limit of 100 ends the loop, and the assertion after it reports a run without luck.
        for (int draw = 0; draw < 100 && plain ("modType") == 1.0f; ++draw)
            fx.triggerRandomize();
        ASSERT_NE (plain ("modType"), 1.0f);
        // Item 2 is choice 1, the flanger.
        test::chooseInMenu (test::onPage<PanelComboBox> (tabs, test::kFxTab, "modType"), 2);

        // These are the flanger's usual settings, not the restored 0.7, 0.33 and 0.5.
        EXPECT_FLOAT_EQ (plain ("modRate"), 0.28f);
        EXPECT_FLOAT_EQ (plain ("modDepth"), 0.8f);
        EXPECT_NEAR (plain ("modFeedback"), 0.8f, 1.0e-6f);
    }
}

// Two presets choose the chorus while a phaser is playing: one names its modulation settings, the
// other only the type. Neither may be left with the phaser's values or the 0.9 set before loading.
TEST_F (FxPageTest, APresetThatChangesTheTypeEndsOnItsOwnValuesOrTheDefaults)
{
    auto& presets = processor->getPresetManager();
    // The test writes to the user bank's own file, so its earlier state is kept and put back at
    // the end. Whether it existed is noted separately, because an absent file has to be deleted
    // again.
    const auto file = presets.getUserPresetFile();
    const bool hadFile = file.existsAsFile();
    const auto before = file.loadFileAsString();

    // The id doubles as the preset's name.
    const auto preset = [] (const char* id, const std::map<juce::String, double>& values) { return test::makeUserPreset (id, id, values); };
    juce::Array<juce::var> bank;
    // A std::map is ordered by key, so modType comes after the other four here, however the list
    // is written.
    bank.add (preset ("aa000001", { { "modType", 0.0 }, { "modRate", 0.7 }, { "modDepth", 0.33 }, { "modDelay", 0.9 }, { "modFeedback", 0.5 } }));
    bank.add (preset ("aa000002", { { "modType", 0.0 } }));
    ASSERT_TRUE (presets.writeUserBank (bank));

    // The second preset's numbers are the defaults, which equal the chorus's usual settings.
    const std::pair<const char*, std::vector<std::pair<const char*, float>>> cases[] = {
        { "aa000001", { { "modRate", 0.7f }, { "modDepth", 0.33f }, { "modDelay", 0.9f }, { "modFeedback", 0.5f } } },
        { "aa000002", { { "modRate", 0.4f }, { "modDepth", 0.6f }, { "modDelay", 0.28f }, { "modFeedback", 0.0f } } },
    };
    for (const auto& [id, expected] : cases)
    {
        SCOPED_TRACE (id);
        // Starting on the phaser makes each load a change of type. The rate is set after it, as
        // the phaser would replace it with 0.14, and 0.9 is in neither preset.
        set ("modType", 2.0f);
        set ("modRate", 0.9f);
        // The position is looked up by id because the user presets share one list with the system
        // presets.
        presets.loadPreset (presets.indexOfId (id));
        // The load has to be complete on return, since the values are read without running the
        // message loop.
        ASSERT_FALSE (presets.hasPendingPreset());
        EXPECT_FLOAT_EQ (plain ("modType"), 0.0f);
        for (const auto& [parameter, value] : expected)
            EXPECT_FLOAT_EQ (plain (parameter), value) << parameter;
    }

    // Puts the user's bank back as it was, or removes the file if there was none.
    if (hadFile)
        file.replaceWithText (before);
    else
        file.deleteFile();
}

// Building the page sets its menus and dials from the parameters. None of that may come back as a
// write, least of all the phaser's usual rate.
TEST_F (FxPageTest, OpeningTheEditorOnAnyEffectsSettingWritesNothing)
{
    const std::pair<const char*, float> settings[] = { { "modType", 2.0f },   { "reverbMode", 6.0f }, { "delayTime", 5.0f },
                                                       { "modEnable", 1.0f }, { "modRate", 0.9f } };
    // The first editor is still open, so the type writes its rate here; modRate stands later in
    // the list and ends on 0.9.
    for (const auto& [id, value] : settings)
        set (id, value);

    // The old editor goes before the recorder listens, so only the new one can be heard.
    editor.reset();
    test::ParameterRecorder recorder (*processor);
    editor = std::make_unique<SynthAudioProcessorEditor> (*processor);
    // Runs updates the new editor may have queued, so that a delayed write is counted too.
    dispatch();
    EXPECT_TRUE (recorder.counts().empty());
    expectPageShowsTheParameters();
}

TEST_F (FxPageTest, PlacesItsMenusAndTheVolumeUnderTheDisplay)
{
    // Each row gives theme, page width and height, id, then x, y, width and height. The red metal
    // dial grows from 58 to 73 about its centre, so its corner moves by 7, from 419, 206 to 412,
    // 199, and its label sits 3 lower. modFeedback and modDelay have equal bounds because they
    // share a cell.
    test::expectPlacements (tabs(), test::kFxTab, {
        { ThemeManager::dark, 897, 434, "modType", { 118, 223, 77, 24 } },
        { ThemeManager::dark, 897, 434, "modTypeLabel", { 118, 264, 77, 19 } },
        { ThemeManager::dark, 897, 434, "delayTime", { 603, 320, 77, 24 } },
        { ThemeManager::dark, 897, 434, "reverbMode", { 700, 223, 77, 24 } },
        { ThemeManager::dark, 897, 434, "outputVolume", { 419, 206, 58, 58 } },
        { ThemeManager::dark, 897, 434, "outputVolumeLabel", { 419, 266, 58, 19 } },
        { ThemeManager::dark, 897, 434, "modEnable", { 242, 223, 23, 23 } },
        { ThemeManager::dark, 897, 434, "modEnableLabel", { 205, 264, 97, 19 } },
        { ThemeManager::dark, 897, 434, "modFeedback", { 30, 109, 58, 58 } },
        { ThemeManager::dark, 897, 434, "modDelay", { 30, 109, 58, 58 } },
        { ThemeManager::dark, 897, 434, "reverbGate", { 806, 109, 58, 58 } },
        { ThemeManager::redMetal, 897, 434, "outputVolume", { 412, 199, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "outputVolumeLabel", { 419, 269, 58, 19 } },
        { ThemeManager::redMetal, 897, 434, "modTypeLabel", { 118, 267, 77, 19 } },
        { ThemeManager::redMetal, 897, 434, "delayTimeLabel", { 603, 369, 77, 19 } },
        { ThemeManager::redMetal, 897, 434, "gritEnable", { 339, 325, 23, 23 } },
        { ThemeManager::light, 1794, 1040, "modType", { 173, 346, 120, 38 } },
    });
    // The volume has the same bounds on the EQ page, so it stays put when the tab changes.
    test::expectPlacements (tabs(), test::kEqTab, {
        { ThemeManager::dark, 897, 434, "outputVolume", { 419, 206, 58, 58 } },
        { ThemeManager::redMetal, 897, 434, "outputVolume", { 412, 199, 73, 73 } },
    });
    // A property that was never set converts to false, so this fails if the page forgets to mark a
    // menu.
    for (const auto* id : { "modType", "delayTime", "reverbMode" })
        EXPECT_TRUE ((bool) control (id).getProperties()["clipSelectedText"]) << id;
}

// The reset every Randomize starts with, in the order the host hears it.
const char* const kEffectsReset[] = {
    "modEnable",   "modType",        "modRate",       "modDepth",   "modTone",      "modDelay",      "modFeedback",
    "modMix",      "delayEnable",    "delayTime",     "delayFeedback", "delayMix",  "gritEnable",    "gritWarm",
    "gritTube",    "gritCrush",      "reverbMode",    "reverbPreDelay", "reverbShimmer", "reverbDuck", "reverbGate",
    "reverbEnable", "reverbSize",    "reverbDecay",   "reverbWidth", "reverbMix",
};

// Randomize first resets the effects and then writes what it drew. The host must hear exactly
// those writes, with none added by the type menu as it follows the changes.
TEST_F (FxPageTest, RandomizeHandsTheHostOnlyTheRulesWritesAndThePageFollows)
{
    // The volume is not part of the reset but may be among the later writes.
    std::set<juce::String> effectIds (std::begin (kEffectsReset), std::end (kEffectsReset));
    effectIds.insert ("outputVolume");

    int withModulation = 0;
    // The draws are random, so several calls are made and the modulation has to come on in at
    // least one of them.
    for (int call = 0; call < 20; ++call)
    {
        SCOPED_TRACE (call);
        // A phaser before, so that the reset's chorus is a change of type for the menu.
        set ("modType", 2.0f);
        // Mode 6 shows the gate dial, so the page has to follow the reverb's shared cell as well.
        set ("reverbMode", 6.0f);
        test::HostRecorder host;
        processor->addListener (&host);
        fx().triggerRandomize();
        processor->removeListener (&host);

        const auto heard = idsHeard (host);
        // The next check takes as many entries as the reset has, so a shorter list must stop the
        // test before the iterator runs past its end.
        ASSERT_GE (heard.size(), std::size (kEffectsReset));
        const std::vector<juce::String> reset (std::begin (kEffectsReset), std::end (kEffectsReset));
        EXPECT_EQ (std::vector<juce::String> (heard.begin(), heard.begin() + (long) reset.size()), reset);
        for (const auto& id : heard)
            EXPECT_EQ (effectIds.count (id), 1u) << id;
        const bool modulation = plain ("modEnable") > 0.5f;
        withModulation += modulation ? 1 : 0;
        // The reset's rate, and the type's own when the modulation came on: nothing of the menu's.
        EXPECT_EQ (std::count (heard.begin(), heard.end(), juce::String ("modRate")), modulation ? 2 : 1);
        // Values written by the page's rules are not a hand on a control, so no gesture is
        // reported.
        EXPECT_EQ (host.gestures, 0);
        expectPageShowsTheParameters();
    }
    // Guards the rate check above: had the modulation never come on, its case of two writes would
    // have gone untested.
    EXPECT_GT (withModulation, 0);
}

// The expected result is worked out by running the same rules on a snapshot with the same random
// numbers, then compared with what the host heard.
TEST_F (FxPageTest, MutateHandsTheHostTheRulesWritesAndPullsThePage)
{
    const std::pair<const char*, float> sectionsOn[] = { { "modEnable", 1.0f },   { "modType", 1.0f },      { "delayEnable", 1.0f },
                                                         { "gritEnable", 1.0f },  { "reverbEnable", 1.0f }, { "reverbMode", 4.0f } };
    for (const auto& [id, value] : sectionsOn)
        set (id, value);

    for (int call = 0; call < 3; ++call)
    {
        SCOPED_TRACE (call);
        // The snapshot and the copied generator both have to be taken before the mutation, which
        // changes the parameters and uses up draws.
        auto expected = ParameterSnapshot::capture (processor->apvts);
        // The page draws from the shared generator; a copy of it draws the same.
        auto generator = juce::Random::getSystemRandom();
        test::HostRecorder host;
        processor->addListener (&host);
        fx().triggerMutate();
        processor->removeListener (&host);

        // The copy still stands where the shared generator stood before the page drew from it, so
        // the rules get the same numbers in the same order.
        RandomDrawSource draws (generator);
        mutateEffects (expected, draws);
        // Compares the number of writes first, so an extra or missing one shows up plainly.
        EXPECT_EQ (host.changes.size(), expected.writes().size());
        test::expectHostHeardTheWrites (*processor, host, expected);
        expectPageShowsTheParameters();
    }
}
