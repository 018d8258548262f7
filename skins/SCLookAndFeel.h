#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's main drawing style: knobs as frames of the embedded filmstrip,
// labels as grey Inter Bold text, text buttons as the embedded button faces, and
// flat dark bubbles, menus and combo boxes. The editor's value labels use a
// second instance with labelLeftAligned set to 0.
class SCLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SCLookAndFeel();
    ~SCLookAndFeel() override;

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

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    //==============================================================================
    // Geometry and drawing shared with the crossover skin, public so that tests reach them.

    // Filmstrip frame for a proportional position: the ceiling, so that any
    // position above 0 moves the knob off its first frame. -1 when the strip has no frames.
    static int filmstripFrame (int frameCount, float sliderPosProportional);

    // Square the frame is scaled into: centred 1 px left of and above the area's centre.
    static juce::Rectangle<int> knobDestination (int x, int y, int width, int height);

    // The framework's text-button text rectangle moved 7 px left and 2 px up, so the
    // text sits beside the LED of the button face. A width of 0 or less means no text.
    static juce::Rectangle<int> buttonTextArea (int buttonWidth, int buttonHeight, float fontHeight,
                                                bool connectedOnLeft, bool connectedOnRight);

    // The button face for the toggle state, stretched over the whole button.
    static void drawButtonFace (juce::Graphics&, juce::Button&);

    // The button text in red (on) or light grey (off), never dimmed when disabled.
    static void drawShiftedButtonText (juce::Graphics&, juce::TextButton&, const juce::Font&);

    // A flat box without outline and the framework's arrow.
    static void drawFlatComboBox (juce::Graphics&, int width, int height, juce::ComboBox&, juce::Colour fill);

    static constexpr juce::uint32 buttonTextOnColour = 0xffff6666;
    static constexpr juce::uint32 buttonTextOffColour = 0xffb2b2b2;
    static constexpr juce::uint32 labelColour = 0xff999999;
    static constexpr juce::uint32 bubbleColour = 0xff616161;
    static constexpr juce::uint32 comboBoxColour = 0xff212121;

private:
    juce::Typeface::Ptr interTypeface;
    juce::Typeface::Ptr monoTypeface;
    juce::Image knobFilmstrip;

public:
    // Nonzero: labels are justified left; 0: right.
    int labelLeftAligned = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SCLookAndFeel)
};
