/*
 * Paints the band display. Each paint updates the gain-change range, records smoothed band values
 * in a 15-entry history and draws scope traces, gain-change bars and echoes into an off-screen
 * image through Canvas. It then draws that image with a stretched tint image and, while hovered, a
 * caption. Mouse movement picks the band under the pointer from crossoverPosition, a real exit
 * clears it, and a click sends a change message. Scope rings are read with relaxed atomic loads.
 * Each paint advances historyIndex, so the echoes move once per repaint.
 */
#include "ScrollMeter.h"

#include "resources/EmbeddedResources.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Ring index of any (possibly negative) column number.
    int ringIndex (int column)
    {
        // The double modulo maps negative columns into range; -1 becomes ringSize - 1.
        return ((column % ScrollMeter::ringSize) + ScrollMeter::ringSize) % ScrollMeter::ringSize;
    }

    uint32_t withAlpha (uint32_t argb, int alpha)
    {
        // Replaces the top byte with the alpha, clamped to 0..255.
        return (argb & 0x00ffffffu) | ((uint32_t) juce::jlimit (0, 255, alpha) << 24);
    }
}

ScrollMeter::ScrollMeter()
{
    captionTypeface = juce::Typeface::createSystemTypefaceFor (resources::interBoldTtf,
                                                               (size_t) resources::interBoldTtfSize);

    tintImage = juce::ImageFileFormat::loadFrom (resources::tintPng, (size_t) resources::tintPngSize);
    // Alpha is scaled once at load, to 22 percent.
    if (tintImage.isValid())
        tintImage.multiplyAllAlphas (0.22f);

    // The face is built only from valid data; paint checks the face before drawing any text with
    // it.
    if (overlayFontData.createFromData (resources::interBoldTtf, (size_t) resources::interBoldTtfSize))
        overlayFontFace.createFromData (overlayFontData, 0);

    setOpaque (true);
}

ScrollMeter::~ScrollMeter() = default;

ScrollMeter::Lane ScrollMeter::lane (int band) const
{
    const float p1 = crossoverPosition[0], p2 = crossoverPosition[1], p3 = crossoverPosition[2];

    switch (band)
    {
        // Each lane is {left, width, centre} as fractions of the width. With p1 = 0.25, band 0
        // starts at 0.01, is 0.24 wide and is centred at 0.12. The last band spans p3 to 0.99, and
        // its centre sits 0.003 left of that span's midpoint.
        case 0:  return { 0.01f, p1 - 0.01f, p1 / 2.0f - 0.005f };
        case 1:  return { p1, p2 - p1, (p1 + p2) / 2.0f - 0.006f };
        case 2:  return { p2, p3 - p2, (p2 + p3) / 2.0f - 0.007f };
        default: return { p3, 0.99f - p3, p3 / 2.0f + 0.492f };
    }
}

void ScrollMeter::mouseMove (const juce::MouseEvent& e)
{
    mouseOver = 1;
    // The position is normalised to 0..1; jmax avoids dividing by zero at width 0.
    mouseX = (float) e.x / (float) juce::jmax (1, getWidth());

    // With crossovers at 0.25, 0.5 and 0.75, mouseX 0.5 fails the second test and selects band 2.
    if (mouseX < crossoverPosition[0])       bandUnderMouse = 0;
    else if (mouseX < crossoverPosition[1])  bandUnderMouse = 1;
    else if (mouseX < crossoverPosition[2])  bandUnderMouse = 2;
    else                                     bandUnderMouse = 3;

    bandChanged = 1;
}

void ScrollMeter::mouseExit (const juce::MouseEvent& e)
{
    // JUCE also reports an exit when the pointer enters a child lying over the
    // display (the crossover and band controls); only a real exit counts.
    const bool outside = e.x < 0 || e.y < 0 || e.x >= getWidth() || e.y >= getHeight();

    if (! e.mouseWasDraggedSinceMouseDown() && outside)
    {
        mouseOver = 0;
        bandChanged = 1;
        bandUnderMouse = -1;
    }
}

void ScrollMeter::mouseDown (const juce::MouseEvent&)
{
    // Listeners receive change messages asynchronously on the message thread.
    sendChangeMessage();
}

void ScrollMeter::resized()
{
    // The image is rebuilt and cleared on every resize. It is a software image, so Canvas draws
    // straight into its pixels.
    offscreenImage = juce::Image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()),
                                  true, juce::SoftwareImageType());
}

juce::String ScrollMeter::scaleCaption() const
{
    // With shownTopDb 0.5 and shownBottomDb -6, the span is 0.5 + 9.6 = 10.1, which reads "10dB
    // scale (wet)".
    const float span = shownTopDb - 1.6f * shownBottomDb;
    return juce::String ((int) span) + "dB scale (wet)";
}

void ScrollMeter::paint (juce::Graphics& g)
{
    // 1. Nothing at all before the first layout.
    if (offscreenImage.isNull())
        return;

    // 2. Draw straight into the off-screen image's pixels.
    Canvas ctx (offscreenImage);
    Canvas::Gradient gradient;
    Canvas::GlyphBuffer glyphBuffer;

    const float w = (float) getWidth(), h = (float) getHeight();
    const int W = getWidth(), H = getHeight();
    const int col = meterColumn;
    const int k = historyIndex;

    // 3. Gain-change state: scale boosts, widen the range at once, let it recover slowly.
    for (int b = 0; b < 4; ++b)
    {
        for (int c = 0; c < 2; ++c)
        {
            if (channelOn[c] == 0)
                continue;

            float v = gainChangeDb[c][b];
            if (v > 0.0f)
            {
                // The scaled value is written back, so a boost left unchanged elsewhere shrinks by
                // a third on each paint: 3, then 1, then 0.33.
                v = 0.33f * v;
                gainChangeDb[c][b] = v;
            }

            // The top jumps to v + 0.5 when v + 0.5 exceeds it, else falls 0.0002 per paint, never
            // below 0.5. The bottom jumps to v - 0.5 when that lies below it, else rises 0.0002
            // per paint, never above -6.
            rangeTopDb = rangeTopDb < v + 0.5f ? v + 0.5f : std::max (rangeTopDb - 0.0002f, 0.5f);
            rangeBottomDb = v - 0.5f < rangeBottomDb ? v - 0.5f : std::min (rangeBottomDb + 0.0002f, -6.0f);
            // One-pole smoothing closes half the remaining gap on each paint.
            smoothedGainChangeDb[c][b] += 0.5f * (v - smoothedGainChangeDb[c][b]);
        }
    }

    // The shown range follows the range by 1 percent of the gap per paint, so scale changes ease
    // in over many repaints.
    shownTopDb += 0.01f * (rangeTopDb - shownTopDb);
    shownBottomDb += 0.01f * (rangeBottomDb - shownBottomDb);

    // Only enabled channels overwrite slot k; a disabled channel keeps its old history.
    for (int c = 0; c < 2; ++c)
        if (channelOn[c] != 0)
            for (int b = 0; b < 4; ++b)
                gainChangeHistory[b][c][k] = smoothedGainChangeDb[c][b];

    const float T = shownTopDb;
    const float B = 1.6f * shownBottomDb;

    // Edge of a band's gain-change bar for a value v: hangs from the top for
    // mid, mirrored to rise from the bottom for side.
    auto barEdge = [&] (int c, float v)
    {
        // With T 0.5 and shownBottomDb -6 (B -9.6), the mid edge sits at about 0.12h for v 0 and
        // 0.49h for v -6. The side edge sits at 0.88h and 0.51h.
        if (c == 0)
            return (1.07f + (B - 0.625f * v) / (T - B)) * h;

        return ((0.625f * v - B) / (T - B) - 0.07f) * h;
    };

    // 4. Background.
    ctx.fillAll (0xff000000);

    // 5. Crossover markers while hovered.
    if (mouseOver != 0 && bypassed == 0)
    {
        // A vertical gradient that fades in over the first tenth and out after 92 percent.
        gradient.setValues (0, (int) (0.05f * h), 0, (int) (0.99f * h));
        gradient.resetStops();
        gradient.addStop (0.0, 0x00ffffff);
        gradient.addStop (0.1, 0x4dffffff);
        gradient.addStop (0.92, 0x4dffffff);
        gradient.addStop (1.0, 0x00ffffff);

        for (float p : crossoverPosition)
            ctx.fillRect ({ p * w - 1.5f, 0, 3, h }, gradient);
    }

    // 6. Scope traces, high bands first, side under mid.
    for (int b = 3; b >= 0; --b)
    {
        for (int c = 1; c >= 0; --c)
        {
            const auto* mxRing = maxRing[c][b];
            const auto* mnRing = minRing[c][b];

            if (channelOn[c] == 0 || mxRing == nullptr || mnRing == nullptr)
                continue;

            // More reduction gives a more opaque trace.
            const float s = smoothedGainChangeDb[c][b];
            // s 0 gives f 0.2, about alpha 46; s equal to shownBottomDb gives 1.4, clamped to 1
            // (about alpha 230); with shownBottomDb -6, s -3 gives 0.8.
            const float f = std::min (1.0f, std::max (0.0f, 0.2f + 1.2f * s / shownBottomDb));
            ctx.setFillStyle (withAlpha (bandColour[c][b], juce::roundToInt (229.5f * f)));

            // Align on the newest falling zero crossing of the column maxima so
            // that periodic signals stand still.
            int n = -150;
            // The search goes back at most 149 columns; if no crossing is found, n stays -150.
            for (int m = 0; m > -150; --m)
            {
                if (mxRing[ringIndex (col - 1 + m)].load (std::memory_order_relaxed) <= 0.0f
                    && mxRing[ringIndex (col - 2 + m)].load (std::memory_order_relaxed) >= 0.0f)
                {
                    n = m;
                    break;
                }
            }

            // The solo check comes after the search; bands it rejects draw no trace.
            if (! passesSolo (b))
                continue;

            const float centre = lane (b).centre;
            const float rowHeight = 0.00225f * w;

            // 399 rows: the newest at the bottom (y = h), each older one 0.25 percent of the
            // height higher. Row height scales with the width.
            for (int j = 0; j < 399; ++j)
            {
                const int i = ringIndex (col - 1 + n - j);
                const float mx = mxRing[i].load (std::memory_order_relaxed);
                const float mn = mnRing[i].load (std::memory_order_relaxed);
                const float y = (1.0f - 0.0025f * (float) j) * h;

                // A silent column, or one not yet written (max -5, min 5), is a stub.
                if (mn < -1e-11f || mx > 1e-11f)
                    ctx.fillRect ({ (centre + mn / 4.0f) * w, y, (mx - mn) * w / 4.0f + 4.0f, rowHeight });
                else
                    ctx.fillRect ({ centre * w, y, 4, rowHeight });
            }
        }
    }

    // 7. Gain-change bars.
    for (int b = 0; b < 4; ++b)
    {
        if (! passesSolo (b))
            continue;

        const auto ln = lane (b);

        for (int c = 0; c < 2; ++c)
        {
            if (channelOn[c] == 0)
                continue;

            const float v = gainChangeHistory[b][c][k];
            // All bars share a fixed low alpha of 0x21 out of 255.
            ctx.setFillStyle (withAlpha (bandColour[c][b], 0x21));

            if (c == 0)
                ctx.fillRect ({ ln.left * w + 1.0f, 0, ln.width * w - 2.0f, barEdge (0, v) });
            else
            {
                // The side bar starts at its edge, (q - 0.07)h, and its height (1.07 - q)h makes
                // it end exactly at h.
                const float q = (0.625f * v - B) / (T - B);
                ctx.fillRect ({ ln.left * w + 1.0f, (q - 0.07f) * h, ln.width * w - 2.0f, (1.07f - q) * h });
            }
        }
    }

    // 8. Echoes of the last 15 values, oldest and faintest first; the current
    //    value gets a shadow and an outlined marker.
    for (int m = 14; m >= 0; --m)
    {
        // t runs from 1/15 for the oldest echo to 1 for the current one. At m 14, t cubed is about
        // 0.0003, so the echo is nearly invisible; at m 0, it has alpha 204 and is 4.5 px thick.
        const float t = 0.06666667f * (float) (15 - m);
        const float t3 = t * t * t;
        const int echoAlpha = juce::roundToInt (204.0f * t3);
        const float d = 4.5f * t3;

        for (int c = 0; c < 2; ++c)
        {
            if (channelOn[c] == 0)
                continue;

            for (int b = 0; b < 4; ++b)
            {
                if (! passesSolo (b))
                    continue;

                const auto ln = lane (b);
                // k is always 0..14, so adding 15 keeps the index non-negative before the modulo.
                const float E = barEdge (c, gainChangeHistory[b][c][(k - m + 15) % 15]);

                ctx.setFillStyle (withAlpha (bandColour[c][b], echoAlpha));
                ctx.fillRect ({ ln.left * w + 1.0f, E - d / 2.0f, ln.width * w - 2.0f, d });

                if (m == 0)
                {
                    ctx.setFillStyle (0x7f000000);
                    ctx.fillRect ({ ln.left * w + 1.0f, E - 5.0f, ln.width * w - 2.0f, 10 });
                    ctx.setStrokeStyle (bandColour[c][b]);
                    ctx.setStrokeWidth (4);
                    // The 4-px line, centred on a 6-px-high box, reaches from E - 5 to E + 5,
                    // matching the shadow.
                    ctx.strokeRect ({ ln.left * w + 3.0f, E - 3.0f, ln.width * w - 6.0f, 6 });
                }
            }
        }
    }

    // 9.
    historyIndex = (k + 1) % 15;

    // 10. Bypass veil.
    if (bypassed != 0)
    {
        // The veil covers everything drawn so far but lies under the glare and the frame.
        ctx.fillAll (0xc8080808);

        if (overlayFontFace.isValid())
        {
            // The font is rebuilt at 64 px per em on every paint while bypassed.
            overlayFont.createFromFace (overlayFontFace, 64.0f);
            ctx.setFillStyle (0x4c33ffff);
            glyphBuffer.setUtf8Text ("BYPASSED");
            overlayFont.shape (glyphBuffer);
            Canvas::TextMetrics metrics;
            overlayFont.getTextMetrics (glyphBuffer, metrics);

            // Centred on 49 percent of the width by ink width and truncated to a whole pixel; the
            // baseline sits at 56 percent of the height.
            const auto x = std::trunc (0.49f * w - (float) (metrics.x1 - metrics.x0) / 2.0f);
            ctx.fillUtf8Text ({ x, (double) (int) (0.56f * h) }, overlayFont, "BYPASSED");
        }
    }

    // 11. Glare: a square in the top left corner, sized by the height.
    gradient.setValues (0, 0, (int) (0.5f * h), (int) (0.3f * h));
    gradient.resetStops();
    gradient.addStop (0.0, 0x0fffffff);
    gradient.addStop (1.0, 0x00ffffff);
    ctx.fillRect ({ 4, 4, (double) (H - 8), (double) (H - 8) }, gradient);

    // 12. Frame and bevel.
    ctx.setStrokeStyle (0xff000000);
    ctx.setStrokeWidth (2);
    // A width-2 line centred on the outer edges shows 1 px inside the image.
    ctx.strokeRect ({ 0, 0, w, h });
    ctx.setFillStyle (0xff333333);
    ctx.fillRect ({ 0, 0, 2, (double) H });
    ctx.setFillStyle (0xff595959);
    ctx.fillRect ({ (double) (W - 2), 0, 2, (double) H });

    gradient.setValues (0, 0, W, 0);
    gradient.resetStops();
    gradient.addStop (0.0, 0x7f7f7f7f);
    gradient.addStop (1.0, 0x007f7f7f);
    // The top highlight fades out from left to right; the bottom shading fades in from left to
    // right.
    ctx.fillRect ({ 4, 2, (double) (W - 8), 2 }, gradient);

    gradient.setValues (0, 0, W, 0);
    gradient.resetStops();
    gradient.addStop (0.0, 0x007f7f7f);
    gradient.addStop (1.0, 0x667f7f7f);
    ctx.fillRect ({ 4, (double) (H - 2), (double) (W - 6), 2 }, gradient);

    // 13.
    ctx.end();

    // 14. The drawing, then the faint colour wash stretched over all of it.
    g.drawImageAt (offscreenImage, 0, 0);
    // The tint is stretched from its own size to the whole component.
    if (tintImage.isValid())
        g.drawImage (tintImage, 0, 0, W, H, 0, 0, tintImage.getWidth(), tintImage.getHeight());

    // 15. Scale caption while hovered.
    if (mouseOver != 0 && bypassed == 0)
    {
        g.setFont (juce::Font (captionTypeface));
        g.setFont (16.0f);
        g.setColour (juce::Colour (0x66ffffffu));
        // The caption is left-aligned at 2 percent of the width, with its baseline at 98.5 percent
        // of the height.
        g.drawSingleLineText (scaleCaption(), (int) (0.02f * w), (int) (0.985f * h), juce::Justification::left);
    }

    // 16. The canvas and its helpers are released on return.
}
