#pragma once

// Small helpers for the drawing tests: software-rendered images, ink statistics
// and saving the renders as PNGs for a person to look at.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skintest
{
inline juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

inline juce::Image paintComponent (juce::Component& component)
{
    auto image = blankImage (component.getWidth(), component.getHeight());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

inline juce::Image drawInto (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    draw (g);
    return image;
}

inline juce::uint8 alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

// Bounding box and count of the pixels whose alpha passes the threshold.
struct Ink
{
    juce::Rectangle<int> bounds;
    int count = 0;
    int maxAlpha = 0;
};

inline Ink inkOf (const juce::Image& image, int minAlpha = 1, juce::Rectangle<int> within = {})
{
    if (within.isEmpty())
        within = image.getBounds();

    Ink ink;
    int left = within.getRight(), top = within.getBottom(), right = within.getX() - 1, bottom = within.getY() - 1;

    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
        {
            const int a = image.getPixelAt (x, y).getAlpha();

            if (a < minAlpha)
                continue;

            ++ink.count;
            ink.maxAlpha = juce::jmax (ink.maxAlpha, a);
            left = juce::jmin (left, x);
            top = juce::jmin (top, y);
            right = juce::jmax (right, x);
            bottom = juce::jmax (bottom, y);
        }

    if (ink.count > 0)
        ink.bounds = { left, top, right - left + 1, bottom - top + 1 };

    return ink;
}

// Largest per-channel distance, weighted by the pixel's alpha, of every pixel with
// at least minAlpha from the given RGB: text drawn in one colour keeps its hue.
// The weighting keeps the rounding of faint, premultiplied pixels out of it.
inline int maxRgbDistance (const juce::Image& image, juce::Colour rgb, int minAlpha)
{
    int worst = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const int a = c.getAlpha();

            if (a < minAlpha)
                continue;

            const int d = juce::jmax (std::abs (c.getRed() - rgb.getRed()),
                                      std::abs (c.getGreen() - rgb.getGreen()),
                                      std::abs (c.getBlue() - rgb.getBlue()));
            worst = juce::jmax (worst, (d * a + 254) / 255);
        }

    return worst;
}

// Mean absolute channel difference of two images of the same size.
inline double meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            sum += std::abs (p.getAlpha() - q.getAlpha()) + std::abs (p.getRed() - q.getRed())
                 + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
        }

    return sum / (4.0 * a.getWidth() * a.getHeight());
}

// Saves the render three times enlarged, over a mid-grey backdrop so that
// translucent white shows, under <build>/test-output/skins/<name>.png.
inline void saveRender (const juce::Image& image, const juce::String& name)
{
    constexpr int scale = 3;
    auto view = blankImage (image.getWidth() * scale, image.getHeight() * scale);
    {
        juce::Graphics g (view);
        g.fillAll (juce::Colour (0xff505a64));
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (image, view.getBounds().toFloat());
    }

    const auto dir = juce::File (VORENTA_TEST_OUTPUT_DIR).getChildFile ("skins");
    dir.createDirectory();
    const auto file = dir.getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (view, out);
}
} // namespace skintest
