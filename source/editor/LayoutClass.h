#pragma once

#include <juce_core/juce_core.h>

#include <utility>

// The process-wide preview view and what follows from it: the layout class (desktop, tablet,
// phone) and whether the portrait layout applies. The plug-in always shows the desktop view;
// the standalone application can start in another one (MVL_LAYOUT, MVL_SCREEN) and cycle the
// views with its preview button. Message thread only.
namespace Layout
{
enum class PreviewView : int
{
    Desktop = 0,
    Tablet = 1,
    PhoneLandscape = 2,
    PhonePortrait = 3
};

struct PreviewState
{
    PreviewView view = PreviewView::Desktop;
    int screenWidth = 0;  // 0 x 0 for the desktop view
    int screenHeight = 0;
};

// The view and screen that MVL_LAYOUT and MVL_SCREEN ask for, given their texts (empty when
// unset). A screen dimension outside 1..4096 makes the whole screen text count as malformed.
PreviewState parsePreviewEnvironment (const juce::String& layoutText, const juce::String& screenText);

// What the process starts in: the environment's choice in the standalone application, the
// desktop view anywhere else.
PreviewState initialPreviewState();

// The process's state, built by the first call of any accessor below.
PreviewState& preview();

PreviewView previewView();
// Switches the view and takes its default screen; a screen from MVL_SCREEN is not restored.
void setPreviewView (PreviewView view);
// Desktop, iPad, iPhone landscape, iPhone portrait, then Desktop again.
PreviewView nextPreviewView (PreviewView view);
const char* previewViewName (PreviewView view);
std::pair<int, int> previewScreen();
bool isPortrait();
// 0 desktop, 1 tablet, 2 phone.
int layoutClass();
} // namespace Layout
