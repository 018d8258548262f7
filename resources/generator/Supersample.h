#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    // Reduces an ARGB image drawn at factor times the wanted size by averaging
    // each factor x factor block (in premultiplied form, so edges stay clean).
    juce::Image downsample (const juce::Image& large, int factor);
}
