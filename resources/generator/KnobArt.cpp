/*
 * Paints the knob filmstrip, one frame per pointer position, stacked vertically. paintKnobBase
 * computes the parts that never rotate once, pixel by pixel, at four times the frame size.
 * paintKnobFilmstrip copies that base for each frame, strokes the pointer at that frame's angle,
 * downsamples the copy and places it below the previous frame. Only the pointer is redrawn, so the
 * rim and cap lighting is identical in every frame and the light stays fixed while the knob
 * appears to turn.
 */
#include "KnobArt.h"
#include "Grain.h"
#include "Supersample.h"

namespace artwork
{
    namespace
    {
        constexpr int oversampling = 4;
        constexpr float twoPi = 6.28318531f;

        // Radii in frame pixels (a frame is 65 wide, centre 32.5).
        constexpr float rimOuter = 25.5f;
        constexpr float rimInner = 20.5f;
        // The pointer runs from radius 7.5 to 18.5, inside the cap, which ends at rimInner, so it
        // never reaches the rim.
        constexpr float pointerInner = 7.5f;
        constexpr float pointerOuter = 18.5f;

        juce::Colour shadeGrey (float level, float coolness = 0.035f)
        {
            // A grey of the given level with red lowered and blue raised by coolness. Blue is
            // capped at 1 because the level can reach 1.
            const auto v = clamp01 (level);
            return juce::Colour::fromFloatRGBA (v * (1.0f - coolness), v, juce::jmin (1.0f, v * (1.0f + coolness)), 1.0f);
        }

        // Everything that does not turn: shadow, metallic rim and dark cap.
        // The light comes from the upper left and stays put while the knob turns.
        juce::Image paintKnobBase()
        {
            const auto size = knobFrameSize * oversampling;
            juce::Image image (juce::Image::ARGB, size, size, true);
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

            const auto centre = (float) knobFrameSize * 0.5f;
            const auto aa = 0.5f;               // anti-aliasing band in frame pixels
            const juce::Point<float> light (-0.55f, -0.83f);

            for (int py = 0; py < size; ++py)
            {
                for (int px = 0; px < size; ++px)
                {
                    // Each working pixel's centre is converted back to frame pixels relative to
                    // the frame centre, so the radii above apply unchanged at four-times
                    // resolution.
                    const auto x = ((float) px + 0.5f) / (float) oversampling - centre;
                    const auto y = ((float) py + 0.5f) / (float) oversampling - centre;
                    const auto d = std::sqrt (x * x + y * y);
                    const auto angle = std::atan2 (y, x);
                    // The direction is undefined at the exact centre, so radial falls back to zero
                    // there.
                    const auto radial = d > 0.0001f ? juce::Point<float> (x / d, y / d) : juce::Point<float>();
                    // The light vector is close to unit length, so facing runs from about -1 to
                    // +1.
                    const auto facing = radial.x * light.x + radial.y * light.y;   // +1 towards the light

                    // Soft drop shadow, offset downwards.
                    const auto sy = y - 1.6f;
                    // The shadow is centred 1.6 pixels below the knob. It is 0.62 opaque out to
                    // 22.5 pixels from that point and fades to nothing at 31.
                    const auto shadowDistance = std::sqrt (x * x + sy * sy);
                    const auto shadowAlpha = 0.62f * (1.0f - smoothEdge (rimOuter - 3.0f, rimOuter + 5.5f, shadowDistance));
                    auto pixel = juce::Colours::black.withAlpha (shadowAlpha);

                    // Conical reflection of a spun metal surface: two opposite bright lobes.
                    const auto sheen = std::pow (std::abs (std::cos (angle + 0.95f)), 8.0f);

                    if (d < rimOuter + aa)
                    {
                        juce::Colour surface;

                        if (d >= rimInner)
                        {
                            // Rounded metal rim: the outer slope faces away from the centre.
                            const auto t = (d - rimInner) / (rimOuter - rimInner);
                            // t runs from 0 at rimInner to 1 at rimOuter. slope goes from about
                            // -0.92 to +0.99 and crosses zero at t 0.45, so the inner slope is lit
                            // on the side away from the light and the outer slope on the side
                            // facing it.
                            const auto slope = std::sin ((t - 0.45f) * 2.6f);
                            const auto brushed = ringNoise (d, angle, 9.0f, 1.2f, 11u) - 0.5f;
                            auto level = 0.30f + 0.26f * slope * facing + 0.36f * sheen + 0.09f * brushed;
                            level *= 1.0f - 0.35f * smoothEdge (0.82f, 1.0f, t);                 // dark outer edge
                            // Caps rim brightness so that sheen and slope together cannot approach
                            // white.
                            level = juce::jmin (level, 0.78f);
                            surface = shadeGrey (level);
                        }
                        else
                        {
                            // Dark cap with fine concentric brushing and a faint dome light.
                            const auto brushed = ringNoise (d, angle, 7.0f, 0.9f, 23u) - 0.5f;
                            const auto dome = -(x * light.x + y * light.y) / rimInner;          // -1 .. 1, lit side positive
                            auto level = 0.135f + 0.035f * dome + 0.055f * sheen + 0.028f * brushed;
                            level *= 1.0f - 0.45f * smoothEdge (rimInner - 1.6f, rimInner, d);  // groove at the rim
                            surface = shadeGrey (level, 0.06f);
                        }

                        // coverage is 1 inside rimOuter - 0.5 and 0 beyond rimOuter + 0.5; across
                        // that band the shadow blends into the surface. Alpha takes the larger of
                        // the two, so the edge is never more transparent than the shadow beneath
                        // it.
                        const auto coverage = 1.0f - smoothEdge (rimOuter - aa, rimOuter + aa, d);
                        pixel = pixel.interpolatedWith (surface, coverage).withAlpha (juce::jmax (pixel.getFloatAlpha(), coverage));
                    }

                    data.setPixelColour (px, py, pixel);
                }
            }

            return image;
        }

        void paintPointer (juce::Graphics& g, float angleFromUp)
        {
            const auto centre = (float) knobFrameSize * 0.5f;
            // Because image y grows downward, angle 0 points straight up and positive angles turn
            // clockwise.
            const auto dx = std::sin (angleFromUp), dy = -std::cos (angleFromUp);
            const juce::Line<float> line (centre + dx * pointerInner, centre + dy * pointerInner,
                                          centre + dx * pointerOuter, centre + dy * pointerOuter);
            const juce::PathStrokeType stroke (2.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

            juce::Path path;
            path.startNewSubPath (line.getStart());
            path.lineTo (line.getEnd());

            // Shadow, then a faint glow, then the pointer itself.
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            // The shadow stroke is wider and offset by (0.35, 0.75), and the faint glow is wider
            // still. The pointer itself is drawn last, on top of both.
            g.strokePath (path, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                          juce::AffineTransform::translation (0.35f, 0.75f));
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            g.strokePath (path, juce::PathStrokeType (4.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (juce::Colour (0xfff7f7f5));
            g.strokePath (path, stroke);
        }
    }

    juce::Image paintKnobFilmstrip()
    {
        const auto base = paintKnobBase();
        juce::Image strip (juce::Image::ARGB, knobFrameSize, knobFrameSize * knobFrameCount, true);
        juce::Graphics stripGraphics (strip);
        constexpr float sweep = twoPi * 0.75f;   // 270 degrees

        for (int frame = 0; frame < knobFrameCount; ++frame)
        {
            // A fresh copy for each frame keeps base free of earlier pointers.
            auto large = base.createCopy();
            {
                juce::Graphics g (large);
                g.addTransform (juce::AffineTransform::scale ((float) oversampling));
                // proportion runs from 0 on the first frame to 1 on the last, so the pointer
                // sweeps from -135 to +135 degrees. With an odd frame count, the middle frame
                // points straight up.
                const auto proportion = (float) frame / (float) (knobFrameCount - 1);
                paintPointer (g, -sweep * 0.5f + sweep * proportion);
            }

            // Each downsampled frame goes directly below the previous one, so frame n starts at y
            // = n * knobFrameSize.
            stripGraphics.drawImageAt (downsample (large, oversampling), 0, frame * knobFrameSize);
        }

        return strip;
    }
}
