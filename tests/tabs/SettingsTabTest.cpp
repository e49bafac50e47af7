// The Settings page: the voice limit and tempo dials, which follow processor members rather than
// parameters; the theme menu; Panic; the keyboard switch; its places, plain, metal and portrait.
#include "PageTestSupport.h"
#include "support/ProcessorFixture.h"
#include "tabs/SettingsTab.h"

#include <gtest/gtest.h>

namespace
{
// Every test starts with an editor opened as the standalone app, because the tempo dial and the
// keyboard switch exist on the page only there. The plug-in case reopens the editor itself.
class SettingsPageTest : public test::EditorTest
{
protected:
    void SetUp() override { open (juce::AudioProcessor::wrapperType_Standalone); }

    // Looks a control up by component id on the Settings page. The default type is enough for
    // bounds; name the real type to read a value, text or toggle state.
    template <typename Type = juce::Component>
    Type& control (const juce::String& id)
    {
        return test::onPage<Type> (tabs(), test::kSettingsTab, id);
    }

    // Builds the full line the editor shows for a control: the message, a dash, then the help text
    // stored under the key. Tests compare whole lines, so a wrong help key fails as well.
    static juce::String withHelp (const juce::String& message, const char* key) { return message + " - " + HelpText::lookup (key); }
};
} // namespace

TEST_F (SettingsPageTest, HoveringVoicesOrTempoReadsTheMembersAndWritesNothing)
{
    // As a restored state leaves them, before the page's timer has moved the dials.
    processor->voiceLimit = 4;
    processor->standaloneTempo = 123.4;
    auto& voices = control<juce::Slider> ("voiceLimit");
    auto& tempo = control<juce::Slider> ("standaloneTempo");
    // The dial must still stand at its old 16 here. Only then does "Voices: 4" below prove that
    // the text is read from the member and not from the dial.
    ASSERT_EQ (voices.getValue(), 16.0);

    EXPECT_EQ (editor->describe (voices), withHelp ("Voices: 4", "action.voices"));
    // The text rounds 123.4 to 123, but the member has to keep its fraction.
    EXPECT_EQ (editor->describe (tempo), withHelp ("Tempo: 123 BPM", "action.tempo"));
    EXPECT_EQ (processor->voiceLimit.load(), 4);
    EXPECT_EQ (processor->standaloneTempo.load(), 123.4);

    // Long enough for the page's timer to bring the dials up to date. The tempo dial lands on 123,
    // and the member must still read 123.4: a dial moved by the timer that wrote back would round
    // a restored tempo. Nor may such a move announce itself in the strip, as a user's drag would.
    dispatch (150);
    EXPECT_EQ (voices.getValue(), 4.0);
    EXPECT_EQ (tempo.getValue(), 123.0);
    EXPECT_EQ (processor->standaloneTempo.load(), 123.4);
    EXPECT_FALSE (stripText().contains ("Voices")) << stripText();
    EXPECT_FALSE (stripText().contains ("Tempo")) << stripText();
}

TEST_F (SettingsPageTest, DraggingAndDoubleClickingVoicesOrTempoWriteWithinTheirRanges)
{
    struct Case
    {
        const char* id;
        double lowest, highest, doubleClick;
        // The two members differ in type, so each row reads its own through a function that
        // returns double.
        std::function<double()> member;
    };
    const Case cases[] = {
        { "voiceLimit", 1.0, 16.0, 16.0, [this] { return (double) processor->voiceLimit.load(); } },
        { "standaloneTempo", 20.0, 300.0, 120.0, [this] { return processor->standaloneTempo.load(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& dial = control<juce::Slider> (c.id);
        // Far more travel than the dial has, so the value must stop at the lower end. The drag of
        // 4000 below does the same at the top.
        test::dragDial (dial, -2000.0f);
        EXPECT_EQ (c.member(), c.lowest);
        test::dragDial (dial, 60.0f);
        EXPECT_GT (c.member(), c.lowest);
        EXPECT_EQ (c.member(), dial.getValue());
        test::dragDial (dial, 4000.0f);
        EXPECT_EQ (c.member(), c.highest);
        // Moves the dial off its maximum first. For voices the double-click value is 16, which is
        // also the maximum, so without this step a double click that did nothing would pass.
        test::dragDial (dial, -60.0f);
        test::doubleClick (dial);
        EXPECT_EQ (c.member(), c.doubleClick);
    }
}

TEST_F (SettingsPageTest, ChoosingAThemeRethemesSavesAndShowsItInEveryEditor)
{
    // Choosing a theme writes to the real settings file, so its contents, or the fact that there
    // was none, are kept here and put back at the end.
    const auto settingsFile = ThemeManager::getStorageOptions().getDefaultFile();
    const bool hadFile = settingsFile.existsAsFile();
    const auto before = settingsFile.loadFileAsString();

    // Another instance's editor, open since before the change.
    SynthAudioProcessor otherProcessor;
    SynthAudioProcessorEditor otherEditor (otherProcessor);
    auto& otherMenu = test::onPage<juce::ComboBox> (
        *dynamic_cast<juce::TabbedComponent*> (otherEditor.findChildWithID ("canvas")->findChildWithID ("tabs")), test::kSettingsTab, "theme");
    // The other editor's menu must show a different name beforehand, or finding "Light" there
    // later would prove nothing.
    ASSERT_EQ (otherMenu.getText(), "Vizod Uzaze");

    test::chooseInMenu (control<PanelComboBox> ("theme"), ThemeManager::light);
    EXPECT_EQ (ThemeManager::getInstance().currentTheme, ThemeManager::light);
    // A newly made PropertiesFile loads from disk, so this checks what was saved and not a value
    // held in memory.
    EXPECT_EQ (juce::PropertiesFile (ThemeManager::getStorageOptions()).getIntValue ("theme"), ThemeManager::light);
    EXPECT_EQ (stripText(), withHelp ("Theme: Light", "action.theme"));
    EXPECT_EQ (otherMenu.getText(), "Light");

    // Must be reached once the theme has changed. The checks since then are EXPECTs for that
    // reason: a failing ASSERT would leave the test early and keep the changed file.
    if (hadFile)
        settingsFile.replaceWithText (before);
    else
        settingsFile.deleteFile();
}

TEST_F (SettingsPageTest, PanicStopsTheBasslineAndEveryVoiceAndSaysSoWhereverTheMouseIs)
{
    test::prepare (*processor);
    processor->basslineEnabled = true;
    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    test::renderBlock (*processor, test::kBlockSize, notes);
    // Without a sounding voice here, the zero at the end would hold even if Panic did nothing.
    ASSERT_GT (test::countActiveVoices (*processor), 0);

    test::click (control<juce::Button> ("panic"));
    EXPECT_FALSE (processor->basslineEnabled.load());
    EXPECT_EQ (stripText(), withHelp ("Panic: notes and effect tails cleared.", "action.panic"));
    // The bassline flag is already off when the click returns, but the voices are counted only
    // after one more block, rendered without any notes.
    test::renderBlock (*processor, test::kBlockSize);
    EXPECT_EQ (test::countActiveVoices (*processor), 0);
}

TEST_F (SettingsPageTest, TheKeyboardSwitchHidesTheKeyboardAndShrinksTheWindow)
{
    auto& keyboard = control<juce::Button> ("keyboard");
    ASSERT_TRUE (keyboard.getToggleState());
    editor->setSize (1200, 820);
    // The window is scaled by the tighter of its two sides: 1200 / 897 is about 1.338 and 820 /
    // 620 about 1.323, so 1.323 counts. The keyboard's 100 design pixels become 132, and the
    // height must fall from 820 to 688.
    const auto scale = std::min (1200.0 / 897.0, 820.0 / 620.0);

    test::click (keyboard);
    EXPECT_FALSE (keyboard.getToggleState());
    EXPECT_EQ (editor->getHeight(), 820 - juce::roundToInt (100.0 * scale));
    EXPECT_EQ (stripText(), withHelp ("Keyboard: Off", "action.keyboard"));
}

TEST_F (SettingsPageTest, PlacesItsOwnCellsAndInfoBlockPlainAndInMetal)
{
    // Each row gives theme, page size, component id and expected bounds. In metal the labels under
    // the cells drop by 3, as from 70 to 73. The keyboard's label does too, 361 to 364, although
    // it stands in the bottom row, where TabCells lowers a toggle's label by 8. The info block
    // moves down by 5, from 304 to 309, and the volume dial grows from 58 to 73 around its centre.
    test::expectPlacements (tabs(), test::kSettingsTab, {
        { ThemeManager::dark, 897, 434, "theme", { 21, 29, 97, 24 } },
        { ThemeManager::dark, 897, 434, "themeLabel", { 21, 70, 97, 19 } },
        { ThemeManager::dark, 897, 434, "panic", { 215, 223, 77, 24 } },
        { ThemeManager::dark, 897, 434, "panicLabel", { 205, 264, 97, 19 } },
        { ThemeManager::dark, 897, 434, "outputVolume", { 419, 206, 58, 58 } },
        { ThemeManager::dark, 897, 434, "outputVolumeLabel", { 419, 266, 58, 19 } },
        { ThemeManager::dark, 897, 434, "websiteLabel", { 547, 304, 69, 18 } },
        { ThemeManager::dark, 897, 434, "manualLabel", { 547, 322, 69, 18 } },
        { ThemeManager::dark, 897, 434, "versionLabel", { 547, 340, 69, 18 } },
        { ThemeManager::dark, 897, 434, "version", { 616, 340, 263, 18 } },
        { ThemeManager::dark, 897, 434, "arpRhythm", { 612, 126, 72, 24 } },
        { ThemeManager::dark, 897, 434, "arpRhythmLabel", { 612, 167, 72, 19 } },
        { ThemeManager::dark, 897, 434, "keyboard", { 48, 320, 23, 23 } },
        { ThemeManager::dark, 897, 434, "keyboardLabel", { 11, 361, 97, 19 } },
        { ThemeManager::dark, 897, 434, "standaloneTempo", { 321, 303, 58, 58 } },
        { ThemeManager::redMetal, 897, 434, "themeLabel", { 21, 73, 97, 19 } },
        { ThemeManager::redMetal, 897, 434, "panicLabel", { 205, 267, 97, 19 } },
        { ThemeManager::redMetal, 897, 434, "arpRhythmLabel", { 612, 170, 72, 19 } },
        { ThemeManager::redMetal, 897, 434, "keyboardLabel", { 11, 364, 97, 19 } },
        { ThemeManager::redMetal, 897, 434, "keyboard", { 48, 320, 23, 23 } },
        { ThemeManager::redMetal, 897, 434, "outputVolume", { 412, 199, 73, 73 } },
        { ThemeManager::redMetal, 897, 434, "outputVolumeLabel", { 419, 269, 58, 19 } },
        { ThemeManager::redMetal, 897, 434, "websiteLabel", { 547, 309, 69, 18 } },
    });

    for (const int theme : { ThemeManager::dark, ThemeManager::redMetal })
    {
        ThemeManager::getInstance().setTheme (theme);
        // The metal look has a fixed link colour of its own; the other theme takes its accent.
        const auto linkColour = theme == ThemeManager::redMetal ? juce::Colour (0xfff2ab52) : ThemeManager::getInstance().activeTheme.accent;
        for (const int row : { 0, 1 })
        {
            auto& link = control<juce::HyperlinkButton> (row == 0 ? "website" : "manual");
            EXPECT_EQ (link.findColour (juce::HyperlinkButton::textColourId), linkColour) << theme;
            // The links start where the 69 pixel labels end, 547 + 69 = 616, with rows 18 apart.
            // The manual's link is therefore at 322 in dark and 327 in metal.
            EXPECT_EQ (link.getPosition(), juce::Point<int> (616, (theme == ThemeManager::redMetal ? 309 : 304) + 18 * row)) << theme;
            // Fitted to its words, well inside the block.
            EXPECT_LT (link.getWidth(), 263);
            EXPECT_GT (link.getWidth(), 20);
        }
    }
}

TEST_F (SettingsPageTest, TheLinksOpenTheVendorsOwnPagesOverHttps)
{
    const std::pair<const char*, const char*> links[] = { { "website", SettingsTab::kWebsiteUrl }, { "manual", SettingsTab::kManualUrl } };
    for (const auto& [id, address] : links)
    {
        // The address is read without its query parameters. It is held against the tab's constant
        // and also against a prefix written out here, so editing the constant to another host or
        // to plain http still fails.
        const auto url = control<juce::HyperlinkButton> (id).getURL().toString (false);
        EXPECT_EQ (url, address);
        EXPECT_TRUE (url.startsWith ("https://www.vantrelaudio.com/")) << url;
    }
    EXPECT_EQ (control<juce::Button> ("website").getButtonText(), "Morvala");
    EXPECT_EQ (control<juce::Button> ("manual").getButtonText(), "Read the manual");
}

TEST_F (SettingsPageTest, InPortraitTheInfoBlockStandsInTheLowerRightPanel)
{
    // The preview view is shared by all editors, not kept per test, so it is set back to Desktop
    // below.
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    editor->resized();
    auto& page = *tabs().getTabContentComponent (test::kSettingsTab);
    page.resized();

    // The page leaves its panel's bounds as text in its own properties. The expected places are
    // worked out from them, so they follow the panel if the portrait grid changes.
    const auto panel = juce::Rectangle<int>::fromString (page.getProperties()["portraitPanel3"].toString());
    ASSERT_FALSE (panel.isEmpty());
    // An inset of 8 on both sides. Website and manual stack label over link, 22 apart, at full
    // width. The version shares one row: the label takes 72, and the value starts at x + 72, which
    // is the panel's left edge + 80, and gets the rest.
    const int x = panel.getX() + 8, width = panel.getWidth() - 16, y = panel.getY();
    const std::pair<const char*, juce::Rectangle<int>> places[] = {
        { "websiteLabel", { x, y + 16, width, 22 } },        { "website", { x, y + 38, width, 22 } },
        { "manualLabel", { x, y + 68, width, 22 } },         { "manual", { x, y + 90, width, 22 } },
        { "versionLabel", { x, y + 124, 72, 22 } },          { "version", { panel.getX() + 80, y + 124, width - 72, 22 } },
    };
    for (const auto& [id, bounds] : places)
        EXPECT_EQ (control (id).getBounds(), bounds) << id;
    EXPECT_EQ (control<juce::Label> ("websiteLabel").getText(), "Website:");
    EXPECT_EQ (control<juce::Label> ("versionLabel").getText(), "Version:");

    // Also checks the way back: the portrait captions end in a colon, and the desktop ones must
    // return without it.
    Layout::setPreviewView (Layout::PreviewView::Desktop);
    editor->resized();
    page.resized();
    EXPECT_EQ (control<juce::Label> ("manualLabel").getText(), "Manual");
}

TEST_F (SettingsPageTest, ThePlugInsPageLeavesTheTempoAndKeyboardCellsEmpty)
{
    open();
    auto& page = *tabs().getTabContentComponent (test::kSettingsTab);
    // findChildWithID also finds invisible children, so null means the controls were never added
    // to this page, not merely hidden.
    EXPECT_EQ (page.findChildWithID ("standaloneTempo"), nullptr);
    EXPECT_EQ (page.findChildWithID ("keyboard"), nullptr);
    EXPECT_FALSE (test::pageOf<SettingsTab> (tabs(), test::kSettingsTab).showsStandaloneControls());
}
