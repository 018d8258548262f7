// What a VST3 host sees of the built plug-in: its name, parameters, value
// texts, the bus layouts it takes and how its state travels between instances.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Pairs a parameter's string ID with the name the host must report; rows are matched by index
// against the host's parameter list, so their order is checked as well.
struct ParameterRow
{
    const char* id;
    const char* name;
};

// Host order.
const ParameterRow parameterRows[] = {
    { "compA", "Compression A" }, { "compB", "Compression B" }, { "compC", "Compression C" }, { "compD", "Compression D" },
    { "attA", "Attack A" },       { "attB", "Attack B" },       { "attC", "Attack C" },       { "attD", "Attack D" },
    { "satmixA", "satmixA" },     { "satmixB", "satmixB" },     { "satmixC", "satmixC" },     { "satmixD", "satmixD" },
    { "release", "Release" },     { "gating", "Gating" },       { "compmix", "Compression Mix" },
    { "XO1", "Low crossover" },   { "XO2", "Mid crossover" },   { "XO3", "High crossover" },
    { "soloA", "Solo A" },        { "soloB", "Solo B" },        { "soloC", "Solo C" },        { "soloD", "Solo D" },
    { "bypass", "Bypass" },       { "midon", "Mid" },           { "sideon", "Side" },
};

// Every test here shares one static plug-in instance. Tests that set parameters or state load
// instances of their own through host_test::loadVst3, so this instance is never changed.
class Vst3Interface : public ::testing::Test
{
protected:
    // Loading a bundle costs time: one instance, not prepared, serves the suite.
    static void SetUpTestSuite()
    {
        juce::String error;
        // release() moves ownership into the raw static pointer, which TearDownTestSuite deletes.
        // On failure loadPlugin fills error, and the assertion below prints it.
        plugin = vorenta_host::loadPlugin (host_test::vst3Bundle(), 44100.0, 512, error).release();
        ASSERT_NE (plugin, nullptr) << error;
    }

    static void TearDownTestSuite()
    {
        delete plugin;
        plugin = nullptr;
    }

    // An ASSERT in SetUpTestSuite only returns from that function. This check is what makes each
    // test stop instead of dereferencing a null plugin.
    void SetUp() override { ASSERT_NE (plugin, nullptr); }


    static juce::AudioPluginInstance* plugin;
};

juce::AudioPluginInstance* Vst3Interface::plugin = nullptr;

TEST_F (Vst3Interface, ReportsItsNameAndTheParametersInHostOrder)
{
    EXPECT_EQ (plugin->getName(), "Vorenta");

    // JUCE's VST3 wrapper appends a host bypass parameter of its own, because
    // the plug-in's "bypass" is an ordinary parameter rather than the host's.
    const auto& params = plugin->getParameters();
    // The count is 26: the 25 rows of parameterRows plus the wrapper's own bypass, which sits at
    // index 25.
    ASSERT_EQ (params.size(), 26);
    for (int i = 0; i < 25; ++i)
    {
        const auto& row = parameterRows[i];
        // The cast gives access to getParameterID. A null result means the entry is not a hosted
        // parameter, and the test stops there.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr);
        // The host's ID is compared with vorenta_host::vst3ParameterId of the row's string ID, not
        // with the string itself.
        EXPECT_EQ (hosted->getParameterID(), vorenta_host::vst3ParameterId (row.id)) << row.id;
        // A maximum length of 100 keeps every expected name from being cut short.
        EXPECT_EQ (params[i]->getName (100), row.name) << row.id;
        EXPECT_EQ (params[i]->getLabel(), "") << row.id;
        EXPECT_TRUE (params[i]->isAutomatable()) << row.id;
    }
    EXPECT_EQ (plugin->getBypassParameter(), params[25]);
    EXPECT_NE (plugin->getBypassParameter(), vorenta_host::findParameter (*plugin, "bypass"));
}

TEST_F (Vst3Interface, ValueTextsAtDefaultsAndSetValues)
{
    struct TextCase
    {
        const char* id;
        float value;                       // in the parameter's units; NaN for its default
        // These ranges (start, end, step and, where given, a skew of 0.6) must match the
        // plug-in's. Otherwise convertTo0to1 yields a different normalised value and a different
        // text.
        juce::NormalisableRange<float> range;
        const char* text;
    };
    // NaN cannot be a real parameter value, so it marks "use the default". It is tested with
    // std::isnan, because NaN == NaN is false.
    const float atDefault = std::numeric_limits<float>::quiet_NaN();
    const TextCase cases[] = {
        { "compA", atDefault, { 0.0f, 100.0f, 1.0f }, "45% compression" },
        { "attA", atDefault, { 0.1f, 75.0f, 0.1f, 0.6f }, "56.0ms attack" },
        { "release", atDefault, { 10.0f, 300.0f, 0.1f, 0.6f }, "52.4ms" },
        { "gating", atDefault, { 0.0f, 6.0f, 0.1f }, "2.2dB" },
        { "XO1", atDefault, { 50.0f, 180.0f, 1.0f, 0.6f }, "105Hz" },
        { "satmixC", atDefault, { 0.0f, 100.0f, 1.0f }, "60% saturation mix" },
        { "attD", 13.0f, { 0.1f, 75.0f, 0.1f, 0.6f }, "13.0ms attack" },
        { "attA", 0.1f, { 0.1f, 75.0f, 0.1f, 0.6f }, "0.1ms attack" },
        { "release", 300.0f, { 10.0f, 300.0f, 0.1f, 0.6f }, "300.0ms" },
        { "gating", 0.0f, { 0.0f, 6.0f, 0.1f }, "0.0dB" },
        { "XO3", 8000.0f, { 2800.0f, 8000.0f, 1.0f, 0.6f }, "8000Hz" },
        { "compmix", 100.0f, { 0.0f, 100.0f, 1.0f }, "100%" },
    };

    for (const auto& c : cases)
    {
        auto* p = vorenta_host::findParameter (*plugin, c.id);
        ASSERT_NE (p, nullptr) << c.id;
        // Set values are converted to 0..1 with the case's range. For example, compmix 100 on
        // 0..100 gives 1.0, and attA 0.1 is the start of its range, giving 0.
        const float normalised = std::isnan (c.value) ? p->getDefaultValue() : c.range.convertTo0to1 (c.value);
        // A maximum length of 1024 leaves each text whole, so the comparison is exact.
        EXPECT_EQ (p->getText (normalised, 1024), c.text) << c.id << " at " << c.value;
    }
}

// Only equal input and output layouts of one or two channels may be accepted. Mixed mono/stereo
// and 5.1 must be refused.
TEST_F (Vst3Interface, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct LayoutCase
    {
        Set in, out;
        bool accepted;
    };
    const LayoutCase cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        // Each case is a single input bus and a single output bus. The failure message shows both
        // channel sets.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (Vst3Interface, StateSavedByTheHostRestoresEveryChangedValueInANewInstance)
{
    struct Change
    {
        const char* id;
        float value;
    };
    const Change changes[] = { { "compB", 80.0f }, { "attC", 7.5f }, { "satmixD", 12.0f }, { "release", 120.0f },
                               { "gating", 4.5f }, { "XO2", 900.0f }, { "soloC", 1.0f }, { "sideon", 0.0f } };

    auto source = host_test::loadVst3();
    ASSERT_NE (source, nullptr);
    for (const auto& c : changes)
        host_test::setParameter (*source, c.id, c.value);
    // One block of silence is rendered after the changes, so the state is read from an instance
    // that has processed with them.
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    host_test::render (*source, block);

    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto restored = host_test::loadVst3();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& c : changes)
    {
        auto* beforePtr = vorenta_host::findParameter (*source, c.id);
        auto* afterPtr = vorenta_host::findParameter (*restored, c.id);
        ASSERT_TRUE (beforePtr != nullptr && afterPtr != nullptr) << c.id;
        auto& before = *beforePtr;
        auto& after = *afterPtr;
        // Without this check, a change that never took effect would still pass, because source and
        // restored would both hold the default.
        EXPECT_NE (before.getValue(), before.getDefaultValue()) << c.id << " was not changed";
        // Both the normalised value (within 1e-6) and the displayed text must survive the trip
        // through the saved state.
        EXPECT_NEAR (after.getValue(), before.getValue(), 1e-6f) << c.id;
        EXPECT_EQ (after.getCurrentValueAsText(), before.getCurrentValueAsText()) << c.id;
    }
}

// The host's own state wraps the plug-in's state (its IComponent state) in
// XML; this builds one that hands the plug-in the given bytes.
juce::MemoryBlock hostStateCarrying (const juce::MemoryBlock& pluginState)
{
    // The plug-in's bytes go base64-encoded into an IComponent child of a VST3PluginState root.
    // copyXmlToBinary then packs the XML into JUCE's binary form, which setStateInformation reads.
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

// Builds plug-in states that are well-formed XML but carry the wrong content.
juce::MemoryBlock xmlState (const juce::String& text)
{
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), state);
    return state;
}

TEST_F (Vst3Interface, GarbageStateChangesNothing)
{
    auto target = host_test::loadVst3();
    ASSERT_NE (target, nullptr);
    // Two parameters are moved off their defaults and a block is rendered, so the baseline is one
    // that a reset to defaults would visibly break.
    host_test::setParameter (*target, "compA", 70.0f);
    host_test::setParameter (*target, "XO1", 150.0f);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    host_test::render (*target, block);

    // The snapshot takes every normalised value, the wrapper's bypass included, and is compared
    // exactly at the end.
    std::vector<float> before;
    for (auto* p : target->getParameters())
        before.push_back (p->getValue());

    juce::MemoryBlock goodState;
    target->getStateInformation (goodState);

    // The fixed seed of 7 makes the 4096 noise bytes the same on every run.
    juce::Random random (7);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);
    juce::MemoryBlock noiseWithXmlMagic (noise);
    juce::MemoryBlock magic;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMETERS"), magic);
    // The first 8 bytes of a real copyXmlToBinary output are copied over the noise. The block then
    // opens like JUCE binary XML but the rest is noise.
    noiseWithXmlMagic.copyFrom (magic.getData(), 0, 8);

    // The six plug-in states are plain noise, noise with that header, 3 bytes, no bytes, XML with
    // the wrong root, and a PARAMETERS element whose entries have a non-numeric value, an unknown
    // ID, no ID or no value.
    const juce::MemoryBlock pluginStates[] = {
        noise,
        noiseWithXmlMagic,
        juce::MemoryBlock (noise.getData(), 3),
        juce::MemoryBlock(),
        xmlState ("<SOMETHINGELSE><PARAM id=\"compA\" value=\"10\"/></SOMETHINGELSE>"),
        xmlState ("<PARAMETERS><PARAM id=\"compA\" value=\"nonsense\"/><PARAM id=\"unknown\" value=\"3\"/>"
                  "<PARAM value=\"20\"/><PARAM id=\"XO1\"/></PARAMETERS>"),
    };
    // Garbage at the host level, then garbage handed to the plug-in itself,
    // then the host's own state cut short.
    target->setStateInformation (noise.getData(), (int) noise.getSize());
    // Each state is wrapped with hostStateCarrying, so it reaches the plug-in's own state reader
    // rather than failing in the host's XML.
    for (const auto& pluginState : pluginStates)
    {
        const auto state = hostStateCarrying (pluginState);
        target->setStateInformation (state.getData(), (int) state.getSize());
    }
    target->setStateInformation (goodState.getData(), (int) goodState.getSize() / 2);

    const auto& params = target->getParameters();
    // Equality is exact, so any change at all to any parameter fails the test.
    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ (params[i]->getValue(), before[(size_t) i]) << params[i]->getName (100);

    // And it still processes.
    auto signal = host_test::makeNoise (2, 4096, 0.1f, 3);
    // Processing is checked on 4096 samples of noise after all the garbage. Every output sample
    // must be finite.
    host_test::render (*target, signal);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (signal.getSample (ch, i)));
}
} // namespace
