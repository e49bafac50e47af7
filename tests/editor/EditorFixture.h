#pragma once

#include "editor/PluginEditor.h"
#include "processor/PresetManager.h"
#include "support/EditorDefaults.h"

#include <gtest/gtest.h>

#include <memory>

// The real editor on a real processor, as a host opens it, with ways to reach its parts by ID.
namespace test
{
class EditorTest : public ::testing::Test
{
protected:
    // Builds the processor as the given wrapper would, then opens its editor.
    void open (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
    {
        editor.reset();
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<SynthAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        editor = std::make_unique<SynthAudioProcessorEditor> (*processor);
    }

    void SetUp() override { open(); }

    void TearDown() override { editor.reset(); }

    juce::Component& canvas() { return *editor->findChildWithID ("canvas"); }

    // A part of the canvas by its component ID; fails the test when there is none.
    template <typename Type = juce::Component>
    Type& part (const juce::String& id)
    {
        auto* found = dynamic_cast<Type*> (canvas().findChildWithID (id));
        if (found == nullptr)
            throw std::runtime_error (("no part " + id).toStdString());
        return *found;
    }

    juce::TabbedComponent& tabs() { return part<juce::TabbedComponent> ("tabs"); }
    juce::String stripText() { return part<MessageStrip> ("messageStrip").getLabel().getText(); }

    // Lets queued messages (change messages, button clicks) arrive.
    static void dispatch (int milliseconds = 5) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    // Selects a tab and lets the editor hear of it.
    void selectTab (int tab)
    {
        tabs().setCurrentTabIndex (tab, true);
        dispatch();
    }

    ScopedEditorDefaults defaults;
    std::unique_ptr<SynthAudioProcessor> processor;
    std::unique_ptr<SynthAudioProcessorEditor> editor;
};

// The editor on a processor whose user presets start empty; they are removed again afterwards.
class UserBankEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        removeUserBank();
        EditorTest::SetUp();
    }

    void TearDown() override
    {
        EditorTest::TearDown();
        processor.reset();
        removeUserBank();
    }

    PresetManager& presets() { return processor->getPresetManager(); }

    juce::File userBankFile() { return presets().getUserPresetFile(); }

    static void removeUserBank()
    {
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("VantrelAudio").deleteRecursively();
    }
};

// A component put on the editor's canvas for a test, taken off again when the test ends.
struct OnCanvas
{
    OnCanvas (juce::Component& canvas, juce::Component& component, juce::Rectangle<int> bounds) : added (component)
    {
        component.setBounds (bounds);
        canvas.addAndMakeVisible (component);
    }
    ~OnCanvas()
    {
        if (auto* parent = added.getParentComponent())
            parent->removeChildComponent (&added);
    }
    OnCanvas (const OnCanvas&) = delete;
    OnCanvas& operator= (const OnCanvas&) = delete;

    juce::Component& added;
};
} // namespace test
