// Paints the pictures of the red-metal look and writes them as PNG files:
//   faceplate.png            editor background, stretched over the 897 x 520 design canvas
//   dial_body_reference.png  body of every rotary dial; the look draws ticks and pointer on top
//   button_80_*@4x.png       faces of wide buttons (80 x 22 design pixels, drawn at four times)
//   button_60_*@4x.png       faces of the other buttons (60 x 22 design pixels)
// Everything is procedural and seeded, so a rerun writes the same files.
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;

// Palette shared by the pictures: oxidised red plate, copper trim, warm amber light.
const juce::Colour kPlateRed { 0xff5c1a16 };
const juce::Colour kCopperLight { 0xffc88b43 };
const juce::Colour kCopperDark { 0xff81543a };
const juce::Colour kAmber { 0xffd97719 };
const juce::Colour kCream { 0xfff4e1c7 };
const juce::Colour kSoot { 0xff100806 };

juce::Colour scaled (juce::Colour c, float factor)
{
    auto channel = [factor] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v * factor)); };
    return juce::Colour::fromRGBA (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Smooth random values along one line: knots every `spacing` pixels joined by cosine easing.
// Brushed metal varies slowly along the grain, and slow variation keeps the PNG small.
class GrainLine
{
public:
    GrainLine (juce::Random& random, int length, float spacingPixels)
        : spacing (spacingPixels)
    {
        knots.resize ((size_t) (length / spacingPixels) + 3);
        for (auto& k : knots)
            k = random.nextFloat() * 2.0f - 1.0f;
    }

    float at (float x) const
    {
        const auto position = x / spacing;
        const auto index = (size_t) position;
        const auto t = position - (float) index;
        const auto eased = 0.5f - 0.5f * std::cos (t * kPi);
        return knots[index] + (knots[index + 1] - knots[index]) * eased;
    }

private:
    std::vector<float> knots;
    float spacing;
};

// Per-row brightness offsets in -1..1: a horizontal brushing pattern, softened across rows so
// that single-pixel lines do not shimmer when the picture is scaled down.
std::vector<float> brushedRows (juce::Random& random, int height)
{
    std::vector<float> raw ((size_t) height), soft ((size_t) height);
    for (auto& r : raw)
        r = random.nextFloat() * 2.0f - 1.0f;
    for (int y = 0; y < height; ++y)
    {
        const auto above = raw[(size_t) juce::jmax (0, y - 1)];
        const auto below = raw[(size_t) juce::jmin (height - 1, y + 1)];
        soft[(size_t) y] = 0.25f * above + 0.5f * raw[(size_t) y] + 0.25f * below;
    }
    return soft;
}

// Multiplies the colour of every pixel inside `area` by factor(x, y), keeping alpha.
template <typename Factor>
void modulatePixels (juce::Image& image, juce::Rectangle<int> area, Factor&& factor)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            if (c.getAlpha() == 0)
                continue;
            data.setPixelColour (x, y, scaled (c, factor ((float) x, (float) y)));
        }
}

//==============================================================================
// A shallow pocket milled into the plate: darker floor, shadow under the upper edge, a lit
// lower lip. The controls of the top bar, the tab captions and the message strip sit in them.
void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour (kCream.withAlpha (0.07f));
    g.drawRoundedRectangle (area.translated (0.0f, 0.8f).expanded (0.6f), corner + 0.6f, 1.0f);

    juce::Path pocket;
    pocket.addRoundedRectangle (area, corner);
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    g.fillPath (pocket);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (pocket);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, area.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, area.getY() + 6.0f, false));
        g.fillRect (area);
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, area.getBottom() - 5.0f,
                                                 kAmber.withAlpha (0.06f), 0.0f, area.getBottom(), false));
        g.fillRect (area);
    }

    g.setColour (kSoot.withAlpha (0.55f));
    g.strokePath (pocket, juce::PathStrokeType (1.0f));
}

juce::Image paintFaceplate()
{
    // The editor stretches the faceplate over its 897 x 520 canvas; the picture keeps the 43:24
    // proportion of the original artwork and is drawn in design coordinates below.
    constexpr int width = 1376, height = 768;
    constexpr float designWidth = 897.0f, designHeight = 520.0f;

    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Random random (0x6d6f7276);

    {
        const auto rows = brushedRows (random, height);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            const GrainLine along (random, width, 90.0f);
            const auto ny = (float) y / (float) (height - 1);
            for (int x = 0; x < width; ++x)
            {
                const auto nx = (float) x / (float) (width - 1);
                const auto grain = rows[(size_t) y] * (0.6f + 0.4f * along.at ((float) x));
                // Light falls from above and a little from the left; the edges darken.
                const auto dx = (nx - 0.45f) * 1.1f, dy = (ny - 0.35f) * 1.3f;
                const auto vignette = 1.0f - 0.42f * juce::jmin (1.0f, dx * dx + dy * dy);
                const auto sheen = 1.0f + 0.10f * std::exp (-std::pow ((nx + 0.6f * ny - 0.45f) / 0.22f, 2.0f));
                const auto factor = vignette * sheen * (1.0f + 0.07f * grain);
                data.setPixelColour (x, y, scaled (kPlateRed, factor));
            }
        }
    }

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) width / designWidth, (float) height / designHeight));

    // A hairline bevel along the plate's edge, inset so that the corner pixel keeps the plate's
    // own colour (the editor fills the space around the canvas with it).
    const juce::Rectangle<float> plate (2.0f, 2.0f, designWidth - 4.0f, designHeight - 4.0f);
    g.setGradientFill (juce::ColourGradient (kCream.withAlpha (0.10f), 0.0f, 0.0f,
                                             kSoot.withAlpha (0.5f), 0.0f, designHeight, false));
    g.drawRoundedRectangle (plate, 8.0f, 1.0f);

    drawRecess (g, { 16.0f, 8.0f, 868.0f, 40.0f }, 8.0f);   // preset bar
    drawRecess (g, { 16.0f, 50.0f, 865.0f, 31.0f }, 6.0f);  // tab row
    drawRecess (g, { 15.0f, 476.0f, 870.0f, 38.0f }, 6.0f); // message strip

    // A copper rule under the tab row separates the page from the bar.
    juce::ColourGradient rule (kCopperDark.withAlpha (0.0f), 16.0f, 0.0f, kCopperDark.withAlpha (0.0f), 881.0f, 0.0f, false);
    rule.addColour (0.5, kCopperLight.withAlpha (0.35f));
    g.setGradientFill (rule);
    g.fillRect (24.0f, 84.5f, 849.0f, 0.8f);
    return image;
}

//==============================================================================
juce::Image paintDialBody()
{
    // Radii in pixels of the 420 x 420 picture. The look draws the scale ticks from 164 to 192
    // and the pointer from 94 to 143, so the ticks land on the dark scale ring and the pointer on
    // the cap.
    constexpr int size = 420;
    constexpr float c = size * 0.5f;
    constexpr float skirtOuter = 203.0f, scaleRing = 199.0f, knobOuter = 154.0f, capRadius = 145.0f;

    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    auto circle = [] (float cx, float cy, float r) { return juce::Rectangle<float> (cx - r, cy - r, 2.0f * r, 2.0f * r); };

    // Soft shadow of the whole dial on the plate.
    {
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.5f), c, c + 3.0f,
                                     juce::Colours::transparentBlack, c + 207.0f, c + 3.0f, true);
        shadow.addColour (0.93, juce::Colours::black.withAlpha (0.45f));
        g.setGradientFill (shadow);
        g.fillEllipse (circle (c, c + 3.0f, 207.0f));
    }

    // Outer bezel, lit from above.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a4430), c, c - skirtOuter,
                                             juce::Colour (0xff1c0a07), c, c + skirtOuter, false));
    g.fillEllipse (circle (c, c, skirtOuter));

    // Recessed scale ring: dark, so the cream ticks stand out; lighter towards the bottom as a
    // hollow catches light on its far side.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff140806), c, c - scaleRing,
                                             juce::Colour (0xff3a1c12), c, c + scaleRing, false));
    g.fillEllipse (circle (c, c, scaleRing));

    // The knob's shadow on the ring.
    {
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.7f), c, c + 6.0f,
                                     juce::Colours::transparentBlack, c + knobOuter + 14.0f, c + 6.0f, true);
        shadow.addColour (knobOuter / (knobOuter + 14.0f), juce::Colours::black.withAlpha (0.6f));
        g.setGradientFill (shadow);
        g.fillEllipse (circle (c, c + 6.0f, knobOuter + 14.0f));
    }

    // Knob skirt: copper, lit from the upper left.
    {
        juce::ColourGradient skirt (juce::Colour (0xffd08a5a), c - knobOuter * 0.7f, c - knobOuter * 0.7f,
                                    juce::Colour (0xff2a0c08), c + knobOuter * 0.7f, c + knobOuter * 0.7f, false);
        skirt.addColour (0.45, juce::Colour (0xff8a3a22));
        g.setGradientFill (skirt);
        g.fillEllipse (circle (c, c, knobOuter));
    }

    // Knurling around the skirt.
    for (int i = 0; i < 120; ++i)
    {
        const auto a = (float) i * 2.0f * kPi / 120.0f;
        const juce::Line<float> ridge (c + (capRadius + 2.0f) * std::cos (a), c + (capRadius + 2.0f) * std::sin (a),
                                       c + (knobOuter - 0.5f) * std::cos (a), c + (knobOuter - 0.5f) * std::sin (a));
        g.setColour (juce::Colours::black.withAlpha (0.28f));
        g.drawLine (ridge, 1.4f);
    }

    // Cap: dark oxblood, brighter at the top.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8c3628), c, c - capRadius,
                                             juce::Colour (0xff3e120d), c, c + capRadius, false));
    g.fillEllipse (circle (c, c, capRadius));

    // Spun finish on the cap: two broad reflections opposite each other, fine concentric rings.
    {
        juce::Random random (0x6469616c);
        std::vector<float> rings ((size_t) (capRadius * 2.0f) + 2);
        for (auto& r : rings)
            r = random.nextFloat() * 2.0f - 1.0f;

        const auto inner = juce::roundToInt (capRadius - 1.5f);
        modulatePixels (image, circle (c, c, (float) inner).getSmallestIntegerContainer(),
                        [&] (float x, float y)
                        {
                            const auto dx = x + 0.5f - c, dy = y + 0.5f - c;
                            const auto r = std::sqrt (dx * dx + dy * dy);
                            if (r > (float) inner)
                                return 1.0f;
                            const auto angle = std::atan2 (dy, dx);
                            const auto reflection = 0.20f * std::pow (std::abs (std::cos (angle + kPi * 0.25f)), 3.0f);
                            const auto ring = 0.035f * rings[(size_t) (r * 2.0f)];
                            return 1.0f + reflection + ring;
                        });
    }

    // Cap rim: a bright chamfer on top fading to a dark edge at the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8b088).withAlpha (0.85f), c, c - capRadius,
                                             juce::Colours::black.withAlpha (0.6f), c, c + capRadius, false));
    g.drawEllipse (circle (c, c, capRadius - 1.0f), 2.2f);

    // Thin lit edge on the outer bezel.
    g.setGradientFill (juce::ColourGradient (kCream.withAlpha (0.35f), c, c - skirtOuter,
                                             kCream.withAlpha (0.0f), c, c, false));
    g.drawEllipse (circle (c, c, skirtOuter - 0.8f), 1.4f);
    return image;
}

//==============================================================================
// A button face `width` x 88 pixels (four times its 22-pixel design height). Both states share
// the outline so that switching between them does not move the button; the lit state glows
// amber from behind the face and around the rim.
juce::Image paintButton (int width, bool lit)
{
    constexpr int height = 88;
    constexpr float margin = 6.0f, corner = 16.0f, rimWidth = 3.5f;

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    const auto body = juce::Rectangle<float> ((float) width, (float) height).reduced (margin);
    const auto face = body.reduced (rimWidth);
    const auto faceCorner = corner - rimWidth;

    if (lit)
    {
        for (int i = 6; i >= 1; --i)
        {
            g.setColour (kAmber.withAlpha (0.055f * (7.0f - (float) i) / 6.0f + 0.02f));
            g.fillRoundedRectangle (body.expanded ((float) i), corner + (float) i);
        }
    }
    else
    {
        for (int i = 4; i >= 1; --i)
        {
            g.setColour (juce::Colours::black.withAlpha (0.12f));
            g.fillRoundedRectangle (body.translated (0.0f, 2.0f).expanded ((float) i), corner + (float) i);
        }
    }

    // Rim: copper when lit, dark bronze otherwise; lit from above.
    g.setGradientFill (lit ? juce::ColourGradient (juce::Colour (0xffe8b070), 0.0f, body.getY(),
                                                   kCopperDark, 0.0f, body.getBottom(), false)
                           : juce::ColourGradient (juce::Colour (0xff8a4c34), 0.0f, body.getY(),
                                                   juce::Colour (0xff1e0a07), 0.0f, body.getBottom(), false));
    g.fillRoundedRectangle (body, corner);

    // Face.
    g.setGradientFill (lit ? juce::ColourGradient (juce::Colour (0xff8a3414), 0.0f, face.getY(),
                                                   juce::Colour (0xff4e180a), 0.0f, face.getBottom(), false)
                           : juce::ColourGradient (juce::Colour (0xff4e1c15), 0.0f, face.getY(),
                                                   juce::Colour (0xff260c09), 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle (face, faceCorner);

    juce::Path facePath;
    facePath.addRoundedRectangle (face, faceCorner);

    if (lit)
    {
        // The lamp behind the face: a wide, flat amber glow centred a little below the middle.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (facePath);
        const auto centre = juce::Point<float> (face.getCentreX(), face.getCentreY() + 6.0f);
        const auto radius = face.getWidth() * 0.55f;
        g.addTransform (juce::AffineTransform::scale (1.0f, 0.42f, centre.x, centre.y));
        juce::ColourGradient glow (juce::Colour (0xffe89040).withAlpha (0.75f), centre,
                                   kAmber.withAlpha (0.0f), centre.translated (radius, 0.0f), true);
        glow.addColour (0.5, kAmber.withAlpha (0.35f));
        g.setGradientFill (glow);
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }

    // Fine horizontal brushing on the face.
    {
        juce::Random random (lit ? 0x6c6974 : 0x756e6c);
        const auto rows = brushedRows (random, height);
        const auto area = face.getSmallestIntegerContainer();
        modulatePixels (image, area, [&] (float x, float y)
                        {
                            if (! facePath.contains (x + 0.5f, y + 0.5f))
                                return 1.0f;
                            return 1.0f + 0.05f * rows[(size_t) y];
                        });
    }

    // Highlight along the top of the face and a shadow along its bottom.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (facePath);
        g.setGradientFill (juce::ColourGradient (kCream.withAlpha (lit ? 0.30f : 0.16f), 0.0f, face.getY(),
                                                 kCream.withAlpha (0.0f), 0.0f, face.getY() + 14.0f, false));
        g.fillRect (face);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0.0f, face.getBottom() - 12.0f,
                                                 juce::Colours::black.withAlpha (0.30f), 0.0f, face.getBottom(), false));
        g.fillRect (face);
    }

    g.setColour (kSoot.withAlpha (0.7f));
    g.drawRoundedRectangle (face, faceCorner, 1.2f);
    return image;
}

//==============================================================================
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }
    out.flush();
    std::printf ("%s  %d x %d  %lld bytes\n", file.getFileName().toRawUTF8(), image.getWidth(), image.getHeight(),
                 (long long) out.getPosition());
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File (MORVALA_RESOURCES_DIR));
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "no folder %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    bool ok = writePng (paintFaceplate(), folder.getChildFile ("faceplate.png"));
    ok = writePng (paintDialBody(), folder.getChildFile ("dial_body_reference.png")) && ok;
    ok = writePng (paintButton (320, false), folder.getChildFile ("button_80_unlit@4x.png")) && ok;
    ok = writePng (paintButton (320, true), folder.getChildFile ("button_80_lit@4x.png")) && ok;
    ok = writePng (paintButton (240, false), folder.getChildFile ("button_60_unlit@4x.png")) && ok;
    ok = writePng (paintButton (240, true), folder.getChildFile ("button_60_lit@4x.png")) && ok;
    return ok ? 0 : 1;
}
