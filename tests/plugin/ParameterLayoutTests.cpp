/*
 * Builds a VorentaAudioProcessor and checks what a host sees: the parameter count, the order, each
 * ID and name, the float ranges, the defaults, and the text each parameter shows for a value. The
 * first test walks the processor's parameter list and the table in step, so row i must describe
 * host parameter i, and reordering either side fails the test. Each default is checked twice: once
 * through the parameter object and once through the parameter state's raw atomic value.
 */
#include <gtest/gtest.h>

#include "processor/VorentaAudioProcessor.h"

namespace
{
// One expected host parameter. The range fields only apply when isFloat is true. Boolean rows
// leave them at zero, and only their default (0 or 1) is compared.
struct ParameterRow
{
    const char* id;
    const char* name;
    bool isFloat;
    float start, end, interval, skew, defaultValue;
};

// The host-visible layout, in host order.
const ParameterRow layoutTable[] = {
    { "compA", "Compression A", true, 0.0f, 100.0f, 1.0f, 1.0f, 45.0f },
    { "compB", "Compression B", true, 0.0f, 100.0f, 1.0f, 1.0f, 61.0f },
    { "compC", "Compression C", true, 0.0f, 100.0f, 1.0f, 1.0f, 63.0f },
    { "compD", "Compression D", true, 0.0f, 100.0f, 1.0f, 1.0f, 35.0f },
    { "attA", "Attack A", true, 0.1f, 75.0f, 0.1f, 0.6f, 56.0f },
    { "attB", "Attack B", true, 0.1f, 75.0f, 0.1f, 0.6f, 41.0f },
    { "attC", "Attack C", true, 0.1f, 75.0f, 0.1f, 0.6f, 23.0f },
    { "attD", "Attack D", true, 0.1f, 75.0f, 0.1f, 0.6f, 13.0f },
    { "satmixA", "satmixA", true, 0.0f, 100.0f, 1.0f, 1.0f, 50.0f },
    { "satmixB", "satmixB", true, 0.0f, 100.0f, 1.0f, 1.0f, 32.0f },
    { "satmixC", "satmixC", true, 0.0f, 100.0f, 1.0f, 1.0f, 60.0f },
    { "satmixD", "satmixD", true, 0.0f, 100.0f, 1.0f, 1.0f, 39.0f },
    { "release", "Release", true, 10.0f, 300.0f, 0.1f, 0.6f, 52.4f },
    { "gating", "Gating", true, 0.0f, 6.0f, 0.1f, 1.0f, 2.2f },
    { "compmix", "Compression Mix", true, 0.0f, 100.0f, 1.0f, 1.0f, 30.0f },
    { "XO1", "Low crossover", true, 50.0f, 180.0f, 1.0f, 0.6f, 105.0f },
    { "XO2", "Mid crossover", true, 450.0f, 1100.0f, 1.0f, 0.6f, 664.0f },
    { "XO3", "High crossover", true, 2800.0f, 8000.0f, 1.0f, 0.6f, 3800.0f },
    { "soloA", "Solo A", false, 0, 0, 0, 0, 0.0f },
    { "soloB", "Solo B", false, 0, 0, 0, 0, 0.0f },
    { "soloC", "Solo C", false, 0, 0, 0, 0, 0.0f },
    { "soloD", "Solo D", false, 0, 0, 0, 0, 0.0f },
    { "bypass", "Bypass", false, 0, 0, 0, 0, 0.0f },
    { "midon", "Mid", false, 0, 0, 0, 0, 1.0f },
    { "sideon", "Side", false, 0, 0, 0, 0, 1.0f },
};
} // namespace

TEST (ParameterLayout, HostSeesTwentyFiveParametersInOrderWithTheirRangesAndDefaults)
{
    VorentaAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // This assert is fatal, so a wrong count stops the test before the fixed 25-step loop could
    // index past the table or the parameter list.
    ASSERT_EQ (parameters.size(), 25);

    for (int i = 0; i < 25; ++i)
    {
        const auto& row = layoutTable[i];
        // Every failure inside this iteration is tagged with the row's ID, which shows which
        // parameter broke.
        SCOPED_TRACE (row.id);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        // A length of 100 is longer than every name in the table, so the full name comes back
        // untruncated.
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getLabel(), "");
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());

        // The default is stored normalised to 0..1, so it is mapped back into real units before
        // comparing. For example, release comes back as 52.4 within its 10..300 range.
        const auto defaultValue = ranged->convertFrom0to1 (ranged->getDefaultValue());
        EXPECT_FLOAT_EQ (defaultValue, row.defaultValue);
        // The state's raw value must start at the same default, so the state and the layout agree
        // before anything is processed.
        EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue (row.id)->load(), row.defaultValue);

        if (row.isFloat)
        {
            auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (ranged);
            ASSERT_NE (floatParameter, nullptr);
            const auto& range = floatParameter->range;
            // EXPECT_EQ rather than EXPECT_FLOAT_EQ, so each range field must equal the table's
            // float literal exactly.
            EXPECT_EQ (range.start, row.start);
            EXPECT_EQ (range.end, row.end);
            EXPECT_EQ (range.interval, row.interval);
            EXPECT_EQ (range.skew, row.skew);
            // The skew must run from the start of the range, not symmetrically about its centre.
            EXPECT_FALSE (range.symmetricSkew);
        }
        else
        {
            // Every non-float row must be a boolean parameter.
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
        }
    }
}

TEST (ParameterLayout, ValueTextsAreTheNumberFollowedByTheUnitAndIgnoreTheLengthLimit)
{
    struct Case
    {
        const char* id;
        float value;
        int maximumLength;
        const char* text;
    };

    // The length limits of 3 and 2 are shorter than the expected texts, yet the full text is still
    // required. Attack values show one decimal place, while percentages and hertz show none. The
    // values tested need not be the defaults, such as 52.4 for attB.
    const Case cases[] = {
        { "compA", 45.0f, 100, "45% compression" },
        { "compA", 45.0f, 3, "45% compression" },
        { "attD", 13.0f, 100, "13.0ms attack" },
        { "attA", 0.1f, 100, "0.1ms attack" },
        { "attB", 52.4f, 100, "52.4ms attack" },
        { "satmixC", 60.0f, 100, "60% saturation mix" },
        { "release", 300.0f, 100, "300.0ms" },
        { "gating", 0.0f, 100, "0.0dB" },
        { "XO3", 8000.0f, 100, "8000Hz" },
        { "XO1", 105.0f, 2, "105Hz" },
        { "compmix", 100.0f, 100, "100%" },
    };

    VorentaAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value) + " max " + juce::String (c.maximumLength));
        auto* parameter = processor.parameterState.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        // getText is called through the AudioProcessorParameter base, the virtual entry point that
        // takes a normalised value and a length.
        const juce::AudioProcessorParameter& base = *parameter;
        // The real value is normalised first because getText expects 0..1. For example, compA's 45
        // becomes 0.45.
        EXPECT_EQ (base.getText (parameter->convertTo0to1 (c.value), c.maximumLength), c.text);
    }
}
