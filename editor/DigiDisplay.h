#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One-line read-out: amber Noto Sans Mono Bold text on a black box, with a glass
// glare at the left end and a bevel on the left and right edges.
class DigiDisplay : public juce::Component
{
public:
    DigiDisplay();
    ~DigiDisplay() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The glare square at the left end, over the text, for a display of this height.
    static juce::Rectangle<int> glareArea (int height);

    static constexpr juce::uint32 boxColour = 0xff000000;
    static constexpr juce::uint32 textColour = 0xccff9900;
    static constexpr juce::uint32 glareColour = 0x4cffffff;
    static constexpr juce::uint32 leftEdgeColour = 0xff404040;
    static constexpr juce::uint32 rightEdgeColour = 0xff666666;

private:
    juce::Typeface::Ptr typeface;

public:
    // The text shown; the owner assigns it and repaints.
    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DigiDisplay)
};
