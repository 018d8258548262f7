#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    constexpr int tintSize = 341;

    // Opaque pastel colour wash with a fine grain: cream top left, yellow top
    // right, pink lower left, violet at the bottom.
    juce::Image paintTint();
}
