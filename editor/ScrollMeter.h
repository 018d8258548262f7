#pragma once

#include "Canvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>

// The large display on the left of the editor: per band and channel (mid, side)
// a scope of the band's recent output, the band's gain change as a bar with a
// fading trail, crossover markers and a scale caption while hovered, and a veil
// while bypassed. It has no timer: the editor writes the input fields and
// repaints it. A press anywhere sends a change message.
//
// The fields are public: the editor feeds them on the message thread.
class ScrollMeter : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    static constexpr int ringSize = 800;

    ScrollMeter();
    ~ScrollMeter() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The caption naming the span of the gain-change scale, e.g. "10dB scale (wet)".
    juce::String scaleCaption() const;

    int mouseOver = 0;
    int bypassed = 0;
    float gainChangeDb[2][4] {};
    float smoothedGainChangeDb[2][4] {};
    int channelOn[2] { 1, 0 };
    // The processor's meter rings (ringSize columns each), per channel and band.
    const std::atomic<float>* maxRing[2][4] {};
    const std::atomic<float>* minRing[2][4] {};
    uint32_t bandColour[2][4] {
        { 0xff0094ff, 0xe600a8ff, 0xbf00c7ff, 0x8c00e6ff },
        { 0xff9400ff, 0xe6a800ff, 0xbfc700ff, 0x8ce000ff }
    };
    int meterColumn = 0;
    float shownTopDb = 0.5f, shownBottomDb = -6.0f;
    float rangeTopDb = 0.5f, rangeBottomDb = -6.0f;
    int anySolo = 0;
    int solo[4] {};
    float crossoverPosition[3] { 0.25f, 0.5f, 0.75f };
    float mouseX = 0.0f;
    int bandChanged = 0;
    int bandUnderMouse = -2;
    float gainChangeHistory[4][2][15] {};
    int historyIndex = 0;
    juce::Typeface::Ptr captionTypeface;
    juce::Image tintImage;
    juce::Image offscreenImage;
    Canvas::Font overlayFont;
    Canvas::FontData overlayFontData;
    Canvas::FontFace overlayFontFace;

private:
    struct Lane
    {
        float left, width, centre;
    };

    Lane lane (int band) const;
    bool passesSolo (int band) const { return anySolo == 0 || solo[band] != 0; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollMeter)
};
