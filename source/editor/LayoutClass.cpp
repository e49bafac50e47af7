/*
 * Keeps the process's current preview view and derives the screen size, orientation and layout
 * class from it. The first call of preview builds the state, in a standalone application from the
 * text of two environment variables. setPreviewView overwrites that state in place, and
 * previewScreen, isPortrait and layoutClass read it at each call, so their answers follow a switch
 * at once.
 */
#include "editor/LayoutClass.h"

#include <juce_events/juce_events.h>

namespace Layout
{
namespace
{
// No real screen is wider or taller; anything beyond is a typing slip, not a screen to open.
constexpr juce::int64 kMaxScreenSide = 4096;

// An enum class can hold any int through a cast; values outside 1..3 become Desktop, so the
// switches below need no default case.
PreviewView known (PreviewView view)
{
    const auto v = static_cast<int> (view);
    return v >= 1 && v <= 3 ? view : PreviewView::Desktop;
}

std::pair<int, int> defaultScreen (PreviewView view)
{
    switch (known (view))
    {
        case PreviewView::Tablet:         return { 1194, 790 };
        case PreviewView::PhoneLandscape: return { 750, 381 };
        case PreviewView::PhonePortrait:  return { 402, 778 };
        case PreviewView::Desktop:        break;
    }
    return { 0, 0 };
}

// Leading blanks, an optional minus and the digits up to the first other character. Reading
// stops once the number is out of range, so no run of digits can wrap into a plausible size.
juce::int64 parseDimension (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    // The sign is kept so that "-5" yields -5 and fails the range check, rather than passing as 5.
    const bool negative = *p == '-';
    if (negative)
        ++p;

    juce::int64 value = 0;
    // The limit is tested before each digit, so the value can overshoot once: "99999" stops at
    // 9999, and 4096 followed by a 9 stops at 40969. Both are still out of range and far from
    // overflow.
    for (; *p >= '0' && *p <= '9' && value <= kMaxScreenSide; ++p)
        value = value * 10 + static_cast<juce::int64> (*p - '0');
    return negative ? -value : value;
}

// Width and height of "WxH" (either case of x); 0 x 0 unless both lie in 1..4096.
std::pair<int, int> parseScreen (const juce::String& screenText)
{
    const auto text = screenText.trim();
    // "1194x790" splits at index 4 into 1194 and 790. Without a separator the height is 0, which
    // rejects the whole text.
    const int separator = text.indexOfIgnoreCase ("x");
    const auto w = parseDimension (separator < 0 ? text : text.substring (0, separator));
    const auto h = separator < 0 ? juce::int64 { 0 } : parseDimension (text.substring (separator + 1));

    const auto inRange = [] (juce::int64 side) { return side >= 1 && side <= kMaxScreenSide; };
    if (! inRange (w) || ! inRange (h))
        return { 0, 0 };
    return { static_cast<int> (w), static_cast<int> (h) };
}
} // namespace

PreviewState parsePreviewEnvironment (const juce::String& layoutText, const juce::String& screenText)
{
    const auto layout = layoutText.trim();
    const auto [w, h] = parseScreen (screenText);

    // For "phone" the screen picks the orientation: 750x381 is landscape, while 402x778, a square
    // or a malformed screen gives portrait. With any layout text other than tablet or phone, the
    // screen text is ignored and the state stays at desktop.
    PreviewState state;
    if (layout.equalsIgnoreCase ("tablet"))
        state.view = PreviewView::Tablet;
    else if (layout.equalsIgnoreCase ("phone"))
        state.view = (w > 0 && h > 0 && h < w) ? PreviewView::PhoneLandscape : PreviewView::PhonePortrait;
    else
        return state;

    // Chosen after the view, because the fallback size depends on it.
    const auto screen = (w > 0 && h > 0) ? std::pair<int, int> { w, h } : defaultScreen (state.view);
    state.screenWidth = screen.first;
    state.screenHeight = screen.second;
    return state;
}

PreviewState initialPreviewState()
{
    if (! juce::JUCEApplicationBase::isStandaloneApp())
        return {};

    return parsePreviewEnvironment (juce::SystemStats::getEnvironmentVariable ("MVL_LAYOUT", {}),
                                    juce::SystemStats::getEnvironmentVariable ("MVL_SCREEN", {}));
}

PreviewState& preview()
{
    // The initialiser runs once, so later changes to the environment variables have no effect.
    static PreviewState state = initialPreviewState();
    return state;
}

PreviewView previewView()
{
    return preview().view;
}

void setPreviewView (PreviewView view)
{
    auto& state = preview();
    state.view = view;
    // Both sides are replaced together, and Desktop sets them to 0 x 0.
    std::tie (state.screenWidth, state.screenHeight) = defaultScreen (view);
}

PreviewView nextPreviewView (PreviewView view)
{
    const auto v = static_cast<int> (view);
    return v < 3 ? static_cast<PreviewView> (v + 1) : PreviewView::Desktop;
}

const char* previewViewName (PreviewView view)
{
    switch (known (view))
    {
        case PreviewView::Tablet:         return "iPad";
        case PreviewView::PhoneLandscape: return "iPhone landscape";
        case PreviewView::PhonePortrait:  return "iPhone portrait";
        case PreviewView::Desktop:        break;
    }
    return "Desktop";
}

std::pair<int, int> previewScreen()
{
    const auto& state = preview();
    return { state.screenWidth, state.screenHeight };
}

bool isPortrait()
{
    return previewView() == PreviewView::PhonePortrait;
}

int layoutClass()
{
    // Both phone orientations share class 2; isPortrait tells them apart.
    switch (known (previewView()))
    {
        case PreviewView::Tablet:         return 1;
        case PreviewView::PhoneLandscape:
        case PreviewView::PhonePortrait:  return 2;
        case PreviewView::Desktop:        break;
    }
    return 0;
}
} // namespace Layout
