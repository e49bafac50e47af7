/*
 * Draws the editor's buttons, toggles, menus, labels, dials and tabs. Where a control has two
 * looks, RedMetal::active chooses between pictures with fixed colours and flat shapes in the
 * active theme's colours. LookGeometry supplies many of the sizes, and components steer details
 * through named properties that are read while drawing. The framework's colour ids hold copies of
 * the theme, so updateColours() must run again after a theme change, whereas code that calls
 * theme() picks the change up at the next paint. Opening a combo box's menu also leaves a mark
 * that can be consumed once.
 */
#include "editor/CustomLookAndFeel.h"

#include "BinaryData.h"
#include "editor/ColourContrast.h"
#include "editor/ComboBoxTexts.h"
#include "editor/LookGeometry.h"
#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// The red-metal style draws in fixed colours, never the theme's.
const juce::Colour kMetalTickColour { 0xfff6f3ec };     // dial ticks and pointer
const juce::Colour kMetalShadowColour { 0xff161616 };   // under the pointer
const juce::Colour kMetalTabEdgeColour { 0xff81543a };  // front tab, both ends
const juce::Colour kMetalTabMiddleColour { 0xffc88b43 };
const juce::Colour kMetalCaptionColour { 0xfff4e1c7 };  // tab captions and plain labels
const juce::Colour kMetalAmberColour { 0xfff2ab52 };    // combo texts and toggle ticks
constexpr float kPointerShadowAlpha = 0.65f;

constexpr float kControlFontHeight = 15.0f;
constexpr float kCornerRadius = 3.0f;       // combo and toggle boxes
constexpr float kButtonCornerRadius = 6.0f; // text buttons and the bar's end tabs
constexpr int kComboTextInset = 8;
constexpr double kDefaultPanelGap = 5.0;
// A menu's selected text reads whole: narrowed to half its width, then down to 70 % of its height.
constexpr TextFit::Limits kMenuTextLimits { 0.5f, 0.7f };

// Components set these names as properties, or as an id, to ask for a variant. The match is by
// text, so a name changed on one side only falls back to the default without an error.
const juce::Identifier kFlatPresetControl { "flatPresetControl" };
const juce::Identifier kOctaveTickScale { "octaveTickScale" };
const juce::Identifier kShortTargetNames { "shortTargetNames" };
const juce::Identifier kShortRoutingNames { "shortRoutingNames" };
const juce::Identifier kShortFilterNames { "shortFilterNames" };
const juce::Identifier kClipSelectedText { "clipSelectedText" };
const juce::Identifier kPanelGap { "panelGap" };
const juce::String kMainTabBarId { "mainTabBar" };

bool hasFlag (const juce::Component& component, const juce::Identifier& property)
{
    // A component that does not carry the property counts as not flagged.
    return static_cast<bool> (component.getProperties().getWithDefault (property, false));
}

const Theme& theme()
{
    return ThemeManager::getInstance().activeTheme;
}

// The closed tabs are the control colour a little desaturated, unless that is as light as the open
// tab (in "Light" both are white): then the grid's colour tells them apart.
juce::Colour closedTabFill (const Theme& t)
{
    constexpr double kLeastTabContrast = 1.3;
    const auto fill = t.controlFill.withMultipliedSaturation (0.9f);
    // Two equal colours have a ratio of 1, which is below 1.3, so the grid colour is taken.
    return ColourContrast::ratio (fill, t.panelFill) >= kLeastTabContrast ? fill : t.gridLine;
}

juce::Font controlFont()
{
    return juce::Font (kControlFontHeight, juce::Font::plain);
}

// The framework's cache decodes each picture once per process.
juce::Image embeddedImage (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image buttonFace (bool wide, bool lit)
{
    if (wide)
        return lit ? embeddedImage (BinaryData::button_80_lit4x_png, BinaryData::button_80_lit4x_pngSize)
                   : embeddedImage (BinaryData::button_80_unlit4x_png, BinaryData::button_80_unlit4x_pngSize);
    return lit ? embeddedImage (BinaryData::button_60_lit4x_png, BinaryData::button_60_lit4x_pngSize)
               : embeddedImage (BinaryData::button_60_unlit4x_png, BinaryData::button_60_unlit4x_pngSize);
}

void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    // drawImage uses the context's current opacity, so a translucent colour set earlier would
    // otherwise fade the picture.
    g.setOpacity (1.0f);
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

const juce::ComboBox* parentComboBox (const juce::Label& label)
{
    // Null for a label that does not sit directly in a combo box; drawLabel tells the two kinds
    // apart by this.
    return dynamic_cast<const juce::ComboBox*> (label.getParentComponent());
}

juce::Point<float> onRay (juce::Point<float> centre, float radius, float angle)
{
    // Angle 0 points to three o'clock and grows clockwise, because y runs downwards. The flat
    // dial's angles start at twelve o'clock instead, so the two cannot be exchanged.
    return { centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle) };
}

void drawRadialLine (juce::Graphics& g, juce::Point<float> centre, float inner, float outer, float angle, float width)
{
    g.drawLine ({ onRay (centre, inner, angle), onRay (centre, outer, angle) }, width);
}
} // namespace

// One mark shared by every instance of this look. The safe pointer turns null when the box is
// deleted, so a stale mark cannot match a later box at the same address.
juce::Component::SafePointer<juce::Component> CustomLookAndFeel::lastComboPopupBox;

CustomLookAndFeel::CustomLookAndFeel()
{
    // An empty name leaves the framework's default sans serif in place.
    if (const auto sans = chooseSansSerifName (juce::Font::findAllTypefaceNames()); sans.isNotEmpty())
        setDefaultSansSerifTypefaceName (sans);
    updateColours();
}

juce::String CustomLookAndFeel::chooseSansSerifName (const juce::StringArray& installedTypefaces)
{
    const juce::String preferred ("Arial");
    return installedTypefaces.contains (preferred) ? preferred : juce::String();
}

void CustomLookAndFeel::updateColours()
{
    const auto& t = theme();
    // Menu text has its own source and can differ from the theme's general text colour, so both
    // menu text ids below take it.
    const auto menuText = ThemeColors::dropdownText();

    setColour (juce::ComboBox::backgroundColourId, t.controlFill);
    setColour (juce::ComboBox::outlineColourId, t.outline);
    setColour (juce::ComboBox::textColourId, t.text);
    setColour (juce::ComboBox::arrowColourId, t.arrow);
    setColour (juce::TextButton::buttonColourId, t.controlFill);
    setColour (juce::TextButton::buttonOnColourId, t.accent);
    setColour (juce::TextButton::textColourOffId, t.text);
    setColour (juce::TextButton::textColourOnId, t.text);
    setColour (juce::Label::textColourId, t.text);
    setColour (juce::Slider::thumbColourId, t.accent);
    setColour (juce::Slider::trackColourId, t.trackFill);
    setColour (juce::Slider::rotarySliderFillColourId, t.rotaryFill);
    setColour (juce::Slider::rotarySliderOutlineColourId, t.trackFill);
    setColour (juce::PopupMenu::textColourId, menuText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, t.highlight);
    setColour (juce::PopupMenu::highlightedTextColourId, menuText);
}

void CustomLookAndFeel::markComboPopupInteraction (const juce::Component& box)
{
    // Only the identity is kept; the box is never changed through it.
    lastComboPopupBox = const_cast<juce::Component*> (&box);
}

bool CustomLookAndFeel::consumeComboPopupInteraction (const juce::Component& box)
{
    // Asking for another box leaves the mark in place. Only the marked box clears it, so a second
    // call for the same box returns false until its menu is opened again.
    if (lastComboPopupBox.getComponent() != &box)
        return false;
    lastComboPopupBox = nullptr;
    return true;
}

//==============================================================================
void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool isHighlighted, bool isDown)
{
    // A control flagged as a flat preset control keeps the theme's look even where the metal style
    // is active.
    if (RedMetal::active (button) && ! hasFlag (button, kFlatPresetControl))
    {
        // The metal face shows pressed and switched on alike, and hovering does not change it.
        const bool lit = isDown || button.getToggleState();
        const bool wide = LookGeometry::usesWideButtonFace (button.getWidth(), button.getHeight());
        drawStretched (g, buttonFace (wide, lit), button.getLocalBounds().toFloat());
        return;
    }

    // The half-pixel offset centres the 1 px outline on pixel centres, which keeps it sharp: a
    // width of 100 runs from 0.5 to 99.5. The lower limit stops a button of no size from giving a
    // negative box.
    const juce::Rectangle<float> box (0.5f, 0.5f, (float) std::max (button.getWidth() - 1, 0),
                                      (float) std::max (button.getHeight() - 1, 0));
    auto fill = backgroundColour;
    if (isDown)
        fill = fill.darker (0.1f);
    else if (isHighlighted)
        fill = fill.brighter (0.05f);

    g.setColour (fill);
    g.fillRoundedRectangle (box, kButtonCornerRadius);
    g.setColour (theme().outline);
    g.drawRoundedRectangle (box, kButtonCornerRadius, 1.0f);
}

juce::Font CustomLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return controlFont();
}

void CustomLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId
                                                  : juce::TextButton::textColourOffId;
    // A disabled button keeps its colour at half strength.
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    // The same font function that the framework asks for, so text measured there and text drawn
    // here agree.
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
}

void CustomLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const bool metal = RedMetal::active (button);
    const auto& t = theme();
    const int height = button.getHeight();
    // The box side follows from the height alone, and both the tick and the caption are placed
    // from it.
    const int b = LookGeometry::toggleBoxSize (height);
    const juce::Rectangle<float> box (2.0f, 2.0f, (float) b, (float) b);

    if (metal)
    {
        RedMetal::glass (g, box);
    }
    else
    {
        g.setColour (t.controlFill);
        g.fillRoundedRectangle (box, kCornerRadius);
        g.setColour (t.outline);
        g.drawRoundedRectangle (box, kCornerRadius, 1.0f);
    }

    if (button.getToggleState())
    {
        // The tick starts 4 px inside the box and ends 4 px before its far edge: a box of 20 spans
        // 2 to 22 and its tick 6 to 18. A box of 8 or less leaves no room for one.
        const auto tickSide = (float) std::max (b - 8, 0);
        g.setColour (metal ? kMetalAmberColour : t.accent);
        g.fillRoundedRectangle ({ 6.0f, 6.0f, tickSide, tickSide }, 2.0f);
    }

    if (button.getButtonText().isNotEmpty())
    {
        g.setColour (t.text);
        // The caption grows with the button up to a height of 20, where 0.75 * 20 reaches the
        // common 15.
        g.setFont (juce::Font (std::min (0.75f * (float) height, kControlFontHeight)));
        // The box ends at b + 2, so the caption starts 4 px to its right and takes what is left of
        // the width, or nothing on a very narrow button.
        const juce::Rectangle<int> caption (b + 6, 0, std::max (button.getWidth() - b - 6, 0), height);
        g.drawFittedText (button.getButtonText(), caption, juce::Justification::centredLeft, 1);
    }
}

//==============================================================================
void CustomLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (theme().controlFill);
    g.setColour (theme().outline);
    g.drawRect (0, 0, width, height, 1);
}

juce::Component* CustomLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Inside the plug-in's window rather than a desktop window of its own, which some hosts hide.
    if (auto* target = options.getTargetComponent())
        return target->getTopLevelComponent();
    // Without a target there is no window to sit in, and null lets the framework open the menu on
    // the desktop. The combo boxes' menus do name one, in getOptionsForComboBoxPopupMenu.
    return nullptr;
}

//==============================================================================
void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    // Neither style draws an arrow, and the button area passed in goes unused, so
    // positionComboBoxText can spread the label across the box.
    if (RedMetal::active (box))
    {
        RedMetal::glass (g, box.getLocalBounds().toFloat());
        return;
    }

    g.setColour (theme().controlFill);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, kCornerRadius);
    g.setColour (theme().outline);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) std::max (width - 1, 0), (float) std::max (height - 1, 0),
                            kCornerRadius, 1.0f);
}

juce::Font CustomLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return controlFont();
}

juce::Label* CustomLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The combo box takes ownership of the returned label.
    auto* label = new juce::Label();
    label->setColour (juce::Label::textColourId, theme().text);
    return label;
}

void CustomLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The inset comes off both sides, so a box of 100 gives a label of 84; a box narrower than 16
    // gives an empty label rather than a negative width.
    label.setBounds (kComboTextInset, 0, std::max (box.getWidth() - 2 * kComboTextInset, 0), box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
}

juce::PopupMenu::Options CustomLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The framework asks for these options when it is about to show the box's menu, which makes
    // this the place to leave the mark for consumeComboPopupInteraction.
    markComboPopupInteraction (box);
    // The menu is at least as wide as the box, stays in one column and has rows as high as the
    // label.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (label.getHeight());
}

//==============================================================================
CustomLookAndFeel::ComboText CustomLookAndFeel::layOutComboText (const juce::ComboBox& box, const juce::Label& label,
                                                                  const juce::String& itemText)
{
    // The values are matched by position, so they must keep the struct's order of targets,
    // routings, filters. Swapping two would still compile.
    const ComboBoxTexts::Abbreviations abbreviations { hasFlag (box, kShortTargetNames), hasFlag (box, kShortRoutingNames),
                                                       hasFlag (box, kShortFilterNames) };
    // Only the drawn text is shortened; the label and the box keep the full item text.
    const auto shown = abbreviations.any() ? ComboBoxTexts::abbreviate (itemText, abbreviations) : itemText;

    // The pages' menus and every metal one use the label's whole width; other boxes keep the
    // label's border, where the framework has always drawn their text.
    const bool wholeWidth = abbreviations.any() || hasFlag (box, kClipSelectedText) || RedMetal::active (label);
    const auto bounds = label.getLocalBounds();
    const auto area = wholeWidth ? bounds : label.getBorderSize().subtractedFrom (bounds);
    // The fit is worked out for this area and the label's present font, so the caller has to draw
    // with both or the text may not fit.
    return { shown, area, TextFit::fit (shown, label.getFont(), (float) area.getWidth(), kMenuTextLimits) };
}

void CustomLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto* box = parentComboBox (label);
    const bool metal = RedMetal::active (label);

    if (box != nullptr)
    {
        // The layout decides text, area and fit together, and the drawing below takes all three
        // from it.
        const auto text = layOutComboText (*box, label, label.getText());
        g.fillAll (label.findColour (juce::Label::backgroundColourId));
        // The metal amber stays at full strength when the label is disabled; only the themed
        // colour fades to half.
        g.setColour (metal ? kMetalAmberColour
                           : label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
        // The same label font that the fit was measured with, now narrowed or lowered as the fit
        // says.
        g.setFont (TextFit::fittedFont (label.getFont(), text.fit));
        g.drawText (text.shown, text.area, label.getJustificationType(), text.fit.ellipsis);
        return;
    }

    if (metal)
    {
        // A caption a little wider than its dial ("Phase Rnd") is narrowed, never cut short.
        g.setColour (kMetalCaptionColour);
        // The last argument below lets the text shrink to 65 % of its width to stay on one line.
        g.setFont (label.getFont());
        g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1, 0.65f);
        return;
    }

    juce::LookAndFeel_V2::drawLabel (g, label);
}

//==============================================================================
void CustomLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const juce::Rectangle<float> bounds ((float) x, (float) y, (float) width, (float) height);
    // The metal dial ignores the slider's own start and end angles and takes its sweep from
    // LookGeometry::dialAngle, so changing a slider's rotary parameters moves only the flat dial's
    // dot.
    if (RedMetal::active (slider))
        drawMetalDial (g, bounds, sliderPos, slider);
    else
        drawFlatDial (g, bounds, sliderPos, rotaryStartAngle, rotaryEndAngle);
}

void CustomLookAndFeel::drawMetalDial (juce::Graphics& g, juce::Rectangle<float> bounds, float sliderPos,
                                       const juce::Slider& slider)
{
    // Radii and widths as fractions of the dial's size, measured on the 210 px dial picture.
    constexpr float kTickInner = 82.0f / 210.0f;
    constexpr float kTickOuter = 96.0f / 210.0f;
    constexpr float kTickWidth = 5.5f / 210.0f;
    constexpr float kPointerInner = 0.225f;
    constexpr float kPointerOuter = 0.34f;
    constexpr float kPointerWidth = 0.035f;
    constexpr float kThinnestLine = 1.5f;

    // The picture, ticks and pointer scale with the shorter side, so a dial in an oblong area
    // stays round and centred.
    const float s = std::min (bounds.getWidth(), bounds.getHeight());
    const auto centre = bounds.getCentre();

    drawStretched (g, embeddedImage (BinaryData::dial_body_reference_png, BinaryData::dial_body_reference_pngSize),
                   juce::Rectangle<float> (s, s).withCentre (centre));

    // This is the number of gaps between ticks, so one tick more is drawn. It must be at least 1,
    // because the loop divides by it.
    const int divisions = LookGeometry::dialTickDivisions (slider.getMinimum(), slider.getMaximum(),
                                                           slider.getInterval(), hasFlag (slider, kOctaveTickScale));
    // On a 50 px dial the scaled width would be 1.3 px, so the lower limit of 1.5 applies; at 210
    // px the full 5.5 is used.
    const float tickWidth = std::max (kTickWidth * s, kThinnestLine);
    g.setColour (kMetalTickColour);
    for (int i = 0; i <= divisions; ++i)
        drawRadialLine (g, centre, kTickInner * s, kTickOuter * s,
                        LookGeometry::dialAngle ((float) i / (float) divisions), tickWidth);

    // The pointer goes through the same mapping as the ticks, so a position of 0 or 1 lands
    // exactly on the first or last tick.
    const float angle = LookGeometry::dialAngle (sliderPos);
    const float pointerWidth = std::max (kPointerWidth * s, kThinnestLine);
    // The shadow goes first and is 1 px wider, so half a pixel of it shows along each side of the
    // pointer drawn over it.
    g.setColour (kMetalShadowColour.withAlpha (kPointerShadowAlpha));
    drawRadialLine (g, centre, kPointerInner * s, kPointerOuter * s, angle, pointerWidth + 1.0f);
    g.setColour (kMetalTickColour);
    drawRadialLine (g, centre, kPointerInner * s, kPointerOuter * s, angle, pointerWidth);
}

void CustomLookAndFeel::drawFlatDial (juce::Graphics& g, juce::Rectangle<float> bounds, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle)
{
    constexpr float kInset = 4.0f;
    constexpr float kRimWidth = 1.5f;
    constexpr float kDotRadius = 0.22f;  // of the disc's radius
    constexpr float kDotDistance = 0.7f; // from the centre, of the disc's radius

    const auto& t = theme();
    // The inset leaves room for the rim, half of which lies outside the disc's edge; tiny bounds
    // shrink to an empty disc.
    const juce::Rectangle<float> inner (bounds.getX() + kInset, bounds.getY() + kInset,
                                        std::max (bounds.getWidth() - 2 * kInset, 0.0f),
                                        std::max (bounds.getHeight() - 2 * kInset, 0.0f));
    const float radius = 0.5f * std::min (inner.getWidth(), inner.getHeight());
    const auto centre = inner.getCentre();
    const auto disc = juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (centre);

    g.setColour (t.trackFill);
    g.fillEllipse (disc);
    g.setColour (t.dialRim);
    g.drawEllipse (disc, kRimWidth);

    // The framework's rotary angles run clockwise from twelve o'clock.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // Sine for x and minus cosine for y put angle 0 straight up. The dot's outer edge reaches 0.7
    // + 0.22 = 0.92 of the radius, so it stays inside the rim.
    const juce::Point<float> dot (centre.x + kDotDistance * radius * std::sin (angle),
                                  centre.y - kDotDistance * radius * std::cos (angle));
    g.setColour (t.accent);
    g.fillEllipse (juce::Rectangle<float> (2 * kDotRadius * radius, 2 * kDotRadius * radius).withCentre (dot));
}

//==============================================================================
int CustomLookAndFeel::getTabButtonOverlap (int)
{
    // The tabs lie edge to edge; the gaps that show between them come from the shape drawn inside
    // each one.
    return 0;
}

int CustomLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    const auto& bar = button.getTabbedButtonBar();
    // Only the main bar shares out a given width among its tabs, and only once that width is set.
    // Other bars, or a main bar before then, get the framework's width, which depends on the text.
    if (bar.getComponentID() == kMainTabBarId && mainTabBarWidth > 0 && bar.getNumTabs() > 0)
        return LookGeometry::sharedTabWidth (mainTabBarWidth, bar.getNumTabs(), button.getIndex());
    return juce::LookAndFeel_V4::getTabButtonBestWidth (button, tabDepth);
}

void CustomLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool)
{
    const auto& bar = button.getTabbedButtonBar();
    const bool isMainBar = bar.getComponentID() == kMainTabBarId;
    const bool metal = RedMetal::active (button);
    const auto bounds = button.getLocalBounds().toFloat();

    // The bar may carry its own panel gap as a property; without one the default of 5 is passed.
    const float gap = LookGeometry::tabGap (
        isMainBar, static_cast<double> (bar.getProperties().getWithDefault (kPanelGap, kDefaultPanelGap)),
        bounds.getHeight());
    // The first and last tabs are marked because only the ends of the bar are rounded; a lone tab
    // counts as both.
    const auto shape = LookGeometry::tabShape (bounds, button.getIndex() == 0,
                                               button.getIndex() == bar.getNumTabs() - 1, gap, metal && isMainBar);
    const auto& area = shape.area;

    juce::Path path;
    // The four flags stand for top left, top right, bottom left and bottom right, so each side's
    // pair shares one value.
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              kButtonCornerRadius, kButtonCornerRadius,
                              shape.roundLeft, shape.roundRight, shape.roundLeft, shape.roundRight);

    const auto& t = theme();
    if (metal)
    {
        // A closed metal tab gets no fill of its own: what lies behind the bar shows through and
        // only the caption is drawn.
        if (button.isFrontTab())
        {
            // The gradient runs across the tab from edge colour to edge colour, with the brighter
            // middle added at the half. It follows the shape's area, so a gap does not push it off
            // centre.
            juce::ColourGradient copper (kMetalTabEdgeColour, area.getX(), 0.0f,
                                         kMetalTabEdgeColour, area.getRight(), 0.0f, false);
            copper.addColour (0.5, kMetalTabMiddleColour);
            g.setGradientFill (copper);
            g.fillPath (path);
        }
        g.setColour (kMetalCaptionColour);
    }
    else
    {
        // The front tab keeps the panel's fill, and hovering changes only the closed ones.
        auto fill = t.panelFill;
        if (! button.isFrontTab())
        {
            fill = closedTabFill (t);
            if (isMouseOver)
                fill = fill.contrasting (0.05f);
        }
        g.setColour (fill);
        g.fillPath (path);
        // The theme is recognised by its name, so renaming it would switch its tabs to the grid
        // colour.
        g.setColour (t.name == "Light" ? t.outline : t.gridLine);
        g.strokePath (path, juce::PathStrokeType (1.0f));
        g.setColour (t.text);
    }

    g.setFont (controlFont());
    // The caption is centred in the drawn shape rather than the whole button. The last argument
    // turns the ellipsis off, so a text that is too long is cut without dots.
    g.drawText (button.getButtonText(), area.toNearestInt(), juce::Justification::centred, false);
}

void CustomLookAndFeel::drawTabbedButtonBarBackground (juce::TabbedButtonBar& bar, juce::Graphics& g)
{
    // A metal bar paints nothing here, so what its parent drew stays visible behind the tabs.
    if (! RedMetal::active (bar))
        juce::LookAndFeel_V2::drawTabbedButtonBarBackground (bar, g);
}

void CustomLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int)
{
    // The tabs themselves mark the front one; no shadow or line behind it.
}
