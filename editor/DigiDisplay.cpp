/*
 * Paints a one-line read-out: a black box, the text centred in an embedded monospace typeface at
 * 16 px, a glare gradient over a square at the left end, then 1-pixel lines on the left and right
 * edges. resized does nothing because paint recomputes everything from the current size.
 */
#include "editor/DigiDisplay.h"

#include "resources/EmbeddedResources.h"

DigiDisplay::DigiDisplay()
    : typeface (juce::Typeface::createSystemTypefaceFor (resources::notoSansMonoBoldTtf,
                                                         (size_t) resources::notoSansMonoBoldTtfSize))
{
}

DigiDisplay::~DigiDisplay() = default;

void DigiDisplay::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setColour (juce::Colour (boxColour));
    g.fillRect (0, 0, w, h);

    g.setFont (juce::Font (typeface));
    g.setFont (16.0f);
    g.setColour (juce::Colour (textColour));
    g.drawFittedText (text, 0, 0, w, h, juce::Justification::centred, 1);

    const float halfHeight = (float) h / 2.0f;
    // The glare fades diagonally from its colour at the top-left corner to transparent at (h/2,
    // h/2).
    g.setGradientFill (juce::ColourGradient (juce::Colour (glareColour), 0.0f, 0.0f,
                                             juce::Colour (0x00ffffff), halfHeight, halfHeight,
                                             false));
    g.fillRect (glareArea (h));

    g.setColour (juce::Colour (leftEdgeColour));
    g.fillRect (0, 0, 1, h);
    g.setColour (juce::Colour (rightEdgeColour));
    g.fillRect (w - 1, 0, 1, h);
}

void DigiDisplay::resized()
{
}

juce::Rectangle<int> DigiDisplay::glareArea (int height)
{
    // For a height of 20, this is an 18 by 18 square at (2, 1).
    return { 2, 1, height - 2, height - 2 };
}
