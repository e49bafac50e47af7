/*
 * Tests the two-way binding between a combo box and a choice parameter, where an item is matched
 * by its id and not by its place in the menu. The fixture owns a real processor, a box filled in
 * shuffled order and a listener that stands in for the host. Tests drive one side, through the
 * box's selection or the parameter's value, then check the other side and the counters, which
 * reveal any echo or extra gesture.
 */
#include "editor/ChoiceIdAttachment.h"

#include "editor/PanelComboBox.h"
#include "processor/PluginProcessor.h"
#include "support/MessageThreadQuery.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace
{
// Counts what reaches the host from a parameter: value changes and gesture begins and ends.
struct HostView : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++valueChanges; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? gestureBegins : gestureEnds); }

    int valueChanges = 0, gestureBegins = 0, gestureEnds = 0;
};

// The filter routing menu listed in another order than the parameter's choices.
class ChoiceIdAttachmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        routing = processor.apvts.getParameter ("filterRouting");
        ASSERT_NE (routing, nullptr);
        fillBox ({ 3, 1, 5, 2, 4 });
        box.onChange = [this] { ++boxChanges; };
    }

    void TearDown() override
    {
        // The attachment goes first, while the box and the parameter it binds still exist. The
        // listener must also come off here, because host is destroyed before the processor that
        // owns the parameter.
        attachment.reset();
        routing->removeListener (&host);
    }

    void fillBox (std::initializer_list<int> ids)
    {
        box.clear (juce::dontSendNotification);
        // Ids are one above the choice index, since a combo box keeps id 0 for no selection: id 3
        // shows the text of choice 2.
        for (const int id : ids)
            box.addItem (routing->getAllValueStrings()[id - 1], id);
    }

    // Binds the box, then starts counting what the host sees.
    void attach (const juce::String& parameterId = "filterRouting")
    {
        attachment = std::make_unique<ChoiceIdAttachment> (processor.apvts, parameterId, box);
        // The host listens to the routing parameter whichever id was bound, so a test with an
        // unknown id can still see stray writes.
        routing->addListener (&host);
    }

    // Parameters take normalised values, so the index is converted first; routingIndex converts
    // back and rounds off any float error.
    void hostSetsIndex (int index) { routing->setValueNotifyingHost (routing->convertTo0to1 ((float) index)); }
    int routingIndex() const { return juce::roundToInt (routing->convertFrom0to1 (routing->getValue())); }

    SynthAudioProcessor processor;
    juce::RangedAudioParameter* routing = nullptr;
    PanelComboBox box;
    std::unique_ptr<ChoiceIdAttachment> attachment;
    HostView host;
    int boxChanges = 0;
};

// A host that automates the parameter on its audio thread.
using ThreadedChoiceIdAttachment = ChoiceIdAttachmentTest;
} // namespace

TEST_F (ChoiceIdAttachmentTest, TheBoxShowsTheCurrentChoiceAtOnce)
{
    attach();
    EXPECT_EQ (box.getSelectedId(), 1);
    attachment.reset();

    hostSetsIndex (2);
    // The listener from the first attach is still registered and has counted the change above.
    // Clearing it here means the zero below proves that binding writes nothing to the parameter.
    host = {};
    attach();
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (box.getText(), routing->getAllValueStrings()[2]);
    EXPECT_EQ (host.valueChanges, 0);
}

TEST_F (ChoiceIdAttachmentTest, ChoosingAnItemSetsItsChoiceInOneGesture)
{
    attach();
    box.setSelectedId (5, juce::sendNotificationSync); // the third item in the menu
    EXPECT_EQ (routingIndex(), 4);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);
    EXPECT_EQ (host.valueChanges, 1);

    box.setSelectedId (0, juce::sendNotificationSync); // nothing selected never reaches the parameter
    EXPECT_EQ (routingIndex(), 4);
    EXPECT_EQ (host.gestureBegins, 1);
}

TEST_F (ChoiceIdAttachmentTest, AHostChangeSelectsAtOnceAndIsNotWrittenBack)
{
    attach();
    // Cleared after binding, so that only the selection caused by the host's change is counted.
    boxChanges = 0;
    hostSetsIndex (2);

    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (boxChanges, 1);
    EXPECT_EQ (host.valueChanges, 1); // the host's own change only
    EXPECT_EQ (host.gestureBegins, 0);
    EXPECT_EQ (routingIndex(), 2);
}

TEST_F (ChoiceIdAttachmentTest, AChoiceMissingFromTheMenuLeavesNothingSelected)
{
    fillBox ({ 3, 1, 5, 2 });
    attach();
    // Index 3 needs id 4, which this menu lacks. The box must go blank without pushing that blank
    // back into the parameter.
    hostSetsIndex (3);

    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (routingIndex(), 3);
    EXPECT_EQ (host.valueChanges, 1);
    EXPECT_EQ (host.gestureBegins, 0);
}

TEST_F (ChoiceIdAttachmentTest, AnIdThatNamesNoParameterBindsNothing)
{
    box.setSelectedId (2, juce::dontSendNotification);
    attach ("noSuchParameter");
    EXPECT_EQ (box.getSelectedId(), 2);

    box.setSelectedId (5, juce::sendNotificationSync);
    // A bound box would move to id 4 here, so keeping 5 shows that nothing is listening.
    hostSetsIndex (3);
    EXPECT_EQ (box.getSelectedId(), 5);
    EXPECT_EQ (routingIndex(), 3);
    EXPECT_EQ (host.gestureBegins, 0);
}

TEST_F (ChoiceIdAttachmentTest, AfterItsAttachmentGoesTheBoxIsFreeAgain)
{
    attach();
    attachment.reset();

    box.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (routingIndex(), 0);
    EXPECT_EQ (host.gestureBegins, 0);

    hostSetsIndex (1);
    EXPECT_EQ (box.getSelectedId(), 5);
}

TEST_F (ThreadedChoiceIdAttachment, AChangeOnAnotherThreadTakesNoLockAndSelectsOnTheMessageThreadSoonAfter)
{
    attach();
    boxChanges = 0;
    // The call reports whether the change finished while the query was held, so a wait for the
    // message thread shows up as a failed expectation.
    const auto change = test::callWhileMessageThreadQueryIsHeld ([this] { hostSetsIndex (2); });
    EXPECT_TRUE (change.finishedDuringHold) << "the host's thread waited for the message manager";
    EXPECT_EQ (change.allocations, 0);
    EXPECT_EQ (box.getSelectedId(), 1) << "the box is left to the message thread";

    // The selection is delivered by the message loop, which does not run by itself in a test; 150
    // milliseconds of dispatching lets it arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (boxChanges, 1);
    EXPECT_EQ (host.valueChanges, 1); // the host's own change only
    EXPECT_EQ (host.gestureBegins, 0);
    EXPECT_EQ (routingIndex(), 2);
}
