// Every help line a control can show reads whole on the desktop's message strip: each control of
// each page and of the preset bar, at values across its whole range and with each short menu of
// its page at each of its items, since some texts depend on another control (a rate in Hz or in
// beats, a position named or numbered).
#include "PageTestSupport.h"
#include "support/DesktopWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// A menu this long is a list of targets or presets, which no other control's text follows.
constexpr int kLongestContextMenu = 16;
constexpr int kValuesPerDial = 33;

class HelpLinesInWindowTest : public test::EditorTest
{
protected:
    void SetUp() override
    {
        if (! test::hasDisplay())
            GTEST_SKIP() << "needs a display";
        EditorTest::SetUp();
        open (juce::AudioProcessor::wrapperType_Standalone);
        window = std::make_unique<test::DesktopWindow> (*editor);
    }

    void TearDown() override
    {
        window.reset();
        EditorTest::TearDown();
    }

    // A control's texts need the mouse on it: a dial only reports while it is hovered.
    void hover (juce::Component& control)
    {
        const auto inEditor = editor->getLocalPoint (&control, control.getLocalBounds().getCentre());
        juce::Desktop::setMousePosition (editor->localPointToGlobal (inEditor));
        window->move (inEditor);
    }

    void note (juce::Component& control)
    {
        if (const auto text = editor->describe (control); text.isNotEmpty())
            lines[text] = control.getComponentID();
    }

    // Every text the control can show at the values it can take.
    void noteEveryValue (juce::Component& control)
    {
        hover (control);
        if (auto* dial = dynamic_cast<juce::Slider*> (&control))
        {
            for (int i = 0; i < kValuesPerDial; ++i)
            {
                dial->setValue (dial->proportionOfLengthToValue ((double) i / (kValuesPerDial - 1)), juce::dontSendNotification);
                note (*dial);
            }
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
        {
            for (int i = 0; i < box->getNumItems(); ++i)
            {
                box->setSelectedItemIndex (i, juce::dontSendNotification);
                note (*box);
            }
        }
        else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&control))
        {
            for (const bool on : { false, true })
            {
                toggle->setToggleState (on, juce::dontSendNotification);
                note (*toggle);
            }
        }
        else
        {
            note (control);
        }
    }

    void noteEveryControl (juce::Component& parent)
    {
        for (auto* control : test::shownOn<juce::Component> (parent))
            noteEveryValue (*control);
    }

    // The page's controls, with each short menu of the page at each of its items in turn.
    void notePage (juce::Component& page)
    {
        noteEveryControl (page);
        for (auto* menu : test::shownOn<juce::ComboBox> (page))
        {
            const auto id = menu->getComponentID();
            if (menu->getNumItems() > kLongestContextMenu || id == "oscPage" || id == "theme")
                continue;
            for (int i = 0; i < menu->getNumItems(); ++i)
            {
                menu->setSelectedItemIndex (i, juce::sendNotificationSync);
                for (auto* dial : test::shownOn<juce::Slider> (page))
                    noteEveryValue (*dial);
            }
        }
    }

    std::unique_ptr<test::DesktopWindow> window;
    std::map<juce::String, juce::String> lines; // each text and the control that showed it
};
} // namespace

TEST_F (HelpLinesInWindowTest, EveryHelpLineOfEveryControlReadsWholeOnTheDesktopStrip)
{
    for (int tab = 0; tab < tabs().getNumTabs(); ++tab)
    {
        selectTab (tab);
        auto& page = *tabs().getTabContentComponent (tab);
        if (auto* osc = dynamic_cast<OscTab*> (&page))
        {
            auto& pages = test::onPages<juce::ComboBox> (tabs(), "oscPage");
            for (int inner = 1; inner <= osc->oscPages.getNumTabs(); ++inner)
            {
                test::chooseInMenu (pages, inner);
                notePage (page);
            }
        }
        else
        {
            notePage (page);
        }
    }
    for (const auto* id : { "presetSelector", "randomizeButton", "mutateButton", "saveButton" })
        noteEveryValue (part (id));

    const auto& strip = part<MessageStrip> ("messageStrip");
    ASSERT_EQ (strip.getWidth(), 870);
    ASSERT_GT (lines.size(), 500u);
    for (const auto& [text, id] : lines)
        EXPECT_EQ (strip.laidOutText (text), text.trim()) << id;
}
