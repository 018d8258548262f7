// The Mid/Side button skin: a translucent black box outlined in the button's
// colour, at half alpha while the button is off.

#include "skins/BLaFdigi.h"
#include "tests/plugin/SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace skintest;

TEST (SkinMidSide, StateColourHalvesTheAlphaWhenOff)
{
    struct Case { juce::uint32 on, off; };
    // 204 / 2 = 102; 217 / 2 = 108.5 rounds to the even 108; 255 / 2 = 127.5 rounds to 128.
    const Case cases[] = { { 0xcc00bfff, 0x6600bfff }, { 0xd9d600a8, 0x6cd600a8 }, { 0xffffffff, 0x80ffffff } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (BLaFdigi::stateColour (juce::Colour (c.on), true).getARGB(), c.on);
        EXPECT_EQ (BLaFdigi::stateColour (juce::Colour (c.on), false).getARGB(), c.off);
    }

    EXPECT_EQ (BLaFdigi().onColour.getARGB(), 0xffffffffu);
    EXPECT_EQ (BLaFdigi::boxArea (60, 30), juce::Rectangle<float> (1.0f, 1.0f, 58.0f, 28.0f));
}

TEST (SkinMidSide, ButtonIsARoundedBoxAndTextInTheStateColour)
{
    struct Case { juce::uint32 colour; bool on; const char* name; };
    const Case cases[] = { { 0xcc00bfff, true, "mid-on" }, { 0xcc00bfff, false, "mid-off" },
                           { 0xd9d600a8, true, "side-on" }, { 0xd9d600a8, false, "side-off" } };

    for (const auto& c : cases)
    {
        BLaFdigi skin;
        skin.onColour = juce::Colour (c.colour);
        const auto state = BLaFdigi::stateColour (skin.onColour, c.on);

        juce::TextButton button (c.on ? "MID" : "SIDE");
        button.setLookAndFeel (&skin);
        button.setBounds (0, 0, 60, 30);
        button.setToggleState (c.on, juce::dontSendNotification);

        const auto drawn = paintComponent (button);
        saveRender (drawn, juce::String ("midside-button-") + c.name);

        // Left edge: the 2 px outline alone covers pixel 0 (the fill starts at 1).
        const auto edge = drawn.getPixelAt (0, 15);
        EXPECT_NEAR (edge.getAlpha(), state.getAlpha(), 1) << c.name;
        EXPECT_NEAR (edge.getGreen(), state.getGreen(), 2) << c.name;
        EXPECT_NEAR (edge.getBlue(), state.getBlue(), 2) << c.name;

        // Inside, away from the text: the translucent black fill.
        EXPECT_EQ (drawn.getPixelAt (4, 4).getARGB(), 0x80000000u) << c.name;

        // The rounded corner is not fully covered.
        EXPECT_LT (alphaAt (drawn, 0, 0), state.getAlpha()) << c.name;

        // Text alone: in the state colour, centred on one line.
        const auto text = drawInto (60, 30, [&] (juce::Graphics& g) { skin.drawButtonText (g, button, false, false); });
        const auto ink = inkOf (text);
        ASSERT_GT (ink.count, 0) << c.name;
        EXPECT_NEAR (ink.maxAlpha, state.getAlpha(), 2) << c.name;
        EXPECT_LE (maxRgbDistance (text, state, 1), 3) << c.name;
        EXPECT_NEAR (ink.bounds.toFloat().getCentreX(), 30.0f, 1.5f) << c.name;

        // Hovering, pressing or disabling change nothing; only the toggle state does.
        const auto plain = drawInto (60, 30, [&] (juce::Graphics& g) {
            skin.drawButtonBackground (g, button, juce::Colours::red, false, false);
        });
        button.setEnabled (false);
        const auto busy = drawInto (60, 30, [&] (juce::Graphics& g) {
            skin.drawButtonBackground (g, button, juce::Colours::green, true, true);
        });
        EXPECT_EQ (meanDifference (plain, busy), 0.0) << c.name;
        EXPECT_EQ (meanDifference (drawn, paintComponent (button)), 0.0) << c.name << " disabled";

        button.setLookAndFeel (nullptr);
    }
}

TEST (SkinMidSide, TextTooWideStaysOnOneLine)
{
    BLaFdigi skin;
    juce::TextButton button ("MID SIDE STEREO WIDTH");
    button.setBounds (0, 0, 60, 40);

    const auto text = drawInto (60, 40, [&] (juce::Graphics& g) { skin.drawButtonText (g, button, false, false); });
    saveRender (text, "midside-long-text");

    const auto ink = inkOf (text);
    ASSERT_GT (ink.count, 0);
    EXPECT_LE (ink.bounds.getHeight(), 18);
}
