/*
 * Puts a display on a prepared processor, paints it into images and searches those images for a
 * colour. Time passes for the display only through nowMs, which the clock reads and paintAfter
 * moves on; paint leaves it alone, so two calls in a row show the same instant. The black backdrop
 * makes the pictures opaque, and isColour depends on that because it accepts only full alpha. The
 * counting functions all rest on isColour and its tolerance of 2 per channel.
 */
#include "DisplayPanelFixture.h"

#include <cstdlib>

namespace test
{
DisplayPanelTest::DisplayPanelTest (double sampleRate)
    : processor (makePreparedProcessor (sampleRate)),
      display (std::make_unique<DisplayPanel> (*processor))
{
    display->setClock ([this] { return nowMs; });
    display->setBounds (0, 0, kDisplaySize, kDisplaySize);
}

juce::Image DisplayPanelTest::paintAfter (double milliseconds)
{
    nowMs += milliseconds;
    return paint();
}

juce::Image DisplayPanelTest::paint()
{
    // A display of size 0 x 0 still gets an image of one pixel, since a Graphics needs a valid
    // image to draw into.
    juce::Image image (juce::Image::ARGB, std::max (display->getWidth(), 1), std::max (display->getHeight(), 1), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black); // what a tab shows behind a chromeless display
    display->paint (g);
    return image;
}

void DisplayPanelTest::useRedMetalSurface()
{
    display->getProperties().set ("redMetalSurface", true);
}

void DisplayPanelTest::playNote (int note, int blocks)
{
    // The note starts at the first sample of a block of its own, and the given number of blocks
    // follows. No note-off is sent, so the key stays held afterwards.
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    renderBlock (*processor, kBlockSize, on);
    render (*processor, kBlockSize * blocks);
}

bool isColour (juce::Colour pixel, juce::Colour wanted)
{
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 2; };
    return pixel.getAlpha() == 255 && near (pixel.getRed(), wanted.getRed()) && near (pixel.getGreen(), wanted.getGreen())
           && near (pixel.getBlue(), wanted.getBlue());
}

int countPixels (const juce::Image& image, juce::Colour wanted, juce::Rectangle<int> area)
{
    int found = 0;
    // Callers may pass an area that runs past the image; only the part inside is counted.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isColour (image.getPixelAt (x, y), wanted))
                ++found;
    return found;
}

int countPixels (const juce::Image& image, juce::Colour wanted)
{
    return countPixels (image, wanted, image.getBounds());
}

std::vector<int> rowsWith (const juce::Image& image, juce::Colour wanted, int column)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (isColour (image.getPixelAt (column, y), wanted))
            rows.push_back (y);
    return rows;
}
} // namespace test
