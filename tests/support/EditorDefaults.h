#pragma once

#include "editor/LayoutClass.h"
#include "editor/ThemeManager.h"

#include <juce_events/juce_events.h>

namespace test
{
// Puts the process-wide theme and preview view back to what every other test expects (theme 3,
// the desktop view) when a test that changes them ends, whether it passes or not.
struct ScopedEditorDefaults
{
    ScopedEditorDefaults() = default;
    ScopedEditorDefaults (const ScopedEditorDefaults&) = delete;
    ScopedEditorDefaults& operator= (const ScopedEditorDefaults&) = delete;

    ~ScopedEditorDefaults()
    {
        ThemeManager::getInstance().setTheme (ThemeManager::redMetal);
        Layout::setPreviewView (Layout::PreviewView::Desktop);
    }
};

// Makes the process pass for the standalone application while it lives: the framework's
// application factory is set (to one that is never called), as only the standalone build sets it.
struct ScopedStandaloneApplication
{
    ScopedStandaloneApplication() : previous (juce::JUCEApplicationBase::createInstance)
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }
    ~ScopedStandaloneApplication() { juce::JUCEApplicationBase::createInstance = previous; }
    ScopedStandaloneApplication (const ScopedStandaloneApplication&) = delete;
    ScopedStandaloneApplication& operator= (const ScopedStandaloneApplication&) = delete;

    juce::JUCEApplicationBase::CreateInstanceFunction previous;
};
} // namespace test
