#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace test
{
// The first component of the given type below parent, depth first, that matches; null when none does.
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent, const std::function<bool (ComponentType&)>& matches = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child))
            if (! matches || matches (*typed))
                return typed;

        if (auto* found = findChild<ComponentType> (*child, matches))
            return found;
    }
    return nullptr;
}

// The text button below parent that shows the given caption; fails the test when there is none.
inline juce::TextButton& buttonWithText (juce::Component& parent, const juce::String& caption)
{
    auto* button = findChild<juce::TextButton> (parent, [&] (juce::TextButton& b) { return b.getButtonText() == caption; });
    if (button == nullptr)
        throw std::runtime_error (("no button " + caption).toStdString());
    return *button;
}
} // namespace test
