// The loudness read-out and the invisible logo click area.

#include "editor/DigiDisplay.h"
#include "editor/logoButton.h"
#include "tests/plugin/SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace
{
// Pixels of the amber text over black: red well above green, no blue.
int amberPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // For example, fully covered text is 0xccff9900 over black, which gives red 204, green
            // 122 and blue 0: 122 is below 142.8 (0.7 × 204) and blue is below 51, so the pixel
            // counts as amber.
            if (c.getRed() > 40 && c.getBlue() < c.getRed() / 4 && c.getGreen() < c.getRed() * 7 / 10)
                ++count;
        }
    return count;
}
} // namespace

TEST (DigiDisplay, GlareIsASquareOfTheHeightLessTwo)
{
    // The square is (2, 1, h − 2, h − 2). For a height of 17 it is 15 × 15 at x 2, y 1.
    EXPECT_EQ (DigiDisplay::glareArea (17), juce::Rectangle<int> (2, 1, 15, 15));
    EXPECT_EQ (DigiDisplay::glareArea (30), juce::Rectangle<int> (2, 1, 28, 28));
}

TEST (DigiDisplay, DrawsAmberTextInABlackBoxWithGlareAndBevel)
{
    // The long text is far wider than its 60 px box. The empty text must draw no amber at all.
    struct Case { const char* text; int w, h; const char* name; };
    const Case cases[] = { { "-14.2", 120, 17, "text" }, { "", 51, 17, "empty" },
                           { "-123456.7 LUFS integrated", 60, 17, "long" } };

    for (const auto& c : cases)
    {
        DigiDisplay display;
        display.text = c.text;
        display.setBounds (0, 0, c.w, c.h);

        const auto drawn = paintComponent (display);
        saveRender (drawn, juce::String ("display-") + c.name);

        for (int y = 0; y < c.h; ++y)
        {
            // On every row the bevel makes column 0 0xff404040 and the last column 0xff666666.
            EXPECT_EQ (drawn.getPixelAt (0, y).getARGB(), 0xff404040u) << c.name << " left edge, row " << y;
            EXPECT_EQ (drawn.getPixelAt (c.w - 1, y).getARGB(), 0xff666666u) << c.name << " right edge, row " << y;
        }

        // Opaque everywhere; no top or bottom edge line.
        EXPECT_EQ (inkOf (drawn, 255).count, c.w * c.h) << c.name;

        // Glare: white fading from the top-left corner towards (h/2, h/2), only inside its square.
        const auto glare = drawn.getPixelAt (3, 2);
        EXPECT_NEAR (glare.getRed(), 49, 6) << c.name;       // 0x4c x (1 - 6/17) over black
        // Equal red and blue at this pixel show that the glare is neutral white, not tinted by the
        // amber text.
        EXPECT_EQ (glare.getRed(), glare.getBlue()) << c.name;
        // These pixels lie just outside the square that starts at (2, 1), so they must be plain
        // black.
        EXPECT_EQ (drawn.getPixelAt (2, 0).getARGB(), 0xff000000u) << c.name << " above the glare";
        EXPECT_EQ (drawn.getPixelAt (1, 1).getARGB(), 0xff000000u) << c.name << " left of the glare";

        const int amber = amberPixels (drawn);
        if (juce::String (c.text).isEmpty())
        {
            EXPECT_EQ (amber, 0);
            EXPECT_EQ (drawn.getPixelAt (c.w / 2, c.h / 2).getARGB(), 0xff000000u);
        }
        else
        {
            // Even the clipped long text must leave more than 20 amber pixels.
            EXPECT_GT (amber, 20) << c.name;
        }
    }

    // Fully covered text pixels are 0xccff9900 over black.
    DigiDisplay display;
    // Four 8s cover the widest area of digit strokes, so fully covered pixels exist between x 30
    // and 110.
    display.text = "8888";
    display.setBounds (0, 0, 120, 17);
    const auto drawn = paintComponent (display);
    int brightest = 0, greenOfBrightest = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 30; x < 110; ++x)
            if (drawn.getPixelAt (x, y).getRed() > brightest)
            {
                brightest = drawn.getPixelAt (x, y).getRed();
                greenOfBrightest = drawn.getPixelAt (x, y).getGreen();
            }
    // Alpha 0xcc is 0.8. Over black this gives red 255 × 0.8 = 204 and green 153 × 0.8 ≈ 122.
    EXPECT_NEAR (brightest, 204, 2);
    EXPECT_NEAR (greenOfBrightest, 122, 2);
    // (115, 2) lies right of the scanned text area and outside the glare square, so it stays
    // black.
    EXPECT_EQ (drawn.getPixelAt (115, 2).getARGB(), 0xff000000u);
}

TEST (LogoButton, IsInvisibleAndMergesPressesIntoOneChangeMessage)
{
    struct Counter : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    };

    logoButton logo;
    logo.setBounds (0, 0, 80, 40);
    EXPECT_EQ (inkOf (paintComponent (logo)).count, 0);
    // The button paints no ink, yet it still takes hits inside its bounds.
    EXPECT_TRUE (logo.hitTest (40, 20));

    Counter counter;
    logo.addChangeListener (&counter);

    const auto now = juce::Time::getCurrentTime();
    // Builds the MouseEvent by hand with the given buttons and calls mouseDown directly, so no
    // real pointer is involved.
    const auto press = [&] (juce::ModifierKeys buttons, juce::Point<float> where) {
        logo.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where, buttons,
                                          juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                          &logo, &logo, now, where, now, 1, false));
    };

    press (juce::ModifierKeys::leftButtonModifier, { 5.0f, 5.0f });
    EXPECT_EQ (counter.calls, 0) << "delivered asynchronously";
    press (juce::ModifierKeys::rightButtonModifier, { 70.0f, 30.0f });
    press (juce::ModifierKeys::middleButtonModifier, { 40.0f, 20.0f });

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (counter.calls, 1);

    press (juce::ModifierKeys::leftButtonModifier, { 5.0f, 5.0f });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (counter.calls, 2);

    // The counter is destroyed before the logo (reverse order of declaration), so it is removed
    // first.
    logo.removeChangeListener (&counter);
}
