// The EQ page: its band switches' words, its quiet pull from the parameters and its portrait
// panels, each headed by its band's switch.
#include "PageTestSupport.h"
#include "tabs/EQTab.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;

// The index is the panel number used in the page's "portraitPanel" properties, so the order
// matters: the high band comes before the two mids.
const char* const kSwitches[] = { "eqLowEnable", "eqHighEnable", "eqMidEnable", "eqMid2Enable" }; // panels 0 to 3
} // namespace

TEST_F (EditorTest, EqSwitchesNameTheirBandAndState)
{
    const std::pair<const char*, const char*> names[] = {
        { "eqLowEnable", "EQ Low" }, { "eqMidEnable", "EQ Mid 1" }, { "eqMid2Enable", "EQ Mid 2" }, { "eqHighEnable", "EQ High" }
    };
    for (const auto& [id, name] : names)
    {
        auto& toggle = test::onPage<juce::Button> (tabs(), test::kEqTab, id);
        // Both states are set, so whichever one the switch starts in, at least one step is a real
        // change.
        for (const bool on : { true, false })
        {
            test::parameterOf (*processor, id).setValueNotifyingHost (on ? 1.0f : 0.0f);
            EXPECT_EQ (editor->describe (toggle), juce::String (name) + (on ? ": On" : ": Off") + " - " + HelpText::lookup (id));
        }
    }
}

TEST_F (EditorTest, EqPagePullsEveryDialQuietly)
{
    auto& page = test::pageOf<EQTab> (tabs(), test::kEqTab);
    int handlerRuns = 0;
    std::vector<juce::Slider*> dials;
    for (auto* child : page.getChildren())
        if (auto* dial = dynamic_cast<juce::Slider*> (child))
        {
            dials.push_back (dial);
            // Takes the place of any handler the dial had, so a pull that notifies shows up as a
            // count.
            dial->onValueChange = [&handlerRuns] { ++handlerRuns; };
        }
    // Guards the loops below: with a dial missed by the search, they would pass without having
    // checked it.
    ASSERT_EQ (dials.size(), (size_t) EQTab::kDialCount);

    // Host changes that have not reached the dials yet.
    for (auto* dial : dials)
        test::setFromHostThread (test::parameterOf (*processor, dial->getComponentID()), 0.37f);

    // Made after the host's changes, so it records just what the pull itself writes to the
    // parameters.
    test::ParameterRecorder recorder (*processor);
    page.refreshUIFromState();
    for (auto* dial : dials)
    {
        const auto& parameter = test::parameterOf (*processor, dial->getComponentID());
        EXPECT_FLOAT_EQ ((float) dial->getValue(), parameter.convertFrom0to1 (parameter.getValue())) << dial->getComponentID();
    }
    EXPECT_EQ (handlerRuns, 0);
    EXPECT_TRUE (recorder.counts().empty());
    dispatch();
}

TEST_F (EditorTest, InPortraitEachEqPanelOpensWithItsBandsSwitch)
{
    // The view has to be chosen before the two resized() calls, which lay out the editor and then
    // the page for it.
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    editor->resized();
    auto& page = *tabs().getTabContentComponent (test::kEqTab);
    page.resized();

    for (int panel = 0; panel < 4; ++panel)
    {
        // The page publishes each panel's area as text. A missing property gives an empty
        // rectangle, which contains no point, so the assertion below fails instead of the loop
        // passing with nothing to check.
        const auto area = juce::Rectangle<int>::fromString (page.getProperties()["portraitPanel" + juce::String (panel)].toString());
        const auto first = page.findChildWithID (kSwitches[panel])->getBounds();
        ASSERT_TRUE (area.contains (first.getCentre())) << kSwitches[panel];
        // Labels and controls centred outside the panel are passed over. With a switch at x 10
        // from y 20 to 40, a control at (60, 20) or (5, 45) is fine, while one at (5, 30) would
        // come before it. The switch itself passes, since its x equals its own.
        for (auto* child : page.getChildren())
        {
            const auto b = child->getBounds();
            if (dynamic_cast<juce::Label*> (child) != nullptr || ! area.contains (b.getCentre()))
                continue;
            // No control of the panel comes before the switch, line by line.
            EXPECT_TRUE (b.getY() > first.getBottom() || b.getX() >= first.getX()) << kSwitches[panel] << " then " << child->getComponentID();
        }
    }
}
