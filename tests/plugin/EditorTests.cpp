/*
 * Exercises VorentaAudioProcessorEditor against a real VorentaAudioProcessor: controls tied to
 * parameters in both directions, texts, skins, visibility, layout geometry, timer-fed read-outs,
 * the Mid/Side click request, mono input, bypass by mouse and band controls that follow the hover.
 * The EditorTest fixture prepares the processor at 48 kHz, builds the editor on its parameterState
 * and stops the editor's timer, so each test drives timerCallback by hand through ticks. Parameter
 * changes made as the host would are followed by pump, so the controls' asynchronous updates land
 * before they are checked. Mouse input is built with mouseEventAt and handed straight to the
 * component.
 */
#include "editor/VorentaAudioProcessorEditor.h"
#include "processor/VorentaAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using Editor = VorentaAudioProcessorEditor;

    // No buttons held, the position is in c's own coordinates, c is both event and original
    // component, and the click count is 1.
    juce::MouseEvent mouseEventAt (juce::Component& c, float x, float y)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y },
                                 juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                 { x, y }, now, 1, false);
    }

    // Runs the message loop for ms milliseconds (30 by default), so asynchronous attachment
    // updates and change messages are delivered.
    void pump (int ms = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    class EditorTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            processor.prepareToPlay (48000.0, 512);
            editor = std::make_unique<Editor> (processor, processor.parameterState);
            editor->stopTimer();   // ticks are driven by hand
        }

        void TearDown() override { editor.reset(); }

        juce::RangedAudioParameter& parameter (const char* id)
        {
            return *processor.parameterState.getParameter (id);
        }

        float value (const char* id)
        {
            // getRawParameterValue holds the value in the parameter's own units, not 0..1.
            return processor.parameterState.getRawParameterValue (id)->load();
        }

        void setValue (const char* id, float v)
        {
            auto& p = parameter (id);
            // Converts the value to 0..1 and sets it as a host would. The pump then lets the
            // attached control follow.
            p.setValueNotifyingHost (p.convertTo0to1 (v));
            pump();
        }

        void ticks (int n)
        {
            for (int i = 0; i < n; ++i)
                editor->timerCallback();
        }

        VorentaAudioProcessor processor;
        std::unique_ptr<Editor> editor;
    };
}

TEST_F (EditorTest, ControlsFollowTheirParametersBothWays)
{
    // Pointers to members let one loop cover different knobs. hostValue and controlValue differ,
    // so each direction is seen on its own.
    struct Case { Editor::AttachedSlider Editor::* knob; const char* id; float hostValue, controlValue; };
    const Case cases[] {
        { &Editor::compKnobA, "compA", 80.0f, 20.0f },
        { &Editor::attackKnobC, "attC", 5.0f, 60.0f },
        { &Editor::satMixKnobD, "satmixD", 10.0f, 90.0f },
        { &Editor::releaseKnob, "release", 200.0f, 20.0f },
        { &Editor::compMixKnob, "compmix", 70.0f, 10.0f },
        { &Editor::gatingKnob, "gating", 4.5f, 1.0f },
        { &Editor::crossoverSlider2, "XO2", 900.0f, 500.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& slider = ((*editor).*(c.knob)).slider;
        setValue (c.id, c.hostValue);
        EXPECT_NEAR (slider.getValue(), c.hostValue, 1e-3);

        // A synchronous notification writes the parameter without a pump. value() then reads it
        // back in units.
        slider.setValue (c.controlValue, juce::sendNotificationSync);
        EXPECT_NEAR (value (c.id), c.controlValue, 1e-3);
    }

    struct ButtonCase { Editor::AttachedButton Editor::* button; const char* id; };
    const ButtonCase buttons[] { { &Editor::soloButtonB, "soloB" }, { &Editor::sideButton, "sideon" },
                                 { &Editor::bypassButton, "bypass" } };

    for (auto& c : buttons)
    {
        SCOPED_TRACE (c.id);
        auto& button = ((*editor).*(c.button)).button;
        const bool before = button.getToggleState();
        EXPECT_EQ (before, value (c.id) > 0.5f);

        // The parameter is set to the opposite of the button's state. The click at 504 must then
        // bring the parameter back to before.
        setValue (c.id, before ? 0.0f : 1.0f);
        EXPECT_EQ (button.getToggleState(), ! before);

        button.triggerClick();
        pump();
        EXPECT_EQ (value (c.id) > 0.5f, before);
    }
}

TEST_F (EditorTest, ControlsHaveTheirTextsSkinsAndVisibility)
{
    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 350);
    // The editor's own look and feel is captionSkin, while knobs and crossover sliders carry skins
    // of their own.
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->captionSkin);
    EXPECT_EQ (editor->valueSkin.labelLeftAligned, 0);
    EXPECT_EQ (editor->midButton.button.getButtonText(), "Mid");
    EXPECT_EQ (editor->sideButton.button.getButtonText(), "Side");
    EXPECT_EQ (editor->soloButtonC.button.getButtonText(), "S");
    EXPECT_EQ (editor->bypassButton.button.getButtonText(), "BYP.");
    EXPECT_EQ (editor->compCaptionB.getText(), "Compr.");
    EXPECT_EQ (editor->satMixCaptionD.getText(), "Sat. mix");
    EXPECT_EQ (editor->attackValueA.getText(), "0.0ms");
    EXPECT_EQ (&editor->compKnobC.slider.getLookAndFeel(), &editor->bandSkin);
    EXPECT_EQ (&editor->crossoverSlider3.slider.getLookAndFeel(), &editor->crossoverSkin3);
    EXPECT_EQ (editor->midSkin.onColour, juce::Colour (0xcc00bfffu));
    EXPECT_EQ (editor->sideSkin.onColour, juce::Colour (0xd9d600a8u));

    // Right after construction no band is shown; the bypass button is never visible.
    EXPECT_EQ (editor->bandShown, -1);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &editor->scrollMeter, &editor->releaseKnob.slider, &editor->compMixKnob.slider,
             &editor->gatingKnob.slider, &editor->midButton.button, &editor->sideButton.button,
             &editor->inputDisplay, &editor->outputDisplay })
        EXPECT_TRUE (c->isVisible());
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &editor->compKnobA.slider, &editor->compCaptionA, &editor->crossoverSlider1.slider,
             &editor->soloButtonA.button, &editor->bypassButton.button })
        EXPECT_FALSE (c->isVisible());
    EXPECT_EQ (editor->bypassButton.button.getParentComponent(), editor.get());
}

TEST_F (EditorTest, LayoutPlacesControlsProportionally)
{
    // Fixed pixel bounds for the 600 × 350 editor.
    EXPECT_EQ (editor->scrollMeter.getBounds(), juce::Rectangle<int> (12, 12, 396, 325));
    EXPECT_EQ (editor->releaseKnob.slider.getBounds(), juce::Rectangle<int> (436, 194, 54, 54));
    EXPECT_EQ (editor->gatingKnob.slider.getBounds(), juce::Rectangle<int> (436, 237, 54, 54));
    EXPECT_EQ (editor->compMixKnob.slider.getBounds(), juce::Rectangle<int> (436, 281, 54, 54));
    EXPECT_EQ (editor->midButton.button.getBounds(), juce::Rectangle<int> (417, 144, 48, 17));
    EXPECT_EQ (editor->sideButton.button.getBounds(), juce::Rectangle<int> (417, 167, 48, 17));

    // Default crossovers 105, 664 and 3800 Hz on the 20 Hz .. 20 kHz log axis.
    editor->layoutBandControls();
    // The position is (ln f − ln 20) / ln 1000. For example, 105 Hz gives ln 5.25 / 6.9078 ≈
    // 0.2400.
    const float expected[] { 0.2400f, 0.5071f, 0.7596f };
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR (editor->scrollMeter.crossoverPosition[k], expected[k], 1e-4f);

    // Band B's column is under the middle of its lane.
    const float laneMiddle = 0.02f + 0.66f * (expected[0] + expected[1]) / 2.0f;
    // The lanes map 0..1 onto 0.02..0.68 of the width. Band B's middle is 0.02 + 0.66 × 0.37355 ≈
    // 0.2666, about x 160 of 600.
    EXPECT_NEAR (editor->compKnobB.slider.getBounds().getCentreX(), laneMiddle * 600, 1.0f);
    EXPECT_NEAR (editor->soloButtonB.button.getBounds().getCentreX(), laneMiddle * 600, 1.0f);

    // Moving a crossover moves the band layout through the control's change callback.
    setValue ("XO1", 50.0f);
    // The same formula written as ln f × (1 / ln 1000) − ln 20 / ln 1000. At 50 Hz it gives about
    // 0.1327.
    EXPECT_NEAR (editor->scrollMeter.crossoverPosition[0], std::log (50.0f) * 0.14476484f - 0.43367672f, 1e-5f);
}

TEST (EditorText, FrequencyToText)
{
    struct Case { float hz; const char* text; };
    // Below 1000 Hz a whole number shows bare (105Hz) and otherwise with one decimal (160.5Hz).
    // From 1000 Hz up the value is in kHz with one decimal.
    const Case cases[] { { 999.9f, "999.9Hz" }, { 1000.0f, "1.0kHz" }, { 3800.0f, "3.8kHz" },
                         { 105.0f, "105Hz" }, { 160.5f, "160.5Hz" } };

    for (auto& c : cases)
        EXPECT_EQ (VorentaAudioProcessorEditor::frequencyToText (c.hz), c.text);
}

TEST_F (EditorTest, TimerFeedsTheDisplayAndRefreshesReadOutsEveryFifthTick)
{
    // Fields the timer reads are set directly on the processor.
    processor.bandProcessors[5].gainReductionDb = 3.0f;
    processor.bandProcessors[5].gateReductionDb = 1.0f;
    processor.levelMatcher.outputLoudness = -14.3f;
    processor.levelMatcher.inputLoudness = -18.0f;

    ticks (1);
    auto& meter = editor->scrollMeter;
    EXPECT_EQ (meter.channelOn[1], 1);
    // With 3 dB of compression reduction and 1 dB of gating, the meter shows makeup gain minus 4
    // dB.
    EXPECT_FLOAT_EQ (meter.gainChangeDb[1][1], processor.bandProcessors[5].compressionMakeup.gainDb[0] - 4.0f);
    // The meter reads the processor's ring arrays through pointers, not copies.
    EXPECT_EQ (meter.maxRing[1][1], &processor.meterMax[1][1][0]);
    EXPECT_EQ (meter.minRing[0][3], &processor.meterMin[0][3][0]);
    EXPECT_TRUE (editor->outputDisplay.text.isEmpty());

    // After five ticks the output read-out and the crossover text (the default 3800 Hz as 3.8kHz)
    // are filled in, but the input stays empty until tick ten.
    ticks (4);
    EXPECT_EQ (editor->outputDisplay.text, "-14.3");
    EXPECT_TRUE (editor->inputDisplay.text.isEmpty());
    EXPECT_EQ (editor->crossoverSkin3.frequencyText, "3.8kHz");

    ticks (5);
    EXPECT_EQ (editor->inputDisplay.text, "-18.0");
}

TEST_F (EditorTest, MidClickRequestIsAnsweredByTheNextTick)
{
    editor->midButton.button.triggerClick();
    pump();
    ASSERT_LT (value ("midon"), 0.5f);

    // Switching Side off too would leave nothing: the processor asks for a Mid click.
    editor->sideButton.button.triggerClick();
    pump();
    // With Mid already off, turning Side off sets a request of 1. The next tick answers it by
    // clicking Mid back on and clearing it.
    ASSERT_EQ (processor.midSideClickRequest.load(), 1);

    ticks (1);
    pump();
    EXPECT_GT (value ("midon"), 0.5f);
    EXPECT_EQ (processor.midSideClickRequest.load(), 0);

    ticks (1);   // the request is gone: no further click
    pump();
    EXPECT_GT (value ("midon"), 0.5f);
}

TEST (EditorMono, MonoInputShowsOneChannelAndKeepsItOn)
{
    VorentaAudioProcessor processor;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The mono layout is set before prepareToPlay and before the editor is built, which then sees
    // one input channel.
    ASSERT_TRUE (processor.setBusesLayout (mono));
    processor.prepareToPlay (44100.0, 256);

    VorentaAudioProcessorEditor editor (processor, processor.parameterState);
    editor.stopTimer();

    EXPECT_EQ (editor.inputChannelCount, 1);
    EXPECT_EQ (editor.midButton.button.getButtonText(), "Mono");
    // Side is hidden, not removed: it stays a child of the editor.
    EXPECT_FALSE (editor.sideButton.button.isVisible());
    EXPECT_EQ (editor.sideButton.button.getParentComponent(), &editor);
    EXPECT_EQ (editor.scrollMeter.channelOn[1], 0);

    auto& midon = *processor.parameterState.getParameter ("midon");
    midon.setValueNotifyingHost (0.0f);
    pump();
    ASSERT_FALSE (editor.midButton.button.getToggleState());

    // One tick turns Mid back on when Mono is off, while channel 1 stays off on the meter.
    editor.timerCallback();
    pump();
    EXPECT_TRUE (editor.midButton.button.getToggleState());
    EXPECT_GT (processor.parameterState.getRawParameterValue ("midon")->load(), 0.5f);
    EXPECT_EQ (editor.scrollMeter.channelOn[1], 0);
}

TEST_F (EditorTest, PressOnLogoOrDisplayTogglesBypass)
{
    processor.levelMatcher.outputLoudness = -9.5f;

    for (juce::Component* target : { static_cast<juce::Component*> (&editor->logoArea),
                                     static_cast<juce::Component*> (&editor->scrollMeter) })
    {
        const bool before = value ("bypass") > 0.5f;
        target->mouseDown (mouseEventAt (*target, 10, 10));
        // A longer pump lets the toggle reach the parameter and the editor's read-outs.
        pump (60);

        const bool on = value ("bypass") > 0.5f;
        EXPECT_NE (on, before);
        EXPECT_EQ (editor->scrollMeter.bypassed, on ? 1 : 0);
        // While bypassed the output read-out shows N/A instead of the planted −9.5.
        EXPECT_EQ (editor->outputDisplay.text, on ? "N/A" : "-9.5");
    }

    EXPECT_LT (value ("bypass"), 0.5f);
}

TEST_F (EditorTest, BandControlsFollowTheMouseAndHideWhileBypassed)
{
    editor->layoutBandControls();
    auto& meter = editor->scrollMeter;
    // The middle of band B's lane in meter pixels: the midpoint of the first two crossover
    // positions times the meter's width.
    const float laneB = (meter.crossoverPosition[0] + meter.crossoverPosition[1]) / 2.0f * (float) meter.getWidth();

    // The timer drops a hover whose pointer is no longer over the editor (the
    // display may miss its exit); keep the live pointer on or off the editor.
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // Places the editor so the real pointer lies 10 px above and left of it. The tick then drops
    // the hover, and no band is shown.
    editor->setTopLeftPosition (pointer + juce::Point<int> (10, 10));

    meter.mouseMove (mouseEventAt (meter, laneB, 100));
    ticks (1);
    EXPECT_EQ (editor->bandShown, -1);
    EXPECT_EQ (meter.mouseOver, 0);
    EXPECT_EQ (meter.bandUnderMouse, -1);

    // Now the real pointer lies inside the editor, so the hover over lane B survives the tick and
    // band 1 is shown.
    editor->setTopLeftPosition (pointer - juce::Point<int> (200, 100));
    meter.mouseMove (mouseEventAt (meter, laneB, 100));
    ticks (1);
    EXPECT_EQ (editor->bandShown, 1);
    EXPECT_TRUE (editor->compKnobB.slider.isVisible());
    EXPECT_TRUE (editor->attackValueB.isVisible());
    EXPECT_TRUE (editor->soloButtonB.button.isVisible());
    EXPECT_TRUE (editor->crossoverSlider2.slider.isVisible());
    EXPECT_FALSE (editor->compKnobA.slider.isVisible());
    EXPECT_FALSE (editor->soloButtonA.button.isVisible());
    ticks (1);   // the shown band's value labels follow its knobs from the next tick
    EXPECT_EQ (editor->compValueB.getText(), "61%");
    EXPECT_EQ (editor->attackValueB.getText(), "41.0ms");

    setValue ("bypass", 1.0f);
    EXPECT_EQ (editor->bandShown, -1);
    EXPECT_FALSE (editor->compKnobB.slider.isVisible());
    EXPECT_FALSE (editor->crossoverSlider2.slider.isVisible());

    meter.mouseMove (mouseEventAt (meter, laneB, 120));
    ticks (1);
    EXPECT_FALSE (editor->compKnobB.slider.isVisible());

    // After bypass the next band change brings them back; a soloed band keeps its button.
    setValue ("bypass", 0.0f);
    setValue ("soloD", 1.0f);
    // x = 2 lies in band A's lane. Band D is soloed, so its solo button shows too, while C's stays
    // hidden.
    meter.mouseMove (mouseEventAt (meter, 2.0f, 100));
    ticks (1);
    EXPECT_TRUE (editor->compKnobA.slider.isVisible());
    EXPECT_TRUE (editor->soloButtonD.button.isVisible());
    EXPECT_FALSE (editor->soloButtonC.button.isVisible());
}

TEST_F (EditorTest, RendersWithoutADisplay)
{
    // The snapshot is taken without putting the editor on a screen. A pixel near the bottom right
    // must not be transparent black, the value of juce::Colour().
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getWidth(), 600);
    EXPECT_EQ (image.getHeight(), 350);
    EXPECT_NE (image.getPixelAt (550, 300), juce::Colour());
}
