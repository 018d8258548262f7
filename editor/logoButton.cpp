#include "editor/logoButton.h"

logoButton::logoButton() = default;

logoButton::~logoButton() = default;

void logoButton::mouseDown (const juce::MouseEvent&)
{
    // Asynchronous: presses that come before the listener has run merge into one call.
    sendChangeMessage();
}

void logoButton::paint (juce::Graphics&)
{
    // Nothing to draw: the title block is part of the background artwork.
}
