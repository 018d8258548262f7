// The band-knob skin: ring, value arc and pointer line of the knob, and the
// outlined solo buttons.

#include "skins/SCLookAndFeelBig.h"
#include "tests/plugin/SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace
{
// The two angles span 1.5 pi, running clockwise from 7:30 round to 4:30 in JUCE's rotary
// convention, so position 0.5 lands at 2 pi, straight up; the pixel cases below rely on that.
constexpr float startAngle = juce::MathConstants<float>::pi * 1.25f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.75f;
} // namespace

TEST (SkinBandKnob, RingArcAndLineFollowTheArea)
{
    struct Case
    {
        int x, y, w, h;
        juce::Rectangle<float> ring;
        juce::Point<float> arcCentre;
        float arcRadius;
        juce::Point<float> lineEnd;
    };
    // In a square area the ring and arc coincide: 80 px gives a 56 px ring inset by 12, with
    // radius 28, both centred at 40,40. In a 100x60 area the ring is a 42 px square at the left
    // (inset 9, centre 30,30), while the arc is centred on the whole area at 50,30. In every case
    // the line ends at the ring's centre. The third case only moves the origin, so every expected
    // point shifts by 10,20.
    const Case cases[] = {
        { 0, 0, 80, 80, { 12.0f, 12.0f, 56.0f, 56.0f }, { 40.0f, 40.0f }, 28.0f, { 40.0f, 40.0f } },
        { 0, 0, 100, 60, { 9.0f, 9.0f, 42.0f, 42.0f }, { 50.0f, 30.0f }, 21.0f, { 30.0f, 30.0f } },
        { 10, 20, 100, 60, { 19.0f, 29.0f, 42.0f, 42.0f }, { 60.0f, 50.0f }, 21.0f, { 40.0f, 50.0f } },
    };

    for (const auto& c : cases)
    {
        // knobGeometry is static, so the layout is checked without a slider, a graphics context or
        // a skin object.
        const auto shape = SCLookAndFeelBig::knobGeometry (c.x, c.y, c.w, c.h);
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h) + " at " + juce::String (c.x) + "," + juce::String (c.y));
        EXPECT_FLOAT_EQ (shape.ring.getX(), c.ring.getX());
        EXPECT_FLOAT_EQ (shape.ring.getY(), c.ring.getY());
        EXPECT_FLOAT_EQ (shape.ring.getWidth(), c.ring.getWidth());
        EXPECT_FLOAT_EQ (shape.ring.getHeight(), c.ring.getHeight());
        EXPECT_FLOAT_EQ (shape.arcCentre.x, c.arcCentre.x);
        EXPECT_FLOAT_EQ (shape.arcCentre.y, c.arcCentre.y);
        EXPECT_FLOAT_EQ (shape.arcRadius, c.arcRadius);
        EXPECT_FLOAT_EQ (shape.lineEnd.x, c.lineEnd.x);
        EXPECT_FLOAT_EQ (shape.lineEnd.y, c.lineEnd.y);
    }
}

TEST (SkinBandKnob, KnobDrawsTranslucentRingArcAndLine)
{
    SCLookAndFeelBig skin;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::red); // never used

    // Alpha 0x33 where one stroke covers a pixel, 0x33 over 0x33 (92) where ring and arc overlap.
    struct Pixel { int x, y, alpha; const char* what; };
    // Each case draws one area at one position and samples pixels against an expected alpha; the
    // note on each pixel names the stroke that should cover it.
    struct Case { int w, h; float position; std::vector<Pixel> pixels; };
    const Case cases[] = {
        { 80, 80, 0.5f, { { 67, 40, 51, "ring at 3 o'clock, past the arc" },
                          { 12, 40, 92, "ring and arc at 9 o'clock" },
                          { 40, 30, 51, "line from 12 o'clock to the centre" },
                          { 40, 55, 0, "below the centre" },
                          { 40, 74, 0, "outside the ring" } } },
        { 80, 80, 0.0f, { { 12, 40, 51, "ring only: the arc has no length" },
                          { 30, 49, 51, "line from 7:30 to the centre" },
                          { 40, 30, 0, "no line to 12 o'clock" } } },
        { 100, 60, 1.0f, { { 8, 30, 51, "left of the ring, centred on (30, 30)" },
                           { 70, 30, 51, "right of the arc, centred on (50, 30)" },
                           { 50, 8, 51, "top of the arc" },
                           { 30, 8, 51, "top of the ring" },
                           { 90, 30, 0, "nothing right of the arc" } } },
    };

    for (const auto& c : cases)
    {
        // The skin is handed explicit bounds below; the slider is only sized to match them.
        slider.setSize (c.w, c.h);
        const auto drawn = drawInto (c.w, c.h, [&] (juce::Graphics& g) {
            skin.drawRotarySlider (g, 0, 0, c.w, c.h, c.position, startAngle, endAngle, slider);
        });
        const auto name = juce::String (c.w) + "x" + juce::String (c.h) + " at " + juce::String (c.position);
        saveRender (drawn, "bandknob-knob-" + juce::String (c.w) + "x" + juce::String (c.h) + "-"
                               + juce::String (juce::roundToInt (c.position * 100.0f)));

        // Every stroke must be white, so the red fill colour set on the slider must not show
        // anywhere.
        EXPECT_LE (maxRgbDistance (drawn, juce::Colours::white, 1), 2) << name << ": white only";
        // This caps every pixel at the two-stroke overlap of 92 plus one, so no spot is covered
        // more than twice.
        EXPECT_LE (inkOf (drawn).maxAlpha, 93) << name;

        for (const auto& p : c.pixels)
            EXPECT_NEAR (alphaAt (drawn, p.x, p.y), p.alpha, 2) << name << ": " << p.what;
    }
}

TEST (SkinBandKnob, ButtonOutlineAndTextShowTheToggleStateOnly)
{
    SCLookAndFeelBig skin;

    // Alpha depends on the toggle state alone: 0x80 (128) when on and 0x4c (76) when off, whether
    // the button is disabled, hovered or pressed.
    struct Case { bool on, enabled, highlighted, down; int alpha; };
    const Case cases[] = { { true, true, false, false, 0x80 }, { false, true, false, false, 0x4c },
                           { true, false, false, false, 0x80 }, { false, false, true, true, 0x4c } };

    for (const auto& c : cases)
    {
        juce::TextButton button ("S");
        button.setBounds (0, 0, 60, 24);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);

        const auto outline = drawInto (60, 24, [&] (juce::Graphics& g) {
            skin.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down);
        });
        const auto text = drawInto (60, 24, [&] (juce::Graphics& g) {
            skin.drawButtonText (g, button, c.highlighted, c.down);
        });
        const auto name = juce::String (c.on ? "on" : "off") + (c.enabled ? "" : "-disabled");
        // The outline and text images above come from calling the skin directly. The skin is
        // attached only for the saved full-component render and is detached straight after.
        button.setLookAndFeel (&skin);
        saveRender (paintComponent (button), "bandknob-button-" + name);
        button.setLookAndFeel (nullptr);

        // A 3 px outline inside the bounds and nothing else.
        for (const auto& p : { juce::Point<int> (0, 0), { 2, 12 }, { 30, 1 }, { 59, 23 } })
            EXPECT_EQ (alphaAt (outline, p.x, p.y), c.alpha) << name << " at " << p.toString();
        // The red colour passed to drawButtonBackground must not show: every inked pixel is white.
        EXPECT_LE (maxRgbDistance (outline, juce::Colours::white, 1), 2) << name;
        // The interior from 3,3 to 57,21 must stay empty. With the exact-alpha samples at 0,0 and
        // 59,23, this pins down a square-cornered frame 3 px wide.
        EXPECT_EQ (inkOf (outline, 1, { 3, 3, 54, 18 }).count, 0) << name;

        // The text: same colour, centred in the whole button.
        const auto ink = inkOf (text);
        // ASSERT ends this case if no text was drawn, because the alpha and centre checks need ink
        // bounds.
        ASSERT_GT (ink.count, 0) << name;
        EXPECT_NEAR (ink.maxAlpha, c.alpha, 2) << name;
        EXPECT_NEAR (ink.bounds.toFloat().getCentreX(), 30.0f, 1.5f) << name;
    }
}

TEST (SkinBandKnob, TooltipTextIsFaintWhite)
{
    SCLookAndFeelBig skin;
    EXPECT_EQ (skin.findColour (juce::TooltipWindow::textColourId).getARGB(), 0x66ffffffu);
}
