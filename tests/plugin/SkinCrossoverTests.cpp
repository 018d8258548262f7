// The crossover read-out skin: the slider is its frequency text and nothing else;
// its buttons look like the filmstrip skin's.

#include "skins/SCLookAndFeelDigi.h"
#include "skins/SCLookAndFeel.h"
#include "tests/plugin/SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace skintest;

// The skin reads its text from the public frequencyText member, so each case builds a fresh skin
// and sets the text before painting.
TEST (SkinCrossover, SliderDrawsOnlyItsFrequencyText)
{
    struct Case { const char* text; const char* name; };
    // The cases are empty text, a typical read-out, and text long enough that it would wrap if the
    // skin allowed it.
    const Case cases[] = { { "", "empty" }, { "1.25 kHz", "short" }, { "20000.0 Hz and a long tail of words", "long" } };

    for (const auto& c : cases)
    {
        SCLookAndFeelDigi skin;
        skin.frequencyText = c.text;

        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&skin);
        slider.setBounds (0, 0, 90, 40);

        // Painting the whole component runs the slider's normal paint path, so any track, thumb or
        // arc would show up in the image.
        const auto drawn = paintComponent (slider);
        saveRender (drawn, juce::String ("crossover-slider-") + c.name);
        const auto ink = inkOf (drawn);

        if (juce::String (c.text).isEmpty())
        {
            EXPECT_EQ (ink.count, 0) << "no arcs, no thumb, no text";
        }
        else
        {
            EXPECT_LE (maxRgbDistance (drawn, juce::Colours::white, 1), 2) << c.name;
            // The text is white at half alpha (0x80), centred on the 90x40 slider at 45,20, and
            // stays on one line no taller than 18 px even when it is long.
            EXPECT_NEAR (ink.maxAlpha, 0x80, 2) << c.name;
            EXPECT_NEAR (ink.bounds.toFloat().getCentreX(), 45.0f, 2.0f) << c.name;
            EXPECT_NEAR (ink.bounds.toFloat().getCentreY(), 20.0f, 3.0f) << c.name;
            EXPECT_LE (ink.bounds.getHeight(), 18) << c.name << ": one line";
        }
        slider.setLookAndFeel (nullptr);
    }
}

TEST (SkinCrossover, ButtonLooksLikeTheFilmstripSkins)
{
    SCLookAndFeelDigi digi;
    SCLookAndFeel filmstrip;

    for (const bool on : { true, false })
    {
        juce::TextButton button ("XO");
        button.setBounds (0, 0, 60, 30);
        button.setToggleState (on, juce::dontSendNotification);

        // Attaches the given skin, paints, then detaches it, so both skins draw the very same
        // button.
        const auto paint = [&button] (juce::LookAndFeel_V4& skin) {
            button.setLookAndFeel (&skin);
            auto image = paintComponent (button);
            button.setLookAndFeel (nullptr);
            return image;
        };

        const auto drawn = paint (digi);
        saveRender (drawn, juce::String ("crossover-button-") + (on ? "on" : "off"));
        // A mean difference of exactly zero means every pixel matches the filmstrip skin's
        // rendering.
        EXPECT_EQ (meanDifference (drawn, paint (filmstrip)), 0.0) << (on ? "on" : "off");

        // The face is stretched over the whole button.
        EXPECT_EQ (inkOf (drawn, 1).bounds, button.getLocalBounds());
    }
}
