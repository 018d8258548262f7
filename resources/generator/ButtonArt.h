#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    constexpr int buttonWidth = 69;
    constexpr int buttonHeight = 50;

    // A dark button face with an LED at its right, lit or unlit; both faces are
    // otherwise identical.
    juce::Image paintButton (bool ledLit);
}
