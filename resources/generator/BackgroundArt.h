#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    constexpr int backgroundWidth = 1200;   // the 600 x 350 editor at twice its size
    constexpr int backgroundHeight = 700;

    // The editor's face: dark circular brushed metal, a recess for the band
    // display, and the captions of the right-hand column set in the given
    // typeface (Inter Bold).
    juce::Image paintBackground (juce::Typeface::Ptr typeface);
}
