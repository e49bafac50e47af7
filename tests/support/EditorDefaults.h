#pragma once

#include "editor/LayoutClass.h"
#include "editor/ThemeManager.h"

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
} // namespace test
