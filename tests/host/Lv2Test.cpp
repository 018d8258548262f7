// What an LV2 host sees of the built bundle: JUCE's own LV2 hosting for the
// parameters, and lilv's lv2info for the plug-in description.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// One expected parameter: its ID as the part after the last ':' of the hosted parameter ID, its
// name, its plain-unit range and default, and whether the host sees it as boolean.
struct Lv2Row
{
    const char* id;
    const char* name;
    float minimum, maximum, defaultValue;
    bool isBool;
};

// 25 rows; together with the host's own "enabled" parameter they make the 26 counted below.
const Lv2Row lv2Rows[] = {
    { "compA", "Compression A", 0, 100, 45, false },   { "compB", "Compression B", 0, 100, 61, false },
    { "compC", "Compression C", 0, 100, 63, false },   { "compD", "Compression D", 0, 100, 35, false },
    { "attA", "Attack A", 0.1f, 75, 56, false },       { "attB", "Attack B", 0.1f, 75, 41, false },
    { "attC", "Attack C", 0.1f, 75, 23, false },       { "attD", "Attack D", 0.1f, 75, 13, false },
    { "satmixA", "satmixA", 0, 100, 50, false },       { "satmixB", "satmixB", 0, 100, 32, false },
    { "satmixC", "satmixC", 0, 100, 60, false },       { "satmixD", "satmixD", 0, 100, 39, false },
    { "release", "Release", 10, 300, 52.4f, false },   { "gating", "Gating", 0, 6, 2.2f, false },
    { "compmix", "Compression Mix", 0, 100, 30, false },
    { "XO1", "Low crossover", 50, 180, 105, false },   { "XO2", "Mid crossover", 450, 1100, 664, false },
    { "XO3", "High crossover", 2800, 8000, 3800, false },
    { "soloA", "Solo A", 0, 1, 0, true },              { "soloB", "Solo B", 0, 1, 0, true },
    { "soloC", "Solo C", 0, 1, 0, true },              { "soloD", "Solo D", 0, 1, 0, true },
    { "bypass", "Bypass", 0, 1, 0, true },             { "midon", "Mid", 0, 1, 1, true },
    { "sideon", "Side", 0, 1, 1, true },
};

TEST (Lv2Bundle, JuceHostSeesTheParametersWithNamesRangesAndDefaults)
{
    juce::String error;
    auto plugin = vorenta_host::loadPlugin (host_test::lv2Bundle(), 44100.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getName(), "Vorenta");

    // JUCE's LV2 hosting lists parameters by URI rather than in the plug-in's
    // order, and adds the host's bypass from the bundle's "enabled" port.
    std::map<juce::String, juce::AudioProcessorParameter*> byId;
    // Only HostedAudioProcessorParameter entries are keyed. Each ID is cut after its last ':' so
    // it matches the row IDs.
    for (auto* p : plugin->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            byId[hosted->getParameterID().fromLastOccurrenceOf (":", false, false)] = p;
    EXPECT_EQ (plugin->getParameters().size(), 26);
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    // The bypass comes from the "enabled" port, which is not among the rows.
    EXPECT_EQ (byId.count ("enabled"), 1u);

    for (const auto& row : lv2Rows)
    {
        // Stops at the first missing ID, since the map lookup below would otherwise insert a null
        // entry and dereference it.
        ASSERT_EQ (byId.count (row.id), 1u) << row.id;
        auto& p = *byId[row.id];
        EXPECT_EQ (p.getName (100), row.name) << row.id;
        EXPECT_EQ (p.isBoolean(), row.isBool) << row.id;

        // The host maps the declared range linearly onto 0..1 and prints plain numbers.
        const float minimum = p.getText (0.0f, 100).getFloatValue();
        const float maximum = p.getText (1.0f, 100).getFloatValue();
        if (row.isBool)
        {
            // A boolean's range is 0..1, so its normalised default equals its plain default.
            EXPECT_EQ (p.getDefaultValue(), row.defaultValue) << row.id;
            continue;
        }
        EXPECT_FLOAT_EQ (minimum, row.minimum) << row.id;
        EXPECT_FLOAT_EQ (maximum, row.maximum) << row.id;
        // The normalised default is mapped back linearly: release on 10..300 with default 52.4
        // normalises to (52.4 - 10) / 290 ≈ 0.146 and returns to 52.4.
        EXPECT_NEAR (minimum + p.getDefaultValue() * (maximum - minimum), row.defaultValue, 1e-3f) << row.id;
    }
}

TEST (Lv2Bundle, Lv2infoReadsTheBundleUnderOurUriWithALatencyPort)
{
    // lv2info finds bundles through LV2_PATH, the folder that holds Vorenta.lv2.
    const auto folder = host_test::lv2Bundle().getParentDirectory().getFullPathName();
    juce::ChildProcess lv2info;
    // env sets LV2_PATH only for the child process, which then runs lv2info on the plug-in URI.
    ASSERT_TRUE (lv2info.start (juce::StringArray { "env", "LV2_PATH=" + folder, "lv2info", VORENTA_LV2_URI }))
        << "cannot run lv2info (Debian package lilv-utils)";
    const auto output = lv2info.readAllProcessOutput();
    // The output is read to the end before the exit code is taken.
    EXPECT_EQ (lv2info.getExitCode(), 0u) << output;

    // The checked lines include the latency port's symbol and the reportsLatency property.
    EXPECT_TRUE (output.startsWith (VORENTA_LV2_URI)) << output;
    EXPECT_TRUE (output.contains ("Name:              Vorenta")) << output;
    EXPECT_TRUE (output.contains ("Has latency:       yes")) << output;
    EXPECT_TRUE (output.contains ("#reportsLatency")) << output;
    EXPECT_TRUE (output.contains ("Symbol:      latency")) << output;
}
} // namespace
