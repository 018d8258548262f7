/*
 * Look-and-feel for toggle text buttons and rotary sliders. A button is a translucent black box
 * outlined in onColour, with mono text at 16 in the same colour, and stateColour halves the alpha
 * of both while the button is off. A rotary slider shows only rotaryText.
 */
#include "skins/BLaFdigi.h"

#include "skins/EmbeddedFonts.h"

BLaFdigi::BLaFdigi()
{
    // The typeface is made once here and shared by getTextButtonFont and drawRotarySlider.
    monoTypeface = embedded_fonts::makeMonoTypeface();
}

BLaFdigi::~BLaFdigi() = default;

// The passed colour and the highlight and pressed flags are ignored, so hovering or clicking
// leaves the look unchanged.
void BLaFdigi::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto box = boxArea (button.getWidth(), button.getHeight());

    g.setColour (juce::Colour (boxFillColour));
    g.fillRoundedRectangle (box, 3.0f);

    g.setColour (stateColour (onColour, button.getToggleState()));
    g.drawRoundedRectangle (box, 3.0f, 2.0f);
}

juce::Font BLaFdigi::getTextButtonFont (juce::TextButton&, int)
{
    juce::Font font (monoTypeface);
    font.setHeight (16.0f);
    return font;
}

void BLaFdigi::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (stateColour (onColour, button.getToggleState()));

    if (button.getWidth() > 0)
        g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                          juce::Justification::centred, 1);
}

void BLaFdigi::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                 float, float, float, juce::Slider&)
{
    juce::Font font (monoTypeface);
    font.setHeight (20.0f);
    g.setFont (font);
    g.setColour (rotaryTextColour);
    g.drawFittedText (rotaryText, x, y, width, height, juce::Justification::centred, 1);
}

juce::Colour BLaFdigi::stateColour (juce::Colour colour, bool isOn)
{
    // For 0xcc00bfff, the alpha 0xcc (204) becomes 0x66 (102).
    return isOn ? colour : colour.withMultipliedAlpha (0.5f);
}

juce::Rectangle<float> BLaFdigi::boxArea (int buttonWidth, int buttonHeight)
{
    // A 40 x 20 button gives (1, 1, 38, 18), so the 2 px outline centred on this edge reaches
    // exactly to the button's bounds.
    return { 1.0f, 1.0f, (float) (buttonWidth - 2), (float) (buttonHeight - 2) };
}
