#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// Drawing style of a crossover control: the slider shows only frequencyText, one
// line of text that the editor keeps set to the crossover's frequency. Buttons,
// bubbles, menus and combo boxes look as with SCLookAndFeel.
class SCLookAndFeelDigi : public juce::LookAndFeel_V4
{
public:
    SCLookAndFeelDigi();
    ~SCLookAndFeelDigi() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getAlertWindowMessageFont() override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&,
                     const juce::Point<float>& tip, const juce::Rectangle<float>& body) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    static constexpr juce::uint32 textColour = 0x80ffffff;

private:
    juce::Typeface::Ptr interTypeface;
    juce::Typeface::Ptr monoTypeface;

    // Entry 0 fills combo boxes, entry 2 bubbles and menus; the others are unused.
    const std::array<juce::Colour, 7> colours { juce::Colour (0xff212121), juce::Colour (0x59212121),
                                                juce::Colour (0xff616161), juce::Colour (0xff2e75b5),
                                                juce::Colour (0x592e75b5), juce::Colour (0xff646464),
                                                juce::Colour (0x59646464) };

public:
    // The text the slider shows; written by the editor's timer.
    juce::String frequencyText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SCLookAndFeelDigi)
};
