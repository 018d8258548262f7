/*
 * Draws a crossover control on top of LookAndFeel_V4. Its rotary slider draws no knob, only the
 * string in frequencyText, centred in the slider's bounds. Buttons and combo boxes go through
 * SCLookAndFeel's shared helpers, while bubbles and menus are filled from entries of the colours
 * table. The constructor builds both typefaces, and several font getters rebuild and store them
 * again before use. frequencyText is read on each slider repaint, so new text shows only after the
 * slider is repainted.
 */
#include "skins/SCLookAndFeelDigi.h"

#include "skins/EmbeddedFonts.h"
#include "skins/SCLookAndFeel.h"

using embedded_fonts::fontOf;
using embedded_fonts::makeInterTypeface;
using embedded_fonts::makeMonoTypeface;

SCLookAndFeelDigi::SCLookAndFeelDigi()
{
    interTypeface = makeInterTypeface();
    monoTypeface = makeMonoTypeface();
}

SCLookAndFeelDigi::~SCLookAndFeelDigi() = default;

juce::Typeface::Ptr SCLookAndFeelDigi::getTypefaceForFont (const juce::Font&)
{
    interTypeface = makeInterTypeface();
    return interTypeface;
}

void SCLookAndFeelDigi::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    SCLookAndFeel::drawButtonFace (g, button);
}

juce::Font SCLookAndFeelDigi::getTextButtonFont (juce::TextButton&, int)
{
    return fontOf (interTypeface, 10.0f);
}

void SCLookAndFeelDigi::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Passing getTextButtonFont means the label is drawn at 10 points, unlike the 16 points of the
    // per-band skin.
    SCLookAndFeel::drawShiftedButtonText (g, button, getTextButtonFont (button, button.getHeight()));
}

juce::Font SCLookAndFeelDigi::getAlertWindowMessageFont()
{
    return fontOf (interTypeface, 14.0f);
}

void SCLookAndFeelDigi::drawBubble (juce::Graphics& g, juce::BubbleComponent&,
                                    const juce::Point<float>&, const juce::Rectangle<float>& body)
{
    // Only the body is filled, with 2-pixel corners; the tip point is ignored, so no pointer is
    // drawn towards the component.
    g.setColour (colours[2]);
    g.fillRoundedRectangle (body, 2.0f);
}

void SCLookAndFeelDigi::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (colours[2]);
}

juce::Font SCLookAndFeelDigi::getPopupMenuFont()
{
    interTypeface = makeInterTypeface();
    return fontOf (interTypeface, 14.0f);
}

void SCLookAndFeelDigi::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                      int, int, int, int, juce::ComboBox& box)
{
    // Same shared flat drawing as the other skin, but filled with entry 0 of the colours table.
    SCLookAndFeel::drawFlatComboBox (g, width, height, box, colours[0]);
}

juce::Font SCLookAndFeelDigi::getComboBoxFont (juce::ComboBox&)
{
    interTypeface = makeInterTypeface();
    return fontOf (interTypeface, 14.0f);
}

void SCLookAndFeelDigi::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is inset 1 pixel at the top and 2 pixels shorter, then given the box's font, which
    // also refreshes interTypeface.
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Font SCLookAndFeelDigi::getLabelFont (juce::Label&)
{
    monoTypeface = makeMonoTypeface();
    return fontOf (monoTypeface, 14.0f);
}

// The slider position and both angles are ignored: only frequencyText shows the value, so the
// display changes only when that string is written.
void SCLookAndFeelDigi::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float, float, float, juce::Slider&)
{
    // The font is set from the typeface and then resized to 16, the same height the per-band skin
    // uses for button text.
    g.setFont (juce::Font (interTypeface));
    g.setFont (16.0f);
    g.setColour (juce::Colour (textColour));
    // At most one line, centred in the slider's bounds; text that is too long is squeezed or
    // shortened rather than wrapped.
    g.drawFittedText (frequencyText, x, y, width, height, juce::Justification::centred, 1);
}

juce::Font SCLookAndFeelDigi::getSliderPopupFont (juce::Slider&)
{
    // Pop-up values use 14 points here, against 16 in the per-band skin.
    interTypeface = makeInterTypeface();
    return fontOf (interTypeface, 14.0f);
}
