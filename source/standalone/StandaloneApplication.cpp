// The standalone application: the framework's own standalone application, with one step before it
// opens its settings. The framework reads its settings file as the window is made, and its XML
// reader recurses once per level and steps over bytes that are not UTF-8, so a damaged file would
// crash the application at every start. The check runs here, once the framework is up, rather than
// while the program is loaded: before main the framework's own objects that its XML reader needs
// are not made yet.
#include "processor/StandaloneSettings.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
class StandaloneApplication : public juce::JUCEApplication
{
public:
    StandaloneApplication() { settings.setStorageParameters (StandaloneSettings::options()); }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // A damaged file that could not be set aside is not read at all: the application then
        // starts with its defaults and keeps nothing, rather than not start.
        const auto check = StandaloneSettings::setAsideIfUnreadable (StandaloneSettings::file());
        auto* userSettings = check == StandaloneSettings::Check::leftInPlace ? nullptr : settings.getUserSettings();

        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            userSettings, false);
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        settings.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // A modal window still open is closed first; the quit is asked again once it has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* application = juce::JUCEApplicationBase::getInstance())
                    application->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties settings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace

JUCE_CREATE_APPLICATION_DEFINE (StandaloneApplication)
