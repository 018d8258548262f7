/*
 * Draws the per-band controls on top of JUCE's LookAndFeel_V4: knobs, outlined text buttons, combo
 * boxes, menus and fonts. Text uses two typeface members: the Inter one for buttons, menus, combo
 * boxes, alerts and slider pop-ups, and the mono one for labels. Several getters rebuild their
 * typeface and store it before use, while the others reuse whatever an earlier call stored. Every
 * colour is a translucent white constant, so toggle state and mouse press change only opacity.
 * drawRotarySlider takes its layout from the static knobGeometry and strokes it with the shared
 * strokeThickness.
 */
#include "skins/SCLookAndFeelBig.h"

#include "skins/EmbeddedFonts.h"
#include "skins/SCLookAndFeel.h"

using embedded_fonts::fontOf;
using embedded_fonts::makeInterTypeface;
using embedded_fonts::makeMonoTypeface;

SCLookAndFeelBig::SCLookAndFeelBig()
{
    interTypeface = makeInterTypeface();
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0x66ffffff));
}

SCLookAndFeelBig::~SCLookAndFeelBig() = default;

juce::Typeface::Ptr SCLookAndFeelBig::getTypefaceForFont (const juce::Font&)
{
    // Rebuilt and stored on each call, so every font JUCE resolves through this look-and-feel gets
    // the Inter typeface, whatever typeface name the font asks for.
    interTypeface = makeInterTypeface();
    return interTypeface;
}

void SCLookAndFeelBig::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // Only the toggle state picks the colour: the passed background colour and the highlight and
    // down flags are ignored, so hovering or pressing does not change the outline.
    g.setColour (juce::Colour (button.getToggleState() ? onColour : offColour));
    // JUCE draws the 3-pixel outline inside the given rectangle, so it stays within the button's
    // bounds and is not clipped.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight()), 3.0f);
}

juce::Font SCLookAndFeelBig::getTextButtonFont (juce::TextButton&, int)
{
    return fontOf (interTypeface, 10.0f);
}

void SCLookAndFeelBig::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // This method never asks getTextButtonFont, so the label is drawn at 16 rather than the 10
    // that getter returns.
    g.setFont (juce::Font (interTypeface));
    g.setFont (16.0f);
    g.setColour (juce::Colour (button.getToggleState() ? onColour : offColour));
    // With at most one line, a label that is too long is squeezed or shortened rather than
    // wrapped.
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 1);
}

juce::Font SCLookAndFeelBig::getAlertWindowMessageFont()
{
    return fontOf (interTypeface, 14.0f);
}

void SCLookAndFeelBig::drawBubble (juce::Graphics&, juce::BubbleComponent&,
                                   const juce::Point<float>&, const juce::Rectangle<float>&)
{
    // No bubble body: a value pop-up with this skin shows its text only.
}

void SCLookAndFeelBig::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // Menus take SCLookAndFeel's bubble colour, so they match that skin's pop-ups.
    g.fillAll (juce::Colour (SCLookAndFeel::bubbleColour));
}

juce::Font SCLookAndFeelBig::getPopupMenuFont()
{
    interTypeface = makeInterTypeface();
    return fontOf (interTypeface, 14.0f);
}

void SCLookAndFeelBig::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                     int, int, int, int, juce::ComboBox& box)
{
    // The button position and down flag are ignored: the shared flat drawing covers the whole box.
    SCLookAndFeel::drawFlatComboBox (g, width, height, box, juce::Colour (SCLookAndFeel::comboBoxColour));
}

juce::Font SCLookAndFeelBig::getComboBoxFont (juce::ComboBox&)
{
    interTypeface = makeInterTypeface();
    return fontOf (interTypeface, 14.0f);
}

void SCLookAndFeelBig::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is inset 1 pixel from the top and made 2 pixels shorter, so it sits inside the
    // box's edge.
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    // Going through getComboBoxFont keeps the label's font equal to the box font and also
    // refreshes interTypeface.
    label.setFont (getComboBoxFont (box));
}

juce::Font SCLookAndFeelBig::getLabelFont (juce::Label&)
{
    monoTypeface = makeMonoTypeface();
    return fontOf (monoTypeface, 14.0f);
}

void SCLookAndFeelBig::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                         juce::Slider& slider)
{
    // Linear between the end angles: with a start of -2.4 rad, an end of 2.4 rad and a position of
    // 0.25, the angle is -2.4 + 0.25 · 4.8 = -1.2.
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const auto shape = knobGeometry (x, y, width, height);

    // While the knob is held it uses offColour, whose alpha (0x4c) is higher than knobColour's
    // (0x33).
    g.setColour (juce::Colour (slider.isMouseButtonDown() ? offColour : knobColour));
    g.drawEllipse (shape.ring, strokeThickness);

    juce::Path pointer;
    // The value arc runs from the start angle to the current one around the centre of the whole
    // area. Passing true starts a new sub-path, so no line joins it to anything before.
    pointer.addCentredArc (shape.arcCentre.x, shape.arcCentre.y, shape.arcRadius, shape.arcRadius,
                           0.0f, rotaryStartAngle, angle, true);
    // The pointer line runs from the arc's end to lineEnd, the centre of the top-left square.
    pointer.lineTo (shape.lineEnd);

    g.strokePath (pointer, juce::PathStrokeType (strokeThickness,
                                                 juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
}

juce::Font SCLookAndFeelBig::getSliderPopupFont (juce::Slider&)
{
    return fontOf (interTypeface, 16.0f);
}

SCLookAndFeelBig::KnobGeometry SCLookAndFeelBig::knobGeometry (int x, int y, int width, int height)
{
    // Example: x 10, y 20, width 100, height 80 gives s = 80, ring (22, 32, 56, 56) centred on
    // (50, 60), lineEnd (50, 60), arcCentre (60, 60) and arcRadius 28. On this wider-than-tall
    // area the arc is therefore shifted 10 pixels right of the ring.
    const float s = (float) juce::jmin (width, height);
    const float fx = (float) x;
    const float fy = (float) y;

    KnobGeometry shape;
    shape.ring = { fx + 0.15f * s, fy + 0.15f * s, 0.7f * s, 0.7f * s };
    shape.arcCentre = { fx + (float) width * 0.5f, fy + (float) height * 0.5f };
    shape.arcRadius = 0.35f * s;
    shape.lineEnd = { fx + s * 0.5f, fy + s * 0.5f };
    return shape;
}
