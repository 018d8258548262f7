#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing style of the per-band controls: knobs as a translucent white ring with a
// value arc that ends in a line to the centre, text buttons as a translucent
// outline whose brightness shows the toggle state.
class SCLookAndFeelBig : public juce::LookAndFeel_V4
{
public:
    SCLookAndFeelBig();
    ~SCLookAndFeelBig() override;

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

    //==============================================================================
    // Where the knob's parts go. The ring and the line end are centred on the square
    // in the area's top-left corner, the arc on the whole area: on a square area
    // they coincide.
    struct KnobGeometry
    {
        juce::Rectangle<float> ring;
        juce::Point<float> arcCentre;
        float arcRadius;
        juce::Point<float> lineEnd;
    };

    static KnobGeometry knobGeometry (int x, int y, int width, int height);

    static constexpr juce::uint32 onColour = 0x80ffffff;       // button on
    static constexpr juce::uint32 offColour = 0x4cffffff;      // button off, knob while held
    static constexpr juce::uint32 knobColour = 0x33ffffff;     // knob otherwise
    static constexpr float strokeThickness = 4.0f;

private:
    juce::Typeface::Ptr interTypeface;
    juce::Typeface::Ptr monoTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SCLookAndFeelBig)
};
