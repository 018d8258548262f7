#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    constexpr int knobFrameSize = 65;
    constexpr int knobFrameCount = 129;

    // The knob filmstrip: knobFrameCount frames of knobFrameSize square stacked
    // top to bottom. The pointer turns clockwise from -135 degrees (frame 0,
    // lower left) through straight up (middle frame) to +135 degrees (last
    // frame, lower right).
    juce::Image paintKnobFilmstrip();
}
