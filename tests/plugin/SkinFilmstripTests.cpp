// The knob-filmstrip skin: frame choice, knob placement, button text placement
// and colours, and left/right labels.

#include "skins/SCLookAndFeel.h"
#include "resources/EmbeddedResources.h"
#include "tests/plugin/SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace skintest;

// filmstripFrame picks a frame by rounding position x 128 (frames minus one) up. For example,
// 0.001 gives 0.128, which becomes frame 1, while exactly 1/128 stays at frame 1. Positions just
// outside 0 to 1 clamp to the first and last frames.
TEST (SkinFilmstrip, FrameIsTheCeilingOfThePositionOverTheStrip)
{
    struct Case { float position; int frame; };
    const Case cases[] = { { 0.0f, 0 }, { 0.001f, 1 }, { 1.0f / 128.0f, 1 }, { 0.5f, 64 }, { 1.0f, 128 },
                           { 1.0f + 1.0e-6f, 128 }, { -1.0e-6f, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (SCLookAndFeel::filmstripFrame (129, c.position), c.frame) << "position " << c.position;

    EXPECT_EQ (SCLookAndFeel::filmstripFrame (0, 0.5f), -1) << "a strip that failed to decode has no frame";
}

TEST (SkinFilmstrip, KnobSquareIsCentredOnePixelUpAndLeft)
{
    struct Case { int x, y, w, h; juce::Rectangle<int> dest; };
    // Expected squares for three areas; for example, a 100x60 area at 10,20 yields a 58 px square
    // at 29,19.
    const Case cases[] = {
        { 0, 0, 65, 65, { 0, 0, 64, 64 } },      // trunc (-0.5) is 0, not -1
        { 10, 20, 100, 60, { 29, 19, 58, 58 } },
        { 0, 0, 80, 80, { 0, 0, 78, 78 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SCLookAndFeel::knobDestination (c.x, c.y, c.w, c.h), c.dest) << c.w << "x" << c.h;
}

TEST (SkinFilmstrip, ButtonTextAreaIsTheFrameworksMovedLeftAndUp)
{
    struct Case { int w, h; bool left, right; juce::Rectangle<int> area; };
    // The arguments are the button size, a font height of 10, and whether the left and right edges
    // are connected. The expected areas may have a negative x, and an 8 px wide button gives width
    // 0 rather than a negative width.
    const Case cases[] = {
        { 60, 30, false, false, { -1, 2, 48, 22 } },
        { 69, 50, false, false, { -1, 2, 57, 42 } },
        { 60, 30, true, true, { -2, 2, 50, 22 } },   // connected edges: indents 2 + 15 / 4
        { 60, 10, false, false, { -3, 1, 52, 4 } },  // yIndent roundToInt (3) and indents 2 + 5 / 2
        { 8, 30, false, false, { -3, 2, 0, 22 } },   // no room for text
    };

    for (const auto& c : cases)
        EXPECT_EQ (SCLookAndFeel::buttonTextArea (c.w, c.h, 10.0f, c.left, c.right), c.area) << c.w << "x" << c.h;
}

namespace
{
// Draws one frame of a vertical strip, whose frames are squares as wide as the strip stacked top
// to bottom. The frame is scaled into dest on a canvas the size of the slider and serves as the
// reference for comparison.
juce::Image knobFrame (const juce::Image& strip, int frame, juce::Rectangle<int> dest, int canvasW, int canvasH)
{
    const int side = strip.getWidth();
    return drawInto (canvasW, canvasH, [&] (juce::Graphics& g) {
        g.drawImage (strip, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(), 0, frame * side, side, side);
    });
}
} // namespace

TEST (SkinFilmstrip, SliderShowsTheFrameOfItsPositionInItsSquare)
{
    SCLookAndFeel skin;
    const auto strip = juce::ImageCache::getFromMemory (resources::knobFilmstripPng, resources::knobFilmstripPngSize);
    // 129 frames, the same count given to filmstripFrame above and looped over by the frame search
    // below.
    ASSERT_EQ (strip.getHeight() / strip.getWidth(), 129);

    struct Case { int w, h; double value; int frame; };
    // Slider values become the frames filmstripFrame would choose; in the non-square 120x80 case,
    // 0.25 x 128 = 32.
    const Case cases[] = { { 65, 65, 0.0, 0 }, { 65, 65, 0.001, 1 }, { 65, 65, 0.5, 64 },
                           { 65, 65, 1.0, 128 }, { 120, 80, 0.25, 32 } };

    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&skin);
        // A range of 0 to 1 makes the value equal to the slider's proportional position, so each
        // value maps straight to a frame.
        slider.setRange (0.0, 1.0);
        slider.setValue (c.value, juce::dontSendNotification);
        slider.setBounds (0, 0, c.w, c.h);

        const auto drawn = paintComponent (slider);
        const auto dest = SCLookAndFeel::knobDestination (0, 0, c.w, c.h);
        saveRender (drawn, "filmstrip-knob-" + juce::String (c.w) + "x" + juce::String (c.h)
                               + "-frame" + juce::String (c.frame));

        // Nothing outside the square.
        const auto ink = inkOf (drawn);
        EXPECT_TRUE (dest.contains (ink.bounds)) << "ink " << ink.bounds.toString() << " square " << dest.toString();

        // The drawing matches its own frame better than any other frame of the strip.
        int best = -1;
        // Starts high so that the first frame tried becomes the initial best.
        double bestDifference = 1.0e9;
        for (int frame = 0; frame < 129; ++frame)
        {
            const double d = meanDifference (drawn, knobFrame (strip, frame, dest, c.w, c.h));
            if (d < bestDifference)
            {
                bestDifference = d;
                best = frame;
            }
        }

        // The closest frame must be the expected one, with a mean difference under 0.01, so the
        // drawing is that frame and not merely near it.
        EXPECT_EQ (best, c.frame) << "value " << c.value;
        EXPECT_LT (bestDifference, 0.01);
        slider.setLookAndFeel (nullptr);
    }
}

TEST (SkinFilmstrip, ButtonShowsItsFaceAndItsTextInTheStateColour)
{
    SCLookAndFeel skin;
    const auto onFace = juce::ImageCache::getFromMemory (resources::buttonOnPng, resources::buttonOnPngSize);
    const auto offFace = juce::ImageCache::getFromMemory (resources::buttonOffPng, resources::buttonOffPngSize);
    // The test button below is given this same 69x50 size, so the face is drawn without scaling.
    ASSERT_EQ (onFace.getBounds(), juce::Rectangle<int> (0, 0, 69, 50));

    struct Case { bool on, enabled; juce::uint32 textColour; };
    // The text is 0xffff6666 when on and 0xffb2b2b2 when off, whether or not the button is
    // enabled.
    const Case cases[] = { { true, true, 0xffff6666 }, { false, true, 0xffb2b2b2 },
                           { true, false, 0xffff6666 }, { false, false, 0xffb2b2b2 } };

    for (const auto& c : cases)
    {
        juce::TextButton button ("ABC");
        button.setLookAndFeel (&skin);
        button.setBounds (0, 0, 69, 50);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);

        const auto drawn = paintComponent (button);
        saveRender (drawn, juce::String ("filmstrip-button-") + (c.on ? "on" : "off") + (c.enabled ? "" : "-disabled"));

        // At its own size the face is drawn pixel for pixel; only the text changes pixels,
        // and only inside the shifted text rectangle.
        const auto& face = c.on ? onFace : offFace;
        const auto textArea = SCLookAndFeel::buttonTextArea (69, 50, 10.0f, false, false);
        // Counts the pixels that differ from the face. Each one must lie in the text area, and
        // more than 20 must differ, which shows the text was really drawn.
        int changed = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 69; ++x)
                if (drawn.getPixelAt (x, y) != face.getPixelAt (x, y))
                {
                    ++changed;
                    EXPECT_TRUE (textArea.contains (x, y)) << "changed pixel " << x << "," << y;
                }
        EXPECT_GT (changed, 20);

        // The text alone: one colour, not dimmed when disabled, centred in the shifted
        // rectangle (x centre 27.5, not the framework's 34.5).
        const auto text = drawInto (69, 50, [&] (juce::Graphics& g) { skin.drawButtonText (g, button, false, false); });
        const auto ink = inkOf (text);
        EXPECT_EQ (ink.maxAlpha, 255);
        EXPECT_LE (maxRgbDistance (text, juce::Colour (c.textColour), 1), 2);
        EXPECT_NEAR (ink.bounds.toFloat().getCentreX(), 27.5f, 1.5f);
        EXPECT_NEAR (ink.bounds.toFloat().getCentreY(), 23.0f, 2.0f);
        button.setLookAndFeel (nullptr);
    }

    // A button too narrow for its indents draws no text.
    juce::TextButton narrow ("ABC");
    // 8 px leaves a text area of width 0, as the 8x30 buttonTextArea case shows, so the skin draws
    // nothing.
    narrow.setBounds (0, 0, 8, 30);
    const auto none = drawInto (8, 30, [&] (juce::Graphics& g) { skin.drawButtonText (g, narrow, false, false); });
    EXPECT_EQ (inkOf (none).count, 0);
}

TEST (SkinFilmstrip, LabelTextIsGreyOnTheSideTheFlagChooses)
{
    struct Case { int flag; bool left; };
    // Any nonzero flag, including -3, aligns left; 0 aligns right.
    const Case cases[] = { { 1, true }, { 0, false }, { -3, true } };

    for (const auto& c : cases)
    {
        SCLookAndFeel skin;
        skin.labelLeftAligned = c.flag;

        juce::Label label ({}, "Attack");
        label.setLookAndFeel (&skin);
        label.setJustificationType (juce::Justification::centred);   // ignored by the skin
        label.setColour (juce::Label::backgroundColourId, juce::Colours::blue); // ignored too
        label.setBounds (0, 0, 200, 20);

        const auto drawn = paintComponent (label);
        saveRender (drawn, "filmstrip-label-flag" + juce::String (c.flag));

        // On a 200 px label, left-aligned text must end before x 100, and right-aligned text must
        // start at x 100 or later.
        const auto ink = inkOf (drawn);
        ASSERT_GT (ink.count, 0);
        EXPECT_LE (maxRgbDistance (drawn, juce::Colour (0xff999999), 1), 2) << "grey text, no background";
        if (c.left)
            EXPECT_LT (ink.bounds.getRight(), 100) << "flag " << c.flag;
        else
            EXPECT_GE (ink.bounds.getX(), 100) << "flag " << c.flag;
        label.setLookAndFeel (nullptr);
    }
}
