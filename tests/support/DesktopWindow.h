#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

namespace test
{
// True when there is a display to open windows on. The unit tests run without one; the tests that
// need a real window carry "InWindow" in their names and also run under a virtual display.
inline bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

// Without a window manager the framework sets some window properties to atoms the display does not
// have; the standalone application ignores the display's complaints, but a plain process would be
// ended by Xlib's default handler. The tests ignore them as the application does.
inline void ignoreDisplayErrors()
{
    static const bool installed = []
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY);
        auto* setHandler = xlib != nullptr ? reinterpret_cast<SetHandler> (dlsym (xlib, "XSetErrorHandler")) : nullptr;
        if (setHandler != nullptr)
            setHandler ([] (void*, void*) { return 0; });
        return setHandler != nullptr;
    }();
    juce::ignoreUnused (installed);
}

// Opens a component as a window of its own and sends it mouse and key events through its peer, so
// they take the framework's whole route: hit-testing, mouse listeners, keyboard focus and the walk
// of a key press up from the focused component. The window closes when this goes.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& windowContent) : content (windowContent)
    {
        ignoreDisplayErrors();
        content.setVisible (true);
        content.addToDesktop (0);
        peer = content.getPeer();
        waitForEvents();
    }

    ~DesktopWindow()
    {
        juce::ModifierKeys::currentModifiers = {};
        content.removeFromDesktop();
    }

    DesktopWindow (const DesktopWindow&) = delete;
    DesktopWindow& operator= (const DesktopWindow&) = delete;

    // Positions are in the content's coordinates.
    void move (juce::Point<int> position) { send (position, {}); }

    void press (juce::Point<int> position) { send (position, juce::ModifierKeys::leftButtonModifier); }

    void release (juce::Point<int> position) { send (position, {}); }

    void click (juce::Point<int> position)
    {
        move (position);
        press (position);
        release (position);
        // A button's click is delivered through the message queue.
        waitForEvents();
    }

    bool key (const juce::KeyPress& key)
    {
        const bool used = peer->handleKeyPress (key);
        waitForEvents();
        return used;
    }

    static void waitForEvents (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

private:
    void send (juce::Point<int> position, juce::ModifierKeys buttons)
    {
        // Far apart in time, so two clicks never count as a double click.
        eventTime += 1000;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(),
                                juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, eventTime);
    }

    juce::Component& content;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};
} // namespace test
