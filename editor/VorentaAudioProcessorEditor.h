/*
 * Declares the editor, its attached-control helper types, and every control, skin and display it
 * owns. Controls and skins are plain members; the skins are declared first so they outlive the
 * controls that use them. The per-band accessors map an index to the A..D members. State shared by
 * the constructor, resized, the timer and the handlers lives in the fields after the setup
 * helpers.
 */
#pragma once

#include "editor/DigiDisplay.h"
#include "editor/ScrollMeter.h"
#include "editor/logoButton.h"
#include "skins/BLaFdigi.h"
#include "skins/SCLookAndFeel.h"
#include "skins/SCLookAndFeelBig.h"
#include "skins/SCLookAndFeelDigi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class VorentaAudioProcessor;

// The plug-in's 600 x 350 window: the scrolling band display, the band knobs of
// the band under the mouse placed between the crossovers, the crossover
// read-outs, three global knobs, the Mid/Side buttons and two loudness
// read-outs. A 60 Hz timer follows the processor; controls change parameters
// only through their attachments.
//
// Members are public so that tests can drive and inspect the controls.
class VorentaAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::Button::Listener,
                                    public juce::ChangeListener,
                                    public juce::Timer
{
public:
    VorentaAudioProcessorEditor (VorentaAudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~VorentaAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    // A control and its parameter attachment; the attachment, declared last, goes first.
    struct AttachedSlider
    {
        juce::Slider slider;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    struct AttachedButton
    {
        juce::TextButton button;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    };

    // Called once, from the constructor, after inputChannelCount is known.
    void initWidgets();
    void setupKnob (AttachedSlider&, juce::Component& editor, juce::AudioProcessorValueTreeState&,
                    juce::LookAndFeel& skin, const juce::String& parameterId, bool popup);
    void setupCrossoverSlider (AttachedSlider&, juce::Component& editor, juce::AudioProcessorValueTreeState&,
                               juce::LookAndFeel& skin, const juce::String& parameterId);
    void setupToggleButton (AttachedButton&, bool visible, juce::Component& editor, juce::Button::Listener&,
                            juce::AudioProcessorValueTreeState&, juce::LookAndFeel& skin,
                            const juce::String& text, const juce::String& parameterId);
    // Uses layoutWidth and layoutHeight from the last resized, together with the crossover slider
    // values.
    void layoutBandControls();
    // A band of -1 shows no band and 0..3 shows that band; bypass forces -1.
    void showBandControls (int band);
    static juce::String frequencyToText (float hz);

    // The channel count of input bus 0; fewer than 2 makes the editor work in mono.
    int inputChannelCount = 2;
    // Set by resized; both are 1.0 until the first resize.
    float layoutWidth = 1.0f, layoutHeight = 1.0f;
    // -2 means nothing has been applied yet, so the first showBandControls(-1) takes effect; -1
    // means no band is shown.
    int bandShown = -2;
    // Also sets the slow-update divider, timerRateHz / 12.
    int timerRateHz = 60;
    // The processor and the state are held by reference and must outlive the editor.
    VorentaAudioProcessor& audioProcessor;
    juce::AudioProcessorValueTreeState& valueTreeState;

    // captionSkin is also the editor's own look and feel, and it skins the global knobs.
    SCLookAndFeel captionSkin;
    SCLookAndFeel valueSkin;
    // Used by the band knobs, the solo buttons and bypass.
    SCLookAndFeelBig bandSkin;
    // One per crossover slider, each carrying its own frequencyText.
    SCLookAndFeelDigi crossoverSkin1, crossoverSkin2, crossoverSkin3;
    BLaFdigi midSkin, sideSkin;

    // Declared after the skins, so C++ destroys these controls before the skins they reference.
    AttachedSlider compKnobA, compKnobB, compKnobC, compKnobD;
    AttachedSlider releaseKnob, compMixKnob, gatingKnob;
    AttachedSlider attackKnobA, attackKnobB, attackKnobC, attackKnobD;
    AttachedSlider satMixKnobA, satMixKnobB, satMixKnobC, satMixKnobD;

    juce::Label compCaptionA, compValueA, attackCaptionA, attackValueA, satMixCaptionA, satMixValueA;
    juce::Label compCaptionB, compValueB, attackCaptionB, attackValueB, satMixCaptionB, satMixValueB;
    juce::Label compCaptionC, compValueC, attackCaptionC, attackValueC, satMixCaptionC, satMixValueC;
    juce::Label compCaptionD, compValueD, attackCaptionD, attackValueD, satMixCaptionD, satMixValueD;

    AttachedSlider crossoverSlider1, crossoverSlider2, crossoverSlider3;

    // bypassButton is never visible; presses on the display or the logo click it.
    AttachedButton bypassButton, midButton, sideButton;
    AttachedButton soloButtonA, soloButtonB, soloButtonC, soloButtonD;

    // Loudness read-outs whose text is set by the timer and by the bypass handler.
    DigiDisplay inputDisplay, outputDisplay;
    logoButton logoArea;
    ScrollMeter scrollMeter;

    // Cycles through 0..4; the slow part of the timer runs at 0.
    int displayTickCounter = 0;
    // 0 means the output read-out updates next, and 1 means the input read-out does.
    int displayToggle = 0;
    juce::Image background;

private:
    // Per-band views of the members above (index 0..3 = bands A..D).
    AttachedSlider& compKnob (int b);
    AttachedSlider& attackKnob (int b);
    AttachedSlider& satMixKnob (int b);
    AttachedSlider& crossoverSlider (int k);
    AttachedButton& soloButton (int b);
    juce::Label& compCaption (int b);
    juce::Label& compValue (int b);
    juce::Label& attackCaption (int b);
    juce::Label& attackValue (int b);
    juce::Label& satMixCaption (int b);
    juce::Label& satMixValue (int b);
    // k is 0..2.
    SCLookAndFeelDigi& crossoverSkin (int k);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorentaAudioProcessorEditor)
};
