#pragma once

#include "editor/ThemeManager.h"

#include <juce_core/juce_core.h>

namespace test
{
// Makes a theme current for one test and puts the previous one back, since the theme is
// process-wide and later tests expect the one they started with.
class ScopedTheme
{
public:
    explicit ScopedTheme (int id) : previous (ThemeManager::getInstance().currentTheme)
    {
        ThemeManager::getInstance().setTheme (id);
    }
    ~ScopedTheme() { ThemeManager::getInstance().setTheme (previous); }

private:
    int previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedTheme)
};
} // namespace test
