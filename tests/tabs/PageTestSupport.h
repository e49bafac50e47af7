#pragma once

#include "editor/EditorFixture.h"
#include "support/MouseEvents.h"
#include "tabs/FilterTab.h"
#include "tabs/OscTab.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

// Reaching and driving the controls of the editor's pages as a user and a host would.
namespace test
{
constexpr int kOscillatorsTab = 0;
constexpr int kFiltersTab = 1;
constexpr int kFxTab = 2;
constexpr int kEqTab = 3;
constexpr int kLfosTab = 4;
constexpr int kEnvelopesTab = 5;
constexpr int kSettingsTab = 6;

// A control of any page by its component ID, shown or not: the main tabs and the oscillator
// pages keep only the shown page among their children.
inline juce::Component* findOnPages (juce::TabbedComponent& tabs, const juce::String& id)
{
    for (int t = 0; t < tabs.getNumTabs(); ++t)
    {
        auto* page = tabs.getTabContentComponent (t);
        if (auto* found = page->findChildWithID (id))
            return found;
        if (auto* osc = dynamic_cast<OscTab*> (page))
            for (int p = 0; p < osc->oscPages.getNumTabs(); ++p)
                if (auto* found = osc->oscPages.getTabContentComponent (p)->findChildWithID (id))
                    return found;
    }
    return nullptr;
}

template <typename Type = juce::Component>
Type& onPages (juce::TabbedComponent& tabs, const juce::String& id)
{
    auto* found = dynamic_cast<Type*> (findOnPages (tabs, id));
    if (found == nullptr)
        throw std::runtime_error (("no control " + id).toStdString());
    return *found;
}

// A control of one page by its component ID: the output volume has a dial on three pages.
template <typename Type = juce::Component>
Type& onPage (juce::TabbedComponent& tabs, int tab, const juce::String& id)
{
    auto* found = dynamic_cast<Type*> (tabs.getTabContentComponent (tab)->findChildWithID (id));
    if (found == nullptr)
        throw std::runtime_error (("no control " + id + " on tab " + juce::String (tab)).toStdString());
    return *found;
}

template <typename Page>
Page& pageOf (juce::TabbedComponent& tabs, int tab)
{
    auto* page = dynamic_cast<Page*> (tabs.getTabContentComponent (tab));
    if (page == nullptr)
        throw std::runtime_error ("unexpected page at tab " + std::to_string (tab));
    return *page;
}

inline juce::RangedAudioParameter& parameterOf (SynthAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    if (parameter == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    return *parameter;
}

// A control's bounds in its page's coordinates, also on an oscillator page that is not shown.
inline juce::Rectangle<int> boundsInPage (juce::TabbedComponent& tabs, int tab, const juce::String& id)
{
    auto* page = tabs.getTabContentComponent (tab);
    const juce::Component* c = page->findChildWithID (id);
    if (c == nullptr)
        c = &onPages (tabs, id);
    auto bounds = c->getBounds();
    for (;;)
    {
        const juce::Component* parent = c->getParentComponent();
        // An oscillator page not shown has left its holder, but keeps the place the holder gave it.
        if (parent == nullptr)
            if (auto* osc = dynamic_cast<OscTab*> (page))
                parent = &osc->oscPages;
        if (parent == page || parent == nullptr)
            return bounds;
        bounds += parent->getPosition();
        c = parent;
    }
}

// Where a control lands on a page of the given size in the given theme.
struct Placement
{
    int theme, width, height;
    const char* id;
    juce::Rectangle<int> bounds;
};

inline void expectPlacements (juce::TabbedComponent& tabs, int tab, std::initializer_list<Placement> placements)
{
    auto& page = *tabs.getTabContentComponent (tab);
    for (const auto& p : placements)
    {
        ThemeManager::getInstance().setTheme (p.theme);
        page.setBounds (0, 0, p.width, p.height);
        page.resized();
        EXPECT_EQ (boundsInPage (tabs, tab, p.id).toString(), p.bounds.toString()) << p.id << " theme " << p.theme << " width " << p.width;
    }
}

// Moves a parameter as a host does from another thread; its controls follow once messages run.
inline void setFromHostThread (juce::RangedAudioParameter& parameter, float normalised)
{
    std::thread host ([&] { parameter.setValueNotifyingHost (normalised); });
    host.join();
}

// Everything a host hears of the parameters: value changes and gesture edges, by parameter id.
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (SynthAudioProcessor& processorToHear) : processor (processorToHear)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~ParameterRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    struct Counts
    {
        int changes = 0, gestureStarts = 0, gestureEnds = 0;
    };

    std::map<juce::String, Counts> counts() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return heard;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        heard.clear();
    }

private:
    juce::String idOf (int index) const
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        return ranged != nullptr ? ranged->getParameterID() : juce::String (index);
    }

    void parameterValueChanged (int index, float) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++heard[idOf (index)].changes;
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto& c = heard[idOf (index)];
        ++(starting ? c.gestureStarts : c.gestureEnds);
    }

    SynthAudioProcessor& processor;
    mutable std::mutex mutex;
    std::map<juce::String, Counts> heard;
};

// Presses a dial, drags it by dy pixels (up is more) and lets it go.
inline void dragDial (juce::Slider& dial, float dy)
{
    const juce::Point<float> start (10.0f, 40.0f);
    const auto down = juce::ModifierKeys::leftButtonModifier;
    dial.mouseDown (mouseAt (dial, start, start, down));
    dial.mouseDrag (mouseAt (dial, start.translated (0.0f, -dy), start, down));
    dial.mouseUp (mouseAt (dial, start.translated (0.0f, -dy), start, {}));
}

// Drags a horizontal slider from one x to another.
inline void dragAcross (juce::Slider& slider, float fromX, float toX)
{
    const juce::Point<float> start (fromX, 5.0f), end (toX, 5.0f);
    const auto down = juce::ModifierKeys::leftButtonModifier;
    slider.mouseDown (mouseAt (slider, start, start, down));
    slider.mouseDrag (mouseAt (slider, end, start, down));
    slider.mouseUp (mouseAt (slider, end, start, {}));
}

inline void doubleClick (juce::Slider& dial)
{
    const juce::Point<float> at (10.0f, 10.0f);
    dial.mouseDoubleClick (mouseAt (dial, at, at, juce::ModifierKeys::leftButtonModifier, 2));
}

// The components of the given type below parent that are shown (they and every parent up to
// parent visible), depth first.
template <typename Type>
std::vector<Type*> shownOn (juce::Component& parent)
{
    std::vector<Type*> found;
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* typed = dynamic_cast<Type*> (child))
            found.push_back (typed);
        const auto below = shownOn<Type> (*child);
        found.insert (found.end(), below.begin(), below.end());
    }
    return found;
}

// What the editor's menu panel does with a chosen row: marks the box as just used, then selects.
inline void chooseInMenu (juce::ComboBox& box, int id)
{
    CustomLookAndFeel::markComboPopupInteraction (box);
    box.setSelectedId (id, juce::sendNotificationSync);
}
} // namespace test
