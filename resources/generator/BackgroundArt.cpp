/*
 * Paints the editor's 1200 x 700 face image in memory. paintBackground first sets every pixel to
 * computed brushed metal through paintMetal. It then opens a Graphics context on the same image
 * and draws recesses, grooves and captions over it in a fixed order, so later items cover earlier
 * ones. Positions come from editor fractions mapped through editorBox or globalKnobCentre, which
 * repeat the editor's integer truncation so that printed labels line up with the controls placed
 * over them. Every noise call uses a constant seed, so each run gives the same pixels.
 */
#include "BackgroundArt.h"
#include "Grain.h"

namespace artwork
{
    namespace
    {
        // Every editor coordinate is multiplied by this, so the 600 x 350 editor maps onto the
        // 1200 x 700 image.
        constexpr float scale = 2.0f;   // image pixels per editor pixel
        constexpr float editorWidth = 600.0f, editorHeight = 350.0f;

        // Editor rectangles, truncated to whole editor pixels as the editor's own
        // layout does, then scaled into the image.
        juce::Rectangle<float> editorBox (float x, float y, float w, float h)
        {
            // Example: editorBox (0.02, 0.035, 0.66, 0.93) gives 12, 12.25 → 12, 396 and 325.5 →
            // 325 editor pixels, then (24, 24, 792, 650) in the image. Because truncation comes
            // before scaling, every edge lands on an even image pixel.
            return juce::Rectangle<float> ((float) (int) (x * editorWidth), (float) (int) (y * editorHeight),
                                           (float) (int) (w * editorWidth), (float) (int) (h * editorHeight)) * scale;
        }

        // Centre of a global knob as the knob skin draws it (in image pixels).
        juce::Point<float> globalKnobCentre (float verticalCentre)
        {
            // Repeats the knob's own integer geometry step by step. For verticalCentre 0.633: side
            // 54, x 436, y (int) 194.55 = 194, r 26.5, left (int) 435.5 = 435, top 193 and drawn
            // 52. That gives a centre of (461, 219) editor pixels, or (922, 438) in the image.
            const auto side = (int) (0.09f * editorWidth);
            const auto x = (int) (0.727f * editorWidth);
            const auto y = (int) (verticalCentre * editorHeight - 0.045f * editorWidth);
            const auto r = (float) side * 0.5f - 0.5f;
            const auto left = (int) ((float) x - 1.0f + (float) side * 0.5f - r);
            const auto top = (int) ((float) y - 1.0f + (float) side * 0.5f - r);
            const auto drawn = 2.0f * (float) (int) r;
            return juce::Point<float> ((float) left + drawn * 0.5f, (float) top + drawn * 0.5f) * scale;
        }

        // Circular brushed metal, spun around a point a little right of the
        // middle, lit from the upper left.
        void paintMetal (juce::Image& image)
        {
            // Pixels are written directly rather than drawn. The BitmapData is released when this
            // function returns, which is before paintBackground opens its Graphics context on the
            // same image.
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
            const auto w = image.getWidth(), h = image.getHeight();
            // Spin centre in image pixels: 40 to the right of and 20 above the image's middle at
            // (600, 350).
            const juce::Point<float> spin (640.0f, 330.0f);

            for (int py = 0; py < h; ++py)
            {
                for (int px = 0; px < w; ++px)
                {
                    // Polar coordinates of the pixel centre, taken around the spin point, drive
                    // both the ring noise and the sheen.
                    const auto x = (float) px + 0.5f - spin.x, y = (float) py + 0.5f - spin.y;
                    const auto r = std::sqrt (x * x + y * y);
                    const auto angle = std::atan2 (y, x);

                    // Three ring noises of decreasing streak density, each centred on zero. With
                    // these weights, brushed stays within ±0.575, so the multiplication below
                    // changes the level by at most about ±29 %.
                    const auto hairline = ringNoise (r, angle, 0.9f, 0.02f, 1u) - 0.5f;
                    const auto fine = ringNoise (r, angle, 0.42f, 0.012f, 2u) - 0.5f;
                    const auto medium = ringNoise (r, angle, 0.11f, 0.005f, 3u) - 0.5f;
                    const auto brushed = 0.35f * hairline + 0.55f * fine + 0.25f * medium;

                    // Anisotropic reflection: the bright "bow tie" of spun metal.
                    const auto sheen = std::pow (std::abs (std::cos (angle + 0.75f)), 3.0f);
                    // sheenFade is 0 within 10 pixels of the spin point and reaches 1 at 260. This
                    // keeps the bow tie from narrowing to a hard point at its centre.
                    const auto sheenFade = smoothEdge (10.0f, 260.0f, r);

                    // Broad light from the upper left, darker corners.
                    const auto u = (float) px / (float) w, v = (float) py / (float) h;
                    // light falls from 1 at the top-left corner to 0.78 at the bottom-right. The
                    // vignette is 1 at the centre and 0.725 in each corner.
                    const auto light = 1.0f - 0.22f * (0.6f * v + 0.4f * u);
                    const auto cx = u - 0.5f, cy = v - 0.5f;
                    const auto vignette = 1.0f - 0.55f * (cx * cx + cy * cy);

                    auto level = (0.112f + 0.045f * sheen * sheenFade) * light * vignette;
                    level *= 1.0f + 0.50f * brushed;
                    // Per-pixel lattice noise of ±0.004, independent of the ring pattern.
                    level += (latticeValue (px, py, 99u) - 0.5f) * 0.008f;     // a touch of grain against banding

                    // Red is scaled down and blue up relative to green, giving a slightly cool
                    // grey. clamp01 keeps each channel in 0..1 after the noise has been added.
                    data.setPixelColour (px, py, juce::Colour::fromFloatRGBA (clamp01 (level * 0.96f),
                                                                              clamp01 (level),
                                                                              clamp01 (level * 1.07f), 1.0f));
                }
            }
        }

        // A recess in the metal: dark fill, shadowed top edge, lit bottom lip.
        void paintRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, float lip, juce::Colour fill)
        {
            // The outer shape is the area grown by lip, with its corner grown by the same amount
            // so the two outlines stay concentric. Its gradient runs from dark at the top to
            // lighter at the bottom, and only the band between outer and area remains visible.
            const auto outer = area.expanded (lip);
            juce::ColourGradient edge (juce::Colour (0xff050607), 0.0f, outer.getY(),
                                       juce::Colour (0xff34373c), 0.0f, outer.getBottom(), false);
            edge.addColour (0.85, juce::Colour (0xff121316));
            g.setGradientFill (edge);
            g.fillRoundedRectangle (outer, corner + lip);

            // The fill covers the middle of the outer shape, leaving the lip band showing on every
            // side.
            g.setColour (fill);
            g.fillRoundedRectangle (area, corner);

            // Inner shadow along the top.
            juce::ColourGradient shade (juce::Colours::black.withAlpha (0.6f), 0.0f, area.getY(),
                                        juce::Colours::black.withAlpha (0.0f), 0.0f, area.getY() + lip * 2.5f, false);
            // A black fade over the top lip * 2.5 pixels of the fill: 0.6 alpha at the top edge,
            // clear at its lower end.
            g.setGradientFill (shade);
            g.fillRoundedRectangle (area.withHeight (lip * 2.5f), corner);
        }

        // A thin groove: a dark line with a lit line under it.
        void paintGroove (juce::Graphics& g, juce::Line<float> line)
        {
            const auto horizontal = std::abs (line.getStartY() - line.getEndY()) < 0.5f;
            const auto offset = horizontal ? juce::Point<float> (0.0f, 1.5f) : juce::Point<float> (1.5f, 0.0f);
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.drawLine (line, 1.5f);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.drawLine ({ line.getStart() + offset, line.getEnd() + offset }, 1.2f);
        }

        // A text style. The shared styles leave text empty, and captionAt fills it in.
        struct Caption
        {
            juce::String text;
            float height;
            // Extra kerning factor passed to the font.
            float tracking;
            juce::Colour colour;
        };

        // Printed caption: a soft dark shadow under light text.
        void paintCaption (juce::Graphics& g, juce::Typeface::Ptr typeface, const Caption& caption,
                           juce::Rectangle<float> box, juce::Justification justification)
        {
            // Draws the same text twice: a dark copy 1.6 pixels lower first, then the coloured
            // text on top. The false argument turns off ellipses, so text that does not fit is not
            // shortened.
            const auto font = juce::Font (typeface).withHeight (caption.height).withExtraKerningFactor (caption.tracking);
            g.setFont (font);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.drawText (caption.text, box.translated (0.0f, 1.6f), justification, false);
            g.setColour (caption.colour);
            g.drawText (caption.text, box, justification, false);
        }

        const juce::Colour captionColour (0xffcdd0d6);
        const juce::Colour quietColour (0xff8b9099);
    }

    juce::Image paintBackground (juce::Typeface::Ptr typeface)
    {
        // An opaque RGB image, cleared when created; paintMetal then overwrites every pixel.
        juce::Image image (juce::Image::RGB, backgroundWidth, backgroundHeight, true);
        paintMetal (image);

        juce::Graphics g (image);

        // The band display covers its area; only the recess around it shows.
        paintRecess (g, editorBox (0.02f, 0.035f, 0.66f, 0.93f).expanded (2.0f), 5.0f, 4.0f, juce::Colour (0xff0a0b0d));

        // Read-outs: recessed wells under the two black boxes.
        const auto inputBox = editorBox (0.8f, 0.036f, 0.086f, 0.05f);
        // In the image, inputBox comes to (960, 24, 102, 34). Each well is expanded by one pixel
        // so that its lip sits just outside the box.
        const auto outputBox = editorBox (0.894f, 0.036f, 0.086f, 0.05f);
        paintRecess (g, inputBox.expanded (1.0f), 2.0f, 3.0f, juce::Colours::black);
        paintRecess (g, outputBox.expanded (1.0f), 2.0f, 3.0f, juce::Colours::black);

        // The shared small caption style. captionAt copies a style and sets its text, so one style
        // can serve several labels.
        const Caption small { {}, 15.0f, 0.14f, quietColour };
        auto captionAt = [&] (const Caption& style, const juce::String& text)
        {
            auto c = style;
            c.text = text;
            return c;
        };

        // Each label sits 6 pixels below its read-out, is 18 pixels tall and is centred on the
        // box's width.
        paintCaption (g, typeface, captionAt (small, "IN"), inputBox.withY (inputBox.getBottom() + 6.0f).withHeight (18.0f), juce::Justification::centred);
        paintCaption (g, typeface, captionAt (small, "OUT"), outputBox.withY (outputBox.getBottom() + 6.0f).withHeight (18.0f), juce::Justification::centred);
        // Right-aligned in a box running from x 834 to inputBox.getX() - 12. With inputBox at x
        // 960, the box is 114 wide and ends at 948, 12 pixels short of the input well.
        paintCaption (g, typeface, { "LOUDNESS", 17.0f, 0.12f, captionColour },
                      juce::Rectangle<float> (834.0f, inputBox.getY(), inputBox.getX() - 846.0f, inputBox.getHeight()),
                      juce::Justification::centredRight);

        // Title block under the logo click area.
        const auto logo = editorBox (0.685f, 0.15f, 0.305f, 0.24f);
        // In the image, logo is (822, 104, 366, 168). This groove runs 8 pixels above it, inset 12
        // pixels at each end.
        paintGroove (g, { logo.getX() + 12.0f, logo.getY() - 8.0f, logo.getRight() - 12.0f, logo.getY() - 8.0f });

        {
            // The title box starts 14 pixels into the logo area and is 70 tall. A dark copy is
            // drawn 2.5 pixels lower before the silver gradient, which runs from 12 pixels below
            // the box's top to 12 above its bottom.
            const auto titleBox = juce::Rectangle<float> (logo.getX(), logo.getY() + 14.0f, logo.getWidth(), 70.0f);
            const auto font = juce::Font (typeface).withHeight (64.0f).withExtraKerningFactor (0.10f);
            g.setFont (font);
            g.setColour (juce::Colours::black.withAlpha (0.75f));
            g.drawText ("VORENTA", titleBox.translated (0.0f, 2.5f), juce::Justification::centred, false);
            juce::ColourGradient silver (juce::Colour (0xfff4f5f7), 0.0f, titleBox.getY() + 12.0f,
                                         juce::Colour (0xffa9adb5), 0.0f, titleBox.getBottom() - 12.0f, false);
            g.setGradientFill (silver);
            g.drawText ("VORENTA", titleBox, juce::Justification::centred, false);
        }

        // A hairline in the colours of the display's wash, fading at both ends.
        {
            // A bar 220 pixels wide and 2 tall, centred on the logo and 91 pixels below its top.
            // The gradient is transparent at both ends, with partly opaque stops at 0.2, 0.5 and
            // 0.8 of its width.
            const auto y = logo.getY() + 91.0f;
            const auto left = logo.getCentreX() - 110.0f, right = logo.getCentreX() + 110.0f;
            juce::ColourGradient accent (juce::Colour (0x00ffb3cb), left, y, juce::Colour (0x00bd9cf2), right, y, false);
            accent.addColour (0.2, juce::Colour (0xccffb3cb));
            accent.addColour (0.5, juce::Colour (0xccffe27a));
            accent.addColour (0.8, juce::Colour (0xccbd9cf2));
            g.setGradientFill (accent);
            g.fillRect (juce::Rectangle<float> (left, y, right - left, 2.0f));
        }

        // Two centred lines under the hairline, at 100 and 132 pixels below the logo's top.
        paintCaption (g, typeface, { "Pellimor Sound", 22.0f, 0.04f, juce::Colour (0xffb9bdc5) },
                      juce::Rectangle<float> (logo.getX(), logo.getY() + 100.0f, logo.getWidth(), 26.0f), juce::Justification::centred);
        paintCaption (g, typeface, { "1.1.2", 14.0f, 0.10f, quietColour },
                      juce::Rectangle<float> (logo.getX(), logo.getY() + 132.0f, logo.getWidth(), 18.0f), juce::Justification::centred);

        // A closing groove 6 pixels below the logo area, matching the one above it.
        paintGroove (g, { logo.getX() + 12.0f, logo.getBottom() + 6.0f, logo.getRight() - 12.0f, logo.getBottom() + 6.0f });

        // Global knobs: names to their right, the mix knob's two ends beside it.
        const Caption knobName { {}, 20.0f, 0.10f, captionColour };
        // Used only to place each name past the knob's right edge: 41 pixels from the centre plus
        // a 20-pixel gap.
        const auto knobRadius = 41.0f;
        // Vertical centres are fractions of the editor height, passed through globalKnobCentre in
        // the same way for every knob.
        const struct { const char* name; float centre; } knobs[] = { { "RELEASE", 0.633f }, { "GATING", 0.757f }, { "COMP MIX", 0.881f } };

        for (const auto& knob : knobs)
        {
            // For RELEASE, c is (922, 438), so its name box starts at x 983 and is centred on y
            // 438.
            const auto c = globalKnobCentre (knob.centre);
            paintCaption (g, typeface, captionAt (knobName, knob.name),
                          juce::Rectangle<float> (c.x + knobRadius + 20.0f, c.y - 14.0f, 200.0f, 28.0f), juce::Justification::centredLeft);
        }

        // DRY and WET are centred 44 pixels either side of the mix knob's centre and 52 pixels
        // below it.
        const auto mix = globalKnobCentre (0.881f);
        const Caption end { {}, 14.0f, 0.12f, quietColour };
        paintCaption (g, typeface, captionAt (end, "DRY"), juce::Rectangle<float> (60.0f, 16.0f).withCentre ({ mix.x - 44.0f, mix.y + 52.0f }), juce::Justification::centred);
        paintCaption (g, typeface, captionAt (end, "WET"), juce::Rectangle<float> (60.0f, 16.0f).withCentre ({ mix.x + 44.0f, mix.y + 52.0f }), juce::Justification::centred);

        return image;
    }
}
