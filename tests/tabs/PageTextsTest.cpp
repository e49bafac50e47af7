// Every name on the pages reads whole: each item of each menu in its closed box, in every theme
// and layout, and, in portrait, every caption clear of the dials and every control on its page.
#include "PageTestSupport.h"
#include "editor/CustomLookAndFeel.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using test::EditorTest;

// The first test runs all four views; the portrait test sets only the last.
const Layout::PreviewView kViews[] = { Layout::PreviewView::Desktop, Layout::PreviewView::Tablet,
                                       Layout::PreviewView::PhoneLandscape, Layout::PreviewView::PhonePortrait };

// Takes an area in c's own coordinates. Texts, dials and controls sit at different depths, so they
// can be compared only once all are in the page's coordinates.
juce::Rectangle<float> inPage (juce::Component& page, const juce::Component& c, juce::Rectangle<float> area)
{
    return page.getLocalArea (&c, area);
}

// The box of the label's text as a flat theme draws it: in the label's border, narrowed to fit.
juce::Rectangle<float> textBounds (const juce::Label& label)
{
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
    juce::GlyphArrangement text;
    // One line at most, squeezed no further than the label's own minimum scale.
    text.addFittedText (label.getFont(), label.getText(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                        label.getJustificationType(), 1, label.getMinimumHorizontalScale());
    // From the first glyph, -1 for all of them, with white space included.
    return text.getBoundingBox (0, -1, true);
}

// Walks the pages for both tests. The check receives the whole tab page, so on the oscillator tab
// the controls outside the inner pages are checked again for each inner page.
class PageTexts : public EditorTest
{
protected:
    // Runs check on every page as it is shown, every oscillator page of the first one included.
    template <typename Check>
    void onEveryPage (Check&& check)
    {
        for (int tab = 0; tab < tabs().getNumTabs(); ++tab)
        {
            selectTab (tab);
            auto& page = *tabs().getTabContentComponent (tab);
            auto* osc = dynamic_cast<OscTab*> (&page);
            // A tab without oscillator pages makes one pass, with inner at 0 and no menu touched.
            for (int inner = 0; inner < (osc != nullptr ? osc->oscPages.getNumTabs() : 1); ++inner)
            {
                if (osc != nullptr)
                    test::chooseInMenu (test::onPages<juce::ComboBox> (tabs(), "oscPage"), inner + 1);
                SCOPED_TRACE ("tab " + std::to_string (tab) + ", page " + std::to_string (inner));
                check (page);
            }
        }
    }
};
} // namespace

TEST_F (PageTexts, EveryItemOfEveryMenuShowsWholeInEveryThemeAndLayout)
{
    // Counts the items looked at, so that the test cannot pass by finding no menus.
    int checkedItems = 0;
    for (const auto view : kViews)
        for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
        {
            SCOPED_TRACE (juce::String (Layout::previewViewName (view)) + ", theme " + juce::String (theme));
            // View and theme are set before open(), so the editor is built under them.
            Layout::setPreviewView (view);
            ThemeManager::getInstance().setTheme (theme);
            open();
            onEveryPage ([&] (juce::Component& page)
            {
                for (auto* box : test::shownOn<juce::ComboBox> (page))
                {
                    // A failed assertion leaves only this lambda, so the remaining pages are still
                    // checked.
                    ASSERT_NE (dynamic_cast<CustomLookAndFeel*> (&box->getLookAndFeel()), nullptr) << box->getComponentID();
                    auto* label = dynamic_cast<juce::Label*> (box->getChildComponent (0));
                    ASSERT_NE (label, nullptr);
                    // Starts empty for each box: different menus may share a text, items of one
                    // menu may not.
                    std::set<juce::String> shown;
                    for (int i = 0; i < box->getNumItems(); ++i)
                    {
                        const auto item = box->getItemText (i);
                        const auto text = CustomLookAndFeel::layOutComboText (*box, *label, item);
                        EXPECT_FALSE (text.fit.ellipsis) << box->getComponentID() << ": " << item;
                        // Measured in the font after fitting, since the text may have been
                        // narrowed. The 0.01 allows for float rounding.
                        EXPECT_LE (TextFit::fittedFont (label->getFont(), text.fit).getStringWidthFloat (text.shown),
                                   (float) text.area.getWidth() + 0.01f)
                            << box->getComponentID() << ": " << item;
                        // The text shown can be a shortened form, so two items that differ in the
                        // list could end up alike in the closed box; insert then reports false.
                        EXPECT_TRUE (shown.insert (text.shown).second) << box->getComponentID() << ": " << item << " reads as another item";
                        ++checkedItems;
                    }
                }
            });
        }
    // Four views by three themes make 12 passes, so this asks for more than 83 items a pass on
    // average.
    EXPECT_GT (checkedItems, 1000);
}

TEST_F (PageTexts, InPortraitCaptionsStandClearOfTheDialsAndEveryControlStaysOnItsPage)
{
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    // The standalone application's Settings page holds two dials more, and so more rows.
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Undefined, juce::AudioProcessor::wrapperType_Standalone })
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        SCOPED_TRACE (juce::String (theme) + (wrapper == juce::AudioProcessor::wrapperType_Standalone ? ", standalone" : ""));
        ThemeManager::getInstance().setTheme (theme);
        open (wrapper);
        onEveryPage ([&] (juce::Component& page)
        {
            const auto pageBounds = page.getLocalBounds().toFloat();
            for (auto* label : test::shownOn<juce::Label> (page))
            {
                // Empty labels have no text to collide, and a label inside a menu box is the box's
                // own text, not a caption.
                if (label->getText().isEmpty() || dynamic_cast<juce::ComboBox*> (label->getParentComponent()) != nullptr)
                    continue;
                // Uses the drawn text instead of the label's bounds, so a wide label may reach
                // over a dial as long as its words do not.
                const auto text = inPage (page, *label, textBounds (*label));
                // Each caption is held against every dial shown on the page, not just the one it
                // names.
                for (auto* dial : test::shownOn<juce::Slider> (page))
                {
                    if (dial->isRotary())
                    {
                        EXPECT_FALSE (text.intersects (inPage (page, *dial, dial->getLocalBounds().toFloat())))
                            << label->getText() << " on " << dial->getComponentID();
                    }
                }
            }

            for (auto* c : test::shownOn<juce::Component> (page))
            {
                // Only these kinds must stay inside; plain containers and decoration may reach
                // past the edge.
                const bool isControl = dynamic_cast<juce::Label*> (c) != nullptr || dynamic_cast<juce::Slider*> (c) != nullptr
                                    || dynamic_cast<juce::ComboBox*> (c) != nullptr || dynamic_cast<juce::Button*> (c) != nullptr;
                if (isControl)
                {
                    // A control that ends exactly on the page's edge still counts as inside.
                    EXPECT_TRUE (pageBounds.contains (inPage (page, *c, c->getLocalBounds().toFloat())))
                        << c->getComponentID() << " at " << inPage (page, *c, c->getLocalBounds().toFloat()).toString();
                }
            }
        });
    }
}
