#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing style of the Mid and Side buttons: a translucent black rounded box
// outlined in the button's own colour, the text in the same colour; an off
// button shows the colour at half its alpha.
class BLaFdigi : public juce::LookAndFeel_V4
{
public:
    BLaFdigi();
    ~BLaFdigi() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    // onColour while the button is on, at half its alpha while it is off.
    static juce::Colour stateColour (juce::Colour onColour, bool isOn);

    // The box: the button's bounds inset by 1 px on every side.
    static juce::Rectangle<float> boxArea (int buttonWidth, int buttonHeight);

    static constexpr juce::uint32 boxFillColour = 0x80000000;

private:
    juce::Typeface::Ptr monoTypeface;
    juce::String rotaryText;

public:
    // The button's colour; the editor sets it before the button is first drawn.
    juce::Colour onColour { 0xffffffff };

private:
    juce::Colour rotaryTextColour { 0x9900ff00 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BLaFdigi)
};
