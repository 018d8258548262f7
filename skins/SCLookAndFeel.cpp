/*
 * The constructor loads the Inter and mono typefaces and the knob filmstrip from embedded data,
 * and the overrides draw with them. drawRotarySlider picks a frame with filmstripFrame and scales
 * it into knobDestination. Text buttons draw a face image chosen by toggle state, with text placed
 * by buttonTextArea. Several font getters build a fresh Inter typeface and store it in
 * interTypeface, so getTextButtonFont, getAlertWindowMessageFont and drawLabel use whichever was
 * made last.
 */
#include "skins/SCLookAndFeel.h"

#include "resources/EmbeddedResources.h"
#include "skins/EmbeddedFonts.h"

#include <cmath>

using embedded_fonts::fontOf;
using embedded_fonts::makeInterTypeface;
using embedded_fonts::makeMonoTypeface;

SCLookAndFeel::SCLookAndFeel()
{
    labelLeftAligned = 1;
    interTypeface = makeInterTypeface();
    monoTypeface = makeMonoTypeface();
    // ImageCache returns the already decoded image for repeated loads of the same data, so the
    // face loads in drawButtonFace on every paint reuse decoded images.
    knobFilmstrip = juce::ImageCache::getFromMemory (resources::knobFilmstripPng, resources::knobFilmstripPngSize);
}

SCLookAndFeel::~SCLookAndFeel() = default;

// Every font resolved through this look-and-feel gets Inter, whatever typeface it asks for. Each
// call also replaces the stored interTypeface with a new one.
juce::Typeface::Ptr SCLookAndFeel::getTypefaceForFont (const juce::Font&)
{
    interTypeface = makeInterTypeface();
    return interTypeface;
}

void SCLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    drawButtonFace (g, button);
}

juce::Font SCLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return fontOf (interTypeface, 10.0f);
}

void SCLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawShiftedButtonText (g, button, getTextButtonFont (button, button.getHeight()));
}

juce::Font SCLookAndFeel::getAlertWindowMessageFont()
{
    return fontOf (interTypeface, 14.0f);
}

void SCLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&,
                                const juce::Point<float>&, const juce::Rectangle<float>& body)
{
    g.setColour (juce::Colour (bubbleColour));
    g.fillRoundedRectangle (body, 2.0f);
}

void SCLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (juce::Colour (bubbleColour));
}

juce::Font SCLookAndFeel::getPopupMenuFont()
{
    interTypeface = makeInterTypeface();
    return fontOf (interTypeface, 14.0f);
}

void SCLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                  int, int, int, int, juce::ComboBox& box)
{
    drawFlatComboBox (g, width, height, box, juce::Colour (comboBoxColour));
}

juce::Font SCLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    interTypeface = makeInterTypeface();
    return fontOf (interTypeface, 14.0f);
}

void SCLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label spans the arrow zone too: the boxes are narrow and their texts short.
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    // getComboBoxFont makes a new Inter typeface on each call, so every repositioning also
    // replaces interTypeface.
    label.setFont (getComboBoxFont (box));
}

void SCLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The label's own font and colours are not used: the text is always Inter at 16 in
    // labelColour, and the mono font from getLabelFont plays no part here.
    g.setFont (juce::Font (interTypeface));
    g.setFont (16.0f);
    g.setColour (juce::Colour (labelColour));
    g.drawText (label.getText(),
                juce::Rectangle<float> (0.0f, 0.0f, (float) label.getWidth(), (float) label.getHeight()),
                labelLeftAligned != 0 ? juce::Justification::left : juce::Justification::right,
                true);
}

juce::Font SCLookAndFeel::getLabelFont (juce::Label&)
{
    monoTypeface = makeMonoTypeface();
    return fontOf (monoTypeface, 14.0f);
}

void SCLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float sliderPosProportional, float, float, juce::Slider&)
{
    const int frameSide = knobFilmstrip.getWidth();
    // The frame count is height divided by width, so a 65-wide, 8385-tall strip gives 129 frames.
    // An image of width 0 gives 0 frames, and nothing is drawn.
    const int frame = filmstripFrame (frameSide > 0 ? knobFilmstrip.getHeight() / frameSide : 0,
                                      sliderPosProportional);

    if (frame < 0)
        return;

    const auto dest = knobDestination (x, y, width, height);
    // The start and end angles are not used because the knob's angle is already painted into the
    // frames. The source square starts frame * frameSide pixels down the strip.
    g.drawImage (knobFilmstrip,
                 dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(),
                 0, frame * frameSide, frameSide, frameSide,
                 false);
}

juce::Font SCLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    interTypeface = makeInterTypeface();
    return fontOf (interTypeface, 14.0f);
}

//==============================================================================
int SCLookAndFeel::filmstripFrame (int frameCount, float sliderPosProportional)
{
    if (frameCount <= 0)
        return -1;

    // With 129 frames, position 0 gives frame 0, 0.001 gives ceil(0.128) = 1, 0.5 gives 64 and 1
    // gives 128. A position of 1.00001 gives 129, which the limit below brings back to 128.
    const auto frame = (int) std::ceil ((double) sliderPosProportional * (double) (frameCount - 1));

    // A position a rounding error outside 0..1 still shows an end frame, not empty strip.
    return juce::jlimit (0, frameCount - 1, frame);
}

juce::Rectangle<int> SCLookAndFeel::knobDestination (int x, int y, int width, int height)
{
    // For x = y = 0 and a 54 x 54 area, r = 26.5 and left = top = (int) -0.5 = 0, because the cast
    // truncates toward zero. side = 2 * 26 = 52, so the square is always even-sided and fits
    // inside the smaller dimension.
    const float r = juce::jmin ((float) width * 0.5f, (float) height * 0.5f) - 0.5f;
    const int left = (int) ((float) (x - 1) + (float) width * 0.5f - r);
    const int top = (int) ((float) (y - 1) + (float) height * 0.5f - r);
    const int side = 2 * (int) r;
    return { left, top, side, side };
}

juce::Rectangle<int> SCLookAndFeel::buttonTextArea (int buttonWidth, int buttonHeight, float fontHeight,
                                                    bool connectedOnLeft, bool connectedOnRight)
{
    // For a 40 x 20 button with font height 10 and no connected sides: corner is 10,
    // scaledFontHeight is 6, both indents are min(6, 7) = 6, the width is 28 and yIndent is 4,
    // giving (-1, 2, 28, 12). A connected side divides the corner by 4 instead of 2, which gives a
    // smaller indent. At width 8 both indents are 4 and the width is 0.
    const int cornerSize = juce::jmin (buttonWidth, buttonHeight) / 2;
    const int scaledFontHeight = juce::roundToInt (fontHeight * 0.6f);
    const int leftIndent = juce::jmin (scaledFontHeight, 2 + cornerSize / (connectedOnLeft ? 4 : 2));
    const int rightIndent = juce::jmin (scaledFontHeight, 2 + cornerSize / (connectedOnRight ? 4 : 2));
    const int textWidth = buttonWidth - leftIndent - rightIndent;
    const int yIndent = juce::jmin (4, juce::roundToInt ((float) buttonHeight * 0.3f));

    return { leftIndent - 7, yIndent - 2, textWidth, buttonHeight - yIndent * 2 };
}

void SCLookAndFeel::drawButtonFace (juce::Graphics& g, juce::Button& button)
{
    const auto face = button.getToggleState()
                          ? juce::ImageCache::getFromMemory (resources::buttonOnPng, resources::buttonOnPngSize)
                          : juce::ImageCache::getFromMemory (resources::buttonOffPng, resources::buttonOffPngSize);

    g.drawImage (face,
                 0, 0, button.getWidth(), button.getHeight(),
                 0, 0, face.getWidth(), face.getHeight(),
                 false);
}

void SCLookAndFeel::drawShiftedButtonText (juce::Graphics& g, juce::TextButton& button, const juce::Font& font)
{
    g.setFont (font);
    g.setColour (juce::Colour (button.getToggleState() ? buttonTextOnColour : buttonTextOffColour));

    const auto area = buttonTextArea (button.getWidth(), button.getHeight(), font.getHeight(),
                                      button.isConnectedOnLeft(), button.isConnectedOnRight());

    if (area.getWidth() > 0)
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}

void SCLookAndFeel::drawFlatComboBox (juce::Graphics& g, int width, int height, juce::ComboBox& box, juce::Colour fill)
{
    const float cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 1.0f;

    g.setColour (fill);
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), cornerSize);

    // Integer halving means a 25 px high box gives cy = 12. The chevron runs from width - 27 to
    // width - 13, with its point 3 px below cy at width - 20.
    const float cy = (float) (height / 2);
    juce::Path arrow;
    arrow.startNewSubPath ((float) (width - 27), cy - 2.0f);
    arrow.lineTo ((float) (width - 20), cy + 3.0f);
    arrow.lineTo ((float) (width - 13), cy - 2.0f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}
