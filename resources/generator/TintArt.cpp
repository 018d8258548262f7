/*
 * Paints the tint square one pixel at a time. Each pixel's centre is mapped into 0..1, nudged off
 * course by value noise, and then given a weighted mix of the anchor colours. Per-pixel grain is
 * added last, and the channels are clamped and written fully opaque.
 */
#include "TintArt.h"
#include "Grain.h"

namespace artwork
{
    namespace
    {
        // A position may lie a little outside the square, such as 1.05, so that only the fall-off
        // of that colour reaches the nearby edge.
        struct Anchor
        {
            float x, y;           // 0..1 across the square
            juce::Colour colour;
        };

        // Blend weights fall off smoothly with distance, so the colours melt
        // into each other with no visible centre.
        const Anchor anchors[] = {
            { 0.00f, 0.00f, juce::Colour (0xfffff3dc) },   // cream
            { 1.00f, 0.00f, juce::Colour (0xffffe27a) },   // yellow
            { 0.00f, 0.82f, juce::Colour (0xffffb3cb) },   // pink
            { 0.55f, 1.05f, juce::Colour (0xffbd9cf2) },   // violet
            { 1.05f, 0.95f, juce::Colour (0xffcfa8ee) },   // violet, warmer
            { 0.50f, 0.40f, juce::Colour (0xffffe9d0) },   // light middle
        };
    }

    juce::Image paintTint()
    {
        juce::Image image (juce::Image::ARGB, tintSize, tintSize, true);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        for (int py = 0; py < tintSize; ++py)
        {
            for (int px = 0; px < tintSize; ++px)
            {
                // Pixel centres are used, not corners: px 0 maps to 0.5 / 341 and px 340 maps to
                // 340.5 / 341, so the grid sits evenly inside 0..1.
                const auto x = ((float) px + 0.5f) / (float) tintSize;
                const auto y = ((float) py + 0.5f) / (float) tintSize;

                // Slow waviness so the wash does not look like a plain gradient.
                const auto wx = x + 0.05f * (valueNoise (x * 3.0f, y * 3.0f, 5u) - 0.5f);
                const auto wy = y + 0.05f * (valueNoise (x * 3.0f, y * 3.0f, 9u) - 0.5f);

                float r = 0, g = 0, b = 0, total = 0;

                for (const auto& a : anchors)
                {
                    const auto dx = wx - a.x, dy = wy - a.y;
                    // Gaussian weight: at distance 0.3 it is exp(-1), about 0.37, and at distance
                    // 0.6 it is exp(-4), about 0.018. Because exp is always positive, total is
                    // above zero for the divisions below.
                    const auto weight = std::exp (-(dx * dx + dy * dy) / 0.09f);
                    r += weight * a.colour.getFloatRed();
                    g += weight * a.colour.getFloatGreen();
                    b += weight * a.colour.getFloatBlue();
                    total += weight;
                }

                // Fine grain, slightly coloured.
                const auto grain = (latticeValue (px, py, 31u) - 0.5f) * 0.045f;
                // grain moves all three channels alike, while tintGrain is added to red and taken
                // from blue, so each pixel also drifts slightly warmer or cooler.
                const auto tintGrain = (latticeValue (px, py, 37u) - 0.5f) * 0.015f;
                data.setPixelColour (px, py, juce::Colour::fromFloatRGBA (clamp01 (r / total + grain + tintGrain),
                                                                          clamp01 (g / total + grain),
                                                                          clamp01 (b / total + grain - tintGrain),
                                                                          1.0f));
            }
        }

        return image;
    }
}
