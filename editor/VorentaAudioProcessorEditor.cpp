/*
 * Builds the plug-in window's controls, attaches each one to its parameter in the value tree
 * state, and keeps them in step with the processor. The constructor sizes the window and creates
 * every control through initWidgets, whose setup helpers make the attachment last so each control
 * takes its parameter's value. A 60 Hz timer copies the processor's meter fields into the
 * scrolling display, answers the processor's Mid/Side click requests, and changes which band's
 * knobs are visible when the hovered band changes. At a slower pace it also refreshes the loudness
 * and crossover read-outs. Presses on the display or the logo reach changeListenerCallback, which
 * clicks the bypass button, and the bypass click handler hides the band controls.
 */
#include "VorentaAudioProcessorEditor.h"

#include "processor/VorentaAudioProcessor.h"
#include "resources/EmbeddedResources.h"

#include <atomic>
#include <cmath>

namespace
{
    // The processor's shared fields are relaxed atomics; plain fields read as they are.
    template <typename T>
    T readValue (const std::atomic<T>& v) { return v.load (std::memory_order_relaxed); }

    // Overload resolution picks this one for non-atomic fields, so the timer reads every processor
    // field the same way, whether or not it is atomic.
    template <typename T>
    T readValue (const T& v) { return v; }

    // Formats the value with the given number of decimals and appends the unit; for example 12.34
    // with 1 decimal and "%" gives "12.3%".
    juce::String valueText (double value, int decimals, const char* unit)
    {
        return juce::String ((float) value, decimals) + unit;
    }
}

//==============================================================================
VorentaAudioProcessorEditor::VorentaAudioProcessorEditor (VorentaAudioProcessor& p,
                                                          juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      valueTreeState (state)
{
    // The background comes from embedded JPEG data; paint stretches it over the fixed 600 x 350
    // area.
    background = juce::ImageFileFormat::loadFrom (resources::backgroundJpeg, (size_t) resources::backgroundJpegSize);

    // Lays the children out once before any control is attached; the band
    // controls move to their places at the next relayout.
    setSize (600, 350);
    // The editor's own look and feel is captionSkin; the destructor clears this before that member
    // skin is destroyed.
    setLookAndFeel (&captionSkin);

    // With no input bus the count is 0, which the code below treats the same as mono.
    auto* inputBus = audioProcessor.getBus (true, 0);
    inputChannelCount = inputBus != nullptr ? inputBus->getNumberOfChannels() : 0;

    // In mono the second channel stays off in the display; the timer reads channelOn only for
    // channels that exist, so this stays 0.
    if (inputChannelCount < 2)
        scrollMeter.channelOn[1] = 0;

    valueSkin.labelLeftAligned = 0;

    // Must come after the channel count, because initWidgets labels Mid as "Mono" and hides Side
    // when there are fewer than two inputs.
    initWidgets();

    displayToggle = 0;
    // Ticks at timerRateHz (60); displayToggle 0 makes the first slow tick update the output
    // read-out.
    startTimerHz (timerRateHz);
}

VorentaAudioProcessorEditor::~VorentaAudioProcessorEditor()
{
    // Clears the editor's reference to captionSkin, a member that is destroyed after this body
    // runs.
    setLookAndFeel (nullptr);
    // Stops the ticks before the members the callback uses are destroyed.
    stopTimer();
}

//==============================================================================
VorentaAudioProcessorEditor::AttachedSlider& VorentaAudioProcessorEditor::compKnob (int b)
{
    // Maps band index 0..3 to the A..D members. b is used unchecked, so callers must keep it in
    // 0..3. The accessors below follow the same pattern, and the crossover ones take 0..2.
    AttachedSlider* k[] { &compKnobA, &compKnobB, &compKnobC, &compKnobD };
    return *k[b];
}

VorentaAudioProcessorEditor::AttachedSlider& VorentaAudioProcessorEditor::attackKnob (int b)
{
    AttachedSlider* k[] { &attackKnobA, &attackKnobB, &attackKnobC, &attackKnobD };
    return *k[b];
}

VorentaAudioProcessorEditor::AttachedSlider& VorentaAudioProcessorEditor::satMixKnob (int b)
{
    AttachedSlider* k[] { &satMixKnobA, &satMixKnobB, &satMixKnobC, &satMixKnobD };
    return *k[b];
}

VorentaAudioProcessorEditor::AttachedSlider& VorentaAudioProcessorEditor::crossoverSlider (int k)
{
    AttachedSlider* s[] { &crossoverSlider1, &crossoverSlider2, &crossoverSlider3 };
    return *s[k];
}

VorentaAudioProcessorEditor::AttachedButton& VorentaAudioProcessorEditor::soloButton (int b)
{
    AttachedButton* s[] { &soloButtonA, &soloButtonB, &soloButtonC, &soloButtonD };
    return *s[b];
}

juce::Label& VorentaAudioProcessorEditor::compCaption (int b)
{
    juce::Label* l[] { &compCaptionA, &compCaptionB, &compCaptionC, &compCaptionD };
    return *l[b];
}

juce::Label& VorentaAudioProcessorEditor::compValue (int b)
{
    juce::Label* l[] { &compValueA, &compValueB, &compValueC, &compValueD };
    return *l[b];
}

juce::Label& VorentaAudioProcessorEditor::attackCaption (int b)
{
    juce::Label* l[] { &attackCaptionA, &attackCaptionB, &attackCaptionC, &attackCaptionD };
    return *l[b];
}

juce::Label& VorentaAudioProcessorEditor::attackValue (int b)
{
    juce::Label* l[] { &attackValueA, &attackValueB, &attackValueC, &attackValueD };
    return *l[b];
}

juce::Label& VorentaAudioProcessorEditor::satMixCaption (int b)
{
    juce::Label* l[] { &satMixCaptionA, &satMixCaptionB, &satMixCaptionC, &satMixCaptionD };
    return *l[b];
}

juce::Label& VorentaAudioProcessorEditor::satMixValue (int b)
{
    juce::Label* l[] { &satMixValueA, &satMixValueB, &satMixValueC, &satMixValueD };
    return *l[b];
}

SCLookAndFeelDigi& VorentaAudioProcessorEditor::crossoverSkin (int k)
{
    // There is one skin per crossover slider because each skin holds its own frequencyText, which
    // the timer sets.
    SCLookAndFeelDigi* s[] { &crossoverSkin1, &crossoverSkin2, &crossoverSkin3 };
    return *s[k];
}

//==============================================================================
void VorentaAudioProcessorEditor::initWidgets()
{
    // Presses on the display and on the logo both arrive in changeListenerCallback, which toggles
    // bypass.
    addAndMakeVisible (scrollMeter);
    scrollMeter.addChangeListener (this);
    addAndMakeVisible (logoArea);
    logoArea.addChangeListener (this);

    // Indexing gives each band's parameter-ID letter; for example b = 2 yields "compC", "attC" and
    // "satmixC".
    const char bandLetters[] = "ABCD";

    for (int b = 0; b < 4; ++b)
    {
        struct LabelSetup { juce::Label& label; bool caption; juce::String text; };

        // Value texts are read before setupKnob attaches the knobs, so they show the sliders'
        // unattached values until the timer rewrites the labels of the band shown.
        LabelSetup labels[] {
            { compCaption (b),   true,  "Compr." },
            { compValue (b),     false, valueText (compKnob (b).slider.getValue(), 1, "%") },
            { attackCaption (b), true,  "Attack" },
            { attackValue (b),   false, valueText (attackKnob (b).slider.getValue(), 1, "ms") },
            { satMixCaption (b), true,  "Sat. mix" },
            { satMixValue (b),   false, valueText (satMixKnob (b).slider.getValue(), 1, "%") },
        };

        for (auto& l : labels)
        {
            addAndMakeVisible (l.label);
            l.label.setLookAndFeel (l.caption ? static_cast<juce::LookAndFeel*> (&captionSkin) : &valueSkin);
            l.label.setText (l.text, juce::dontSendNotification);
        }
    }

    // Band knobs get no popup. Each setup makes the attachment last, so the knob takes its
    // parameter's current value.
    for (int b = 0; b < 4; ++b)
        setupKnob (compKnob (b), *this, valueTreeState, bandSkin, juce::String ("comp") + bandLetters[b], false);
    for (int b = 0; b < 4; ++b)
        setupKnob (attackKnob (b), *this, valueTreeState, bandSkin, juce::String ("att") + bandLetters[b], false);
    for (int b = 0; b < 4; ++b)
        setupKnob (satMixKnob (b), *this, valueTreeState, bandSkin, juce::String ("satmix") + bandLetters[b], false);

    for (int k = 0; k < 3; ++k)
        setupCrossoverSlider (crossoverSlider (k), *this, valueTreeState, crossoverSkin (k), "XO" + juce::String (k + 1));

    // Only the three global knobs show a value popup.
    setupKnob (releaseKnob, *this, valueTreeState, captionSkin, "release", true);
    setupKnob (compMixKnob, *this, valueTreeState, captionSkin, "compmix", true);
    setupKnob (gatingKnob, *this, valueTreeState, captionSkin, "gating", true);

    // Solo buttons start visible, but the showBandControls(-1) call at the end hides those that
    // are not toggled on.
    for (int b = 0; b < 4; ++b)
        setupToggleButton (soloButton (b), true, *this, *this, valueTreeState, bandSkin, "S",
                           juce::String ("solo") + bandLetters[b]);

    // Bypass is never made visible; it is clicked through changeListenerCallback, from the display
    // or the logo.
    setupToggleButton (bypassButton, false, *this, *this, valueTreeState, bandSkin, "BYP.", "bypass");

    midSkin.onColour = juce::Colour (0xcc00bfffu);
    sideSkin.onColour = juce::Colour (0xd9d600a8u);

    // With fewer than two inputs, Mid is labelled "Mono" and Side stays hidden.
    const bool mono = inputChannelCount < 2;
    setupToggleButton (midButton, true, *this, *this, valueTreeState, midSkin, mono ? "Mono" : "Mid", "midon");
    setupToggleButton (sideButton, ! mono, *this, *this, valueTreeState, sideSkin, "Side", "sideon");

    // Set after the attachments exist, so their initial values do not relayout.
    for (int k = 0; k < 3; ++k)
        crossoverSlider (k).slider.onValueChange = [this] { layoutBandControls(); };

    addAndMakeVisible (inputDisplay);
    addAndMakeVisible (outputDisplay);

    // bandShown starts at -2, so this call takes effect: it hides all band knobs, labels and
    // crossover read-outs until a band is hovered.
    showBandControls (-1);
}

void VorentaAudioProcessorEditor::setupKnob (AttachedSlider& control, juce::Component& editor,
                                             juce::AudioProcessorValueTreeState& state, juce::LookAndFeel& skin,
                                             const juce::String& parameterId, bool popup)
{
    auto& slider = control.slider;
    editor.addAndMakeVisible (slider);
    // The popup belongs to the editor and appears on drag and on hover, with a 1000 ms hover
    // timeout.
    slider.setPopupDisplayEnabled (popup, popup, &editor, 1000);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // There is no text box: value labels and, for crossovers, the skin's frequencyText show the
    // numbers instead.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setLookAndFeel (&skin);
    // Made last, so it sets the slider to the parameter's value after style and skin are in place;
    // from then on the slider and the parameter follow each other.
    control.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);
}

void VorentaAudioProcessorEditor::setupCrossoverSlider (AttachedSlider& control, juce::Component& editor,
                                                        juce::AudioProcessorValueTreeState& state,
                                                        juce::LookAndFeel& skin, const juce::String& parameterId)
{
    // Crossover sliders are plain rotary knobs with no popup; their text comes from their skin's
    // frequencyText.
    setupKnob (control, editor, state, skin, parameterId, false);
}

void VorentaAudioProcessorEditor::setupToggleButton (AttachedButton& control, bool visible, juce::Component& editor,
                                                     juce::Button::Listener& listener,
                                                     juce::AudioProcessorValueTreeState& state, juce::LookAndFeel& skin,
                                                     const juce::String& text, const juce::String& parameterId)
{
    auto& button = control.button;

    // addChildComponent leaves visibility as it is, so only buttons passed visible = true appear.
    if (visible)
        button.setVisible (true);

    editor.addChildComponent (button);
    button.setLookAndFeel (&skin);
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    // Starts off without notifying; the attachment created below then applies the parameter's
    // state.
    button.setToggleState (false, juce::dontSendNotification);
    // The editor hears every click, but buttonClicked reacts only to bypass.
    button.addListener (&listener);
    control.attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, button);
}

//==============================================================================
void VorentaAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Draws the whole source image into the fixed 600 x 350 area, whatever the editor's size.
    g.drawImage (background, 0, 0, 600, 350, 0, 0, background.getWidth(), background.getHeight(), false);
}

void VorentaAudioProcessorEditor::resized()
{
    // Cached for layoutBandControls, which also runs from the timer and from crossover changes,
    // outside resized.
    layoutWidth = (float) getWidth();
    layoutHeight = (float) getHeight();
    const float w = layoutWidth, h = layoutHeight;

    // Children are placed at fractions of the window size; at 600 x 350 the display is 396 x 325
    // at (12, 12).
    scrollMeter.setBounds ((int) (0.02f * w), (int) (0.035f * h), (int) (0.66f * w), (int) (0.93f * h));
    logoArea.setBounds ((int) (0.685f * w), (int) (0.15f * h), (int) (0.305f * w), (int) (0.24f * h));
    inputDisplay.setBounds ((int) (0.8f * w), (int) (0.036f * h), (int) (0.086f * w), (int) (0.05f * h));
    outputDisplay.setBounds ((int) (0.894f * w), (int) (0.036f * h), (int) (0.086f * w), (int) (0.05f * h));

    // Band controls depend on the crossover positions, so they share layoutBandControls with the
    // timer.
    layoutBandControls();

    // Global knobs: squares whose half side is taken from the width.
    const int side = (int) (0.09f * w);
    const std::pair<juce::Slider*, float> globals[] {
        { &releaseKnob.slider, 0.633f }, { &gatingKnob.slider, 0.757f }, { &compMixKnob.slider, 0.881f }
    };
    // x is the left edge at 0.727 w and y centres the knob on yc * h; at 600 x 350 the release
    // knob is 54 px square at (436, 194).
    for (auto& [knob, yc] : globals)
        knob->setBounds ((int) (0.727f * w), (int) (yc * h - 0.045f * w), side, side);

    const int bw = (int) (0.08f * w), bh = (int) (0.05f * h);
    const std::pair<juce::Button*, float> channelButtons[] { { &midButton.button, 0.438f }, { &sideButton.button, 0.504f } };
    for (auto& [button, yc] : channelButtons)
    {
        // Centres each button on the truncated point; at 600 x 350 Mid's centre is (441, 153) and
        // its bounds are (417, 144, 48, 17).
        const float cx = std::trunc (0.736f * w), cy = std::trunc (yc * h);
        button->setBounds ((int) (cx - std::trunc (0.08f * w) * 0.5f), (int) (cy - std::trunc (0.05f * h) * 0.5f), bw, bh);
    }
}

void VorentaAudioProcessorEditor::layoutBandControls()
{
    // Positions on a log axis that is 0 at 20 Hz and 1 at 20 kHz; the clamp
    // keeps the logarithm away from zero and negative values.
    for (int k = 0; k < 3; ++k)
    {
        float f = (float) crossoverSlider (k).slider.getValue();
        f = std::max (std::min (f, 22000.0f), 10.0f);
        // The scale 0.14476484 is 1 / ln 1000 and the offset is ln 20 / ln 1000, so 20 Hz maps to
        // 0, 20 kHz maps to 1, and 1 kHz maps to about 0.566.
        scrollMeter.crossoverPosition[k] = std::log (f) * 0.14476484f + (-0.43367672f);
    }

    const float p1 = scrollMeter.crossoverPosition[0];
    const float p2 = scrollMeter.crossoverPosition[1];
    const float p3 = scrollMeter.crossoverPosition[2];
    const float w = layoutWidth, h = layoutHeight;

    // Each band's column sits under the middle of its lane on the meter, which
    // spans 0.02 w .. 0.68 w.
    const float t[4] { 0.33f * p1, 0.66f * (p1 + (p2 - p1) * 0.5f), 0.66f * (p2 + (p3 - p2) * 0.5f), 0.33f * p3 };
    // All three arrays hold fractions of the editor width.
    float centre[4], captionX[4], valueX[4];

    for (int b = 0; b < 4; ++b)
    {
        const bool last = b == 3;
        // t is a lane middle scaled by the meter width 0.66. The last lane runs from p3 to 1, so
        // its middle is 0.33 p3 + 0.33; adding the 0.02 meter offset makes every centre the lane
        // middle plus 0.02. For example, p3 = 0.8 puts band D's centre at 0.614, which is 368 px
        // at width 600.
        centre[b] = t[b] + (last ? 0.35000002f : 0.02f);
        // Captions sit 0.045 w and values 0.044 w left of the centre, for the last band too (0.305
        // = 0.33 - 0.025).
        captionX[b] = last ? t[b] + 0.305f : t[b] - 0.025000002f;
        valueX[b] = last ? t[b] + 0.30600005f : t[b] - 0.024000004f;
    }

    auto placeKnob = [&] (juce::Slider& knob, float c, float size, float yc)
    {
        // Places a square knob of side size * w, centred on (c w, yc h).
        const float s = size * w;
        knob.setBounds ((int) (c * w - s / 2.0f), (int) (yc * h - s / 2.0f), (int) s, (int) s);
    };

    const int labelWidth = (int) (0.089f * w), labelHeight = (int) (0.06f * h);
    auto placeLabels = [&] (juce::Label& caption, juce::Label& value, int b, float captionY, float valueY)
    {
        caption.setBounds ((int) (captionX[b] * w), (int) (captionY * h), labelWidth, labelHeight);
        value.setBounds ((int) (valueX[b] * w), (int) (valueY * h), labelWidth, labelHeight);
    };

    // All four bands are placed, even though showBandControls keeps at most one of them visible.
    for (int b = 0; b < 4; ++b) placeKnob (compKnob (b).slider, centre[b], 0.092f, 0.23f);
    for (int b = 0; b < 4; ++b) placeLabels (compCaption (b), compValue (b), b, 0.11f, 0.286f);
    for (int b = 0; b < 4; ++b) placeKnob (attackKnob (b).slider, centre[b], 0.078f, 0.466f);
    for (int b = 0; b < 4; ++b) placeLabels (attackCaption (b), attackValue (b), b, 0.354f, 0.514f);
    for (int b = 0; b < 4; ++b) placeKnob (satMixKnob (b).slider, centre[b], 0.092f, 0.7f);
    for (int b = 0; b < 4; ++b) placeLabels (satMixCaption (b), satMixValue (b), b, 0.58f, 0.756f);

    // Crossover read-outs centred on their lines near the meter's top.
    for (int k = 0; k < 3; ++k)
        crossoverSlider (k).slider.setBounds ((int) ((0.66f * scrollMeter.crossoverPosition[k] - 0.03f) * w),
                                              (int) (0.04f * h), (int) (0.1f * w), (int) (0.06f * h));

    // Solo buttons are centred under each band's knob column at 0.86 h, using the same truncation
    // as the Mid/Side buttons.
    const int bw = (int) (0.06f * w), bh = (int) (0.06f * h);
    for (int b = 0; b < 4; ++b)
    {
        const float cx = std::trunc (centre[b] * w), cy = std::trunc (0.86f * h);
        soloButton (b).button.setBounds ((int) (cx - std::trunc (0.06f * w) * 0.5f),
                                         (int) (cy - std::trunc (0.06f * h) * 0.5f), bw, bh);
    }
}

juce::String VorentaAudioProcessorEditor::frequencyToText (float hz)
{
    // From 1 kHz up the text is in kHz with one decimal; for example 2500 Hz gives "2.5kHz".
    if (hz >= 1000.0f)
        return juce::String (hz * 0.001f, 1) + "kHz";

    return juce::String (hz, 0) + "Hz";
}

//==============================================================================
void VorentaAudioProcessorEditor::timerCallback()
{
    // Steps 1 to 7 run on every tick, and steps 9 to 11 run only on every fifth tick.
    auto& proc = audioProcessor;

    // 1. A mono input always keeps its only channel on.
    if (inputChannelCount <= 1 && ! midButton.button.getToggleState())
        midButton.button.setToggleState (true, juce::sendNotification);

    // 2. Meter feed.
    scrollMeter.meterColumn = readValue (proc.meterColumn);
    // ScrollMeter's passesSolo lets a band through when no band is soloed or when this band is.
    scrollMeter.anySolo = readValue (proc.anySolo);
    for (int b = 0; b < 4; ++b)
        scrollMeter.solo[b] = readValue (proc.solo[b]);

    // Channel 1 is skipped for mono input, so its channelOn stays 0 from the constructor; a
    // channel that is off keeps its last gain values and ring pointers.
    for (int c = 0; c < std::min (inputChannelCount, 2); ++c)
    {
        scrollMeter.channelOn[c] = readValue (proc.channelOn[c]);

        if (scrollMeter.channelOn[c] == 0)
            continue;

        for (int b = 0; b < 4; ++b)
        {
            // Band processors are laid out channel by channel: channel 0 uses 0..3 and channel 1
            // uses 4..7.
            auto& bp = proc.bandProcessors[c * 4 + b];
            const float makeup = bp.compressionMakeup.gainDb[0];
            // Net gain change in dB; for example makeup 3, reduction 5 and gate reduction 1 give
            // -3.
            scrollMeter.gainChangeDb[c][b] = makeup - (readValue (bp.gainReductionDb) + readValue (bp.gateReductionDb));
            // Pointers to the first column of each ring, from which ScrollMeter reads ringSize
            // columns.
            scrollMeter.maxRing[c][b] = &proc.meterMax[c][b][0];
            scrollMeter.minRing[c][b] = &proc.meterMin[c][b][0];
        }
    }

    // 3. The processor asks for a Mid or Side click when switching a channel
    //    off would leave both off; it withdraws the request once it is answered.
    const int request = readValue (proc.midSideClickRequest);
    // triggerClick toggles the button as a user click would, so its attachment passes the change
    // on to the parameter.
    if (request == 1)
        midButton.button.triggerClick();
    else if (request == 2)
        sideButton.button.triggerClick();

    // 4. Value labels of the band shown.
    if (bandShown >= 0 && bandShown <= 3)
    {
        // Only the visible band's labels are rewritten; the other bands keep older text until they
        // are shown.
        const int b = bandShown;
        compValue (b).setText (valueText (compKnob (b).slider.getValue(), 0, "%"), juce::dontSendNotification);
        compValue (b).repaint();
        attackValue (b).setText (valueText (attackKnob (b).slider.getValue(), 1, "ms"), juce::dontSendNotification);
        attackValue (b).repaint();
        satMixValue (b).setText (valueText (satMixKnob (b).slider.getValue(), 0, "%"), juce::dontSendNotification);
        satMixValue (b).repaint();
    }

    // 5. The display may miss its mouse-exit (e.g. a press-and-leave); clear the
    //    hover when the pointer is outside the editor.
    if (scrollMeter.bandUnderMouse >= 0)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto pos = source.getScreenPosition();
        const juce::Point<int> point (juce::roundToInt (pos.x), juce::roundToInt (pos.y));

        // isLongPressOrDrag keeps the hover while a held press is dragged outside the editor.
        if (! getScreenBounds().contains (point) && ! source.isLongPressOrDrag())
        {
            scrollMeter.mouseOver = 0;
            // bandChanged makes step 6 hide the band controls in this same tick.
            scrollMeter.bandChanged = 1;
            scrollMeter.bandUnderMouse = -1;
        }
    }

    // 6.
    if (scrollMeter.bandChanged != 0)
    {
        showBandControls (scrollMeter.bandUnderMouse);
        scrollMeter.bandChanged = 0;
    }

    // 7.
    scrollMeter.repaint();

    // 8. The rest runs every fifth tick.
    displayTickCounter = (displayTickCounter + 1) % (timerRateHz / 12);
    // timerRateHz / 12 is 5 at 60 Hz, so the counter cycles through 0..4 and the slow part runs 12
    // times a second, with each read-out updating 6 times a second.
    if (displayTickCounter != 0)
        return;

    // 9. Alternately one loudness read-out.
    if (displayToggle == 0)
    {
        displayToggle = 1;
        // When processingEnabled is 0, the output read-out shows "N/A" instead of a loudness.
        outputDisplay.text = readValue (proc.processingEnabled) != 0
                                 ? juce::String (readValue (proc.levelMatcher.outputLoudness), 1)
                                 : juce::String ("N/A");
        outputDisplay.repaint();
    }
    else
    {
        displayToggle = 0;
        // The input loudness is always shown, with one decimal.
        inputDisplay.text = juce::String (readValue (proc.levelMatcher.inputLoudness), 1);
        inputDisplay.repaint();
    }

    // 10. Crossover texts show the frequencies the processor uses.
    for (int k = 0; k < 3; ++k)
    {
        // The text comes from the processor's crossoverFrequency rather than from the slider
        // values.
        crossoverSkin (k).frequencyText = frequencyToText (readValue (proc.crossoverFrequency[k]));
        crossoverSlider (k).slider.repaint();
    }

    // 11.
    repaint();
    // This relayout makes the band controls follow the crossover positions 12 times a second, as
    // well as on slider changes.
    layoutBandControls();
}

void VorentaAudioProcessorEditor::showBandControls (int band)
{
    // Bypass overrides the hovered band, so no band controls show while bypass is on.
    const int b = bypassButton.button.getToggleState() ? -1 : band;

    // Asking for the band already shown does nothing.
    if (b == bandShown)
        return;

    bandShown = b;

    // A band outside -1..3 is still recorded in bandShown but changes no visibility; -1 hides
    // every band's knobs and labels.
    if (b < -1 || b > 3)
        return;

    for (int i = 0; i < 4; ++i) compKnob (i).slider.setVisible (i == b);
    for (int i = 0; i < 4; ++i) { compCaption (i).setVisible (i == b); compValue (i).setVisible (i == b); }
    for (int i = 0; i < 4; ++i) attackKnob (i).slider.setVisible (i == b);
    for (int i = 0; i < 4; ++i) { attackCaption (i).setVisible (i == b); attackValue (i).setVisible (i == b); }
    for (int i = 0; i < 4; ++i) satMixKnob (i).slider.setVisible (i == b);
    for (int i = 0; i < 4; ++i) { satMixCaption (i).setVisible (i == b); satMixValue (i).setVisible (i == b); }

    // A soloed band keeps its solo button in view.
    for (int i = 0; i < 4; ++i)
        soloButton (i).button.setVisible (i == b || soloButton (i).button.getToggleState());

    // Crossover read-outs show whenever any band's controls do.
    for (int k = 0; k < 3; ++k)
        crossoverSlider (k).slider.setVisible (b >= 0);
}

void VorentaAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Mid, Side and solo clicks are handled by their attachments alone.
    if (button != &bypassButton.button)
        return;

    // clickingTogglesState has already flipped the state, so this is the new bypass value.
    const bool on = bypassButton.button.getToggleState();
    scrollMeter.bypassed = on ? 1 : 0;
    outputDisplay.text = on ? juce::String ("N/A")
                            : juce::String (readValue (audioProcessor.levelMatcher.outputLoudness), 1);
    outputDisplay.repaint();
    // While bypass stays on, showBandControls keeps the band controls hidden whatever band is
    // hovered.
    showBandControls (-1);
}

void VorentaAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A press on the display or on the logo toggles the hidden bypass button.
    bypassButton.button.triggerClick();
}
