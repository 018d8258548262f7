#pragma once

#include <juce_graphics/juce_graphics.h>

#include "resources/EmbeddedResources.h"

// Typefaces made from the embedded font data (each call makes a new one), and
// fonts of a typeface at a height.
namespace embedded_fonts
{
inline juce::Typeface::Ptr makeInterTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (resources::interBoldTtf, (size_t) resources::interBoldTtfSize);
}

inline juce::Typeface::Ptr makeMonoTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (resources::notoSansMonoBoldTtf,
                                                    (size_t) resources::notoSansMonoBoldTtfSize);
}

inline juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height)
{
    juce::Font font (typeface);
    font.setHeight (height);
    return font;
}
} // namespace embedded_fonts
