/*
 * Paints one button face, with its LED lit or unlit, at four times the final resolution and passes
 * it through downsample with the same factor. paintButton sets a scale transform, so paintFace and
 * paintLed work in final button pixels while the working image holds the extra detail. The face,
 * including the LED's well, is drawn before the LED so the well sits under the lens. The LED is
 * drawn taller than wide so that it looks round once the button is shown squeezed.
 */
#include "ButtonArt.h"
#include "Grain.h"
#include "Supersample.h"

namespace artwork
{
    namespace
    {
        // Both dimensions of the working image are multiplied by this, and the same factor is
        // passed to downsample.
        constexpr int oversampling = 4;

        // The buttons are shown squeezed (about 36 x 21 on screen), so the LED is
        // drawn taller than wide here to appear round there.
        constexpr float ledCentreX = 53.5f, ledCentreY = 25.0f;
        constexpr float ledRadiusX = 5.2f, ledRadiusY = 6.4f;

        juce::Rectangle<float> faceBounds()
        {
            // Leaves 2 pixels at each side and 2.5 at the top and bottom for the shadow: (2, 2.5,
            // 65, 45) in a 69 x 50 button.
            return juce::Rectangle<float> (0.0f, 0.0f, (float) buttonWidth, (float) buttonHeight).reduced (2.0f, 2.5f);
        }

        juce::Rectangle<float> ledBounds (float grow)
        {
            // grow widens each side by grow and each end by grow * 1.23, close to the 6.4 / 5.2
            // ratio of the radii, so a grown ellipse keeps the LED's shape. ledBounds (0) is
            // (48.3, 18.6, 10.4, 12.8), and ledBounds (1.7) makes the well 13.8 wide and about 17
            // tall.
            return { ledCentreX - ledRadiusX - grow, ledCentreY - ledRadiusY - grow * 1.23f,
                     (ledRadiusX + grow) * 2.0f, (ledRadiusY + grow * 1.23f) * 2.0f };
        }

        void paintFace (juce::Graphics& g)
        {
            const auto face = faceBounds();
            constexpr float corner = 7.0f;

            // Soft shadow below the face.
            for (int i = 4; i >= 1; --i)
            {
                // Four translucent passes, each larger than the last and shifted down 1 pixel.
                // They overlap, so the band next to the face gets all four, about 34 % black (1 -
                // 0.9^4), and the shadow fades outward.
                g.setColour (juce::Colours::black.withAlpha (0.10f));
                g.fillRoundedRectangle (face.translated (0.0f, 1.0f).expanded ((float) i * 0.45f), corner + (float) i * 0.45f);
            }

            // Dark bezel, then the face with a top-lit gradient.
            g.setColour (juce::Colour (0xff0c0d0f));
            g.fillRoundedRectangle (face, corner);

            // The 1.2-pixel ring between face and inner stays as the dark bezel. The inner corner
            // shrinks by the same amount so the outlines stay concentric.
            const auto inner = face.reduced (1.2f);
            juce::ColourGradient body (juce::Colour (0xff3d4045), inner.getX(), inner.getY(),
                                       juce::Colour (0xff1d1e21), inner.getX(), inner.getBottom(), false);
            body.addColour (0.5, juce::Colour (0xff2b2d31));
            g.setGradientFill (body);
            g.fillRoundedRectangle (inner, corner - 1.2f);

            // Fine horizontal brushing.
            g.saveState();
            juce::Path clip;
            clip.addRoundedRectangle (inner, corner - 1.2f);
            // Clipping to the rounded inner face keeps the rectangular strips out of the corners.
            // restoreState removes the clip again before the LED well is drawn.
            g.reduceClipRegion (clip);

            // Strips 0.25 pixels tall, which is one image pixel at four-times scale. The sign of
            // the noise picks white or black, and its size sets the alpha, at most 0.045.
            for (float y = inner.getY(); y < inner.getBottom(); y += 0.25f)
            {
                const auto n = valueNoise (y * 3.1f, 0.5f, 71u) - 0.5f;
                g.setColour ((n > 0 ? juce::Colours::white : juce::Colours::black).withAlpha (std::abs (n) * 0.09f));
                g.fillRect (juce::Rectangle<float> (inner.getX(), y, inner.getWidth(), 0.25f));
            }

            // Top edge catch-light and a slightly lighter rim all round.
            g.setColour (juce::Colours::white.withAlpha (0.16f));
            g.drawRoundedRectangle (inner.reduced (0.35f), corner - 1.5f, 0.7f);
            juce::ColourGradient catchLight (juce::Colours::white.withAlpha (0.20f), 0.0f, inner.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, inner.getY() + 5.0f, false);
            g.setGradientFill (catchLight);
            // The catch-light fades out over the top 5 pixels of the face.
            g.fillRoundedRectangle (inner.withHeight (5.0f), corner - 1.2f);
            g.restoreState();

            // The LED's recessed well.
            g.setColour (juce::Colour (0xff08090a));
            // The well is the LED grown by 1.7 pixels. A faint light ring 0.45 pixels lower reads
            // as its lit lower edge.
            g.fillEllipse (ledBounds (1.7f));
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            g.drawEllipse (ledBounds (1.7f).translated (0.0f, 0.45f), 0.6f);
        }

        void paintLed (juce::Graphics& g, bool lit)
        {
            const auto led = ledBounds (0.0f);
            const auto centre = led.getCentre();

            if (lit)
            {
                // Glow spilling onto the face, clipped to it.
                g.saveState();
                juce::Path clip;
                // Clipping to the inner face, whose corner is 7 - 1.2 = 5.8, keeps the glow off
                // the bezel and inside the button.
                clip.addRoundedRectangle (faceBounds().reduced (1.2f), 5.8f);
                g.reduceClipRegion (clip);
                // A radial glow that fades to transparent 15 pixels from the LED centre, filled
                // into a 30 x 36 ellipse that is taller than wide, like the LED.
                juce::ColourGradient glow (juce::Colour (0x70ff2a1f), centre.x, centre.y,
                                           juce::Colour (0x00ff2a1f), centre.x + 15.0f, centre.y, true);
                g.setGradientFill (glow);
                g.fillEllipse (juce::Rectangle<float> (30.0f, 36.0f).withCentre (centre));
                g.restoreState();

                // Brightest near the centre, offset slightly up and to the left, darkening towards
                // the LED's lower right.
                juce::ColourGradient core (juce::Colour (0xffffd9cf), centre.x - 0.6f, centre.y - 1.0f,
                                           juce::Colour (0xffd9140b), led.getRight(), led.getBottom(), true);
                core.addColour (0.35, juce::Colour (0xffff4a36));
                g.setGradientFill (core);
                g.fillEllipse (led);
            }
            else
            {
                juce::ColourGradient dark (juce::Colour (0xff5a1d1b), centre.x, centre.y - 1.5f,
                                           juce::Colour (0xff250a0a), led.getRight(), led.getBottom(), true);
                g.setGradientFill (dark);
                g.fillEllipse (led);
            }

            // Specular highlight of the lens.
            g.setColour (juce::Colours::white.withAlpha (lit ? 0.55f : 0.22f));
            // A highlight 45 % as wide and 28 % as tall as the LED, centred near its top; it is
            // brighter when the LED is lit.
            g.fillEllipse (juce::Rectangle<float> (led.getWidth() * 0.45f, led.getHeight() * 0.28f)
                               .withCentre ({ centre.x - 0.8f, led.getY() + led.getHeight() * 0.24f }));
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // A thin dark outline separates the lens from the well in both states.
            g.drawEllipse (led, 0.5f);
        }
    }

    juce::Image paintButton (bool ledLit)
    {
        // A transparent ARGB canvas. The Graphics lives in its own scope, so it has been destroyed
        // before the image is handed to downsample.
        juce::Image large (juce::Image::ARGB, buttonWidth * oversampling, buttonHeight * oversampling, true);
        {
            juce::Graphics g (large);
            g.addTransform (juce::AffineTransform::scale ((float) oversampling));
            paintFace (g);
            paintLed (g, ledLit);
        }
        return downsample (large, oversampling);
    }
}
