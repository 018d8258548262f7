/*
 * Checks how each parameter change, whether made by setParameter through the parameter state or by
 * calling parameterChanged directly, reaches the processor's fields and its eight band processors,
 * where index i and i + 4 hold the same band in the two channels. observableState flattens the
 * fields a change may touch into one vector with a fixed layout, so a test can compare the state
 * before and after a change and see which entries moved. Further tests cover derived values, flags
 * that only the next processed block takes up, the mid and side switches, unknown ids, and the
 * per-band saturation constants.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "processor/VorentaAudioProcessor.h"

using namespace processor_test;

namespace
{
// The processor fields a parameter change may touch, and one setting of each band processor.
std::vector<float> observableState (VorentaAudioProcessor& p)
{
    // Eight processor-wide values come first, then the held crossover frequencies and the four
    // solo flags; the band test counts on exactly 15 entries before the band data starts.
    std::vector<float> s = { (float) p.processingEnabled.load(), (float) p.channelOn[0].load(),
                             (float) p.channelOn[1].load(), (float) p.midSideClickRequest.load(),
                             (float) p.crossoverUpdateDue.load(), (float) p.crossoverChangePending.load(),
                             p.secondsSinceCrossoverChange.load(), (float) p.latencyReportRequested.load() };
    for (auto& f : p.heldCrossoverFrequency)
        s.push_back (f.load());
    for (auto& f : p.solo)
        s.push_back ((float) f.load());
    // Seven values per band processor, in this fixed order, which must match perBand in the band
    // test.
    for (auto& band : p.bandProcessors)
        for (float v : { band.compression.load(), band.attackCoefficient.load(), band.releaseCoefficient.load(),
                         band.compressionMix.load(), band.saturationMix.load(), band.gateLevel.load(),
                         band.lookAheadMs.load() })
            s.push_back (v);
    return s;
}
} // namespace

TEST (ProcessorParameterChanges, BandSettingsReachOnlyTheirBandInBothChannels)
{
    struct Case
    {
        const char* id;
        float value;
        int band;
    };

    const Case cases[] = { { "compB", 100.0f, 1 }, { "attC", 3.0f, 2 }, { "satmixD", 80.0f, 3 }, { "compA", 0.0f, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        VorentaAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        const auto before = observableState (processor);

        setParameter (processor, c.id, c.value);

        const auto after = observableState (processor);
        const size_t processorFields = 15, perBand = 7;
        for (size_t i = 0; i < after.size(); ++i)
        {
            // Worked example: entry 52 lies past the 15 processor fields, (52 - 15) / 7 = 5 places
            // it in band processor 5, and 5 % 4 = 1 files it under band B in the second channel.
            const bool inChangedBand = i >= processorFields
                                       && ((int) ((i - processorFields) / perBand)) % 4 == c.band;
            if (! inChangedBand)
                EXPECT_EQ (after[i], before[i]) << "field " << i;
        }

        // The same band in both channels must get the value: compression is a quarter of the
        // parameter (100 gives 25), the saturation mix turns a percentage into a fraction (80
        // gives 0.8), and attack stays in milliseconds (3 stays 3).
        for (int index : { c.band, c.band + 4 })
        {
            auto& band = processor.bandProcessors[index];
            if (juce::String (c.id).startsWith ("comp"))
                EXPECT_FLOAT_EQ (band.compression.load(), 0.25f * c.value);
            else if (juce::String (c.id).startsWith ("satmix"))
                EXPECT_FLOAT_EQ (band.saturationMix.load(), c.value / 100.0f);
            else
                EXPECT_FLOAT_EQ (band.attackMs.load(), c.value);
        }
    }
}

TEST (ProcessorParameterChanges, SharedSettingsReachAllEightBands)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    // Release is a single shared setting, so every band processor must move off the old
    // coefficient to one common new coefficient.
    const auto oldRelease = processor.bandProcessors[0].releaseCoefficient.load();
    setParameter (processor, "release", 120.0f);
    for (auto& band : processor.bandProcessors)
    {
        EXPECT_NE (band.releaseCoefficient.load(), oldRelease);
        EXPECT_EQ (band.releaseCoefficient.load(), processor.bandProcessors[0].releaseCoefficient.load());
    }

    // A compression-mix change alone leaves the look-ahead; the next full
    // application scales it away at this mix.
    std::vector<float> lookAhead;
    for (auto& band : processor.bandProcessors)
        lookAhead.push_back (band.lookAheadMs.load());

    setParameter (processor, "compmix", 80.0f);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ (processor.bandProcessors[i].compressionMix.load(), 0.8f);
        EXPECT_EQ (processor.bandProcessors[i].lookAheadMs.load(), lookAhead[(size_t) i]);
        EXPECT_GT (lookAhead[(size_t) i], 0.0f);
    }

    processor.applyAllParameters();
    for (auto& band : processor.bandProcessors)
        EXPECT_EQ (band.lookAheadMs.load(), 0.0f);
}

TEST (ProcessorParameterChanges, GatingSetsEachBandsGateLevel)
{
    struct Case
    {
        float gating;
        float level[4];
    };

    // The levels depend only on the band, i % 4, and rise by 8 from one band to the next at each
    // gating value: 69.55, 77.55, 85.55 and 93.55 at gating 0, down to 25 for band A at gating 6.
    const Case cases[] = {
        { 0.0f, { 69.55f, 77.55f, 85.55f, 93.55f } },
        { 2.2f, { 42.7511f, 50.7511f, 58.7511f, 66.7511f } },
        { 6.0f, { 25.0f, 33.0f, 41.0f, 49.0f } },
    };

    VorentaAudioProcessor processor;
    for (const auto& c : cases)
    {
        // parameterChanged is called without prepareToPlay, and one processor is reused, so each
        // gating value simply overwrites the previous one.
        processor.parameterChanged ("gating", c.gating);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR (processor.bandProcessors[i].gateLevel.load(), c.level[i % 4], 1.0e-3f)
                << "gating " << c.gating << " band processor " << i;
    }
}

TEST (ProcessorParameterChanges, SoloAndBypassFlags)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    processSilence (processor, 512);

    setParameter (processor, "soloC", 1.0f);
    EXPECT_EQ (processor.solo[0].load(), 0);
    EXPECT_EQ (processor.solo[1].load(), 0);
    EXPECT_EQ (processor.solo[2].load(), 1);
    EXPECT_EQ (processor.solo[3].load(), 0);
    EXPECT_EQ (processor.anySolo.load(), 0) << "taken up by the next block";
    processSilence (processor, 512);
    EXPECT_EQ (processor.anySolo.load(), 1);

    setParameter (processor, "bypass", 1.0f);
    // The bypass flag follows the parameter at once; the block after it reports the rounded
    // latency and clears latencyReportRequested.
    EXPECT_EQ (processor.processingEnabled.load(), 0);
    processSilence (processor, 512);
    EXPECT_EQ (processor.getLatencySamples(), juce::roundToInt (processor.latencyRounded));
    EXPECT_EQ (processor.latencyReportRequested.load(), 0);

    // While a new crossover's latency waits for its timer, a bypass change
    // reports it with the next block, and the delay lines follow.
    const int oldLatency = processor.getLatencySamples();
    // The timer is set by hand, then XO1 is lowered to 60 Hz; a lower cut-off means a longer
    // crossover kernel and so a larger latency, yet one block later the reported value has not
    // moved.
    processor.secondsSinceCrossoverChange = 1.0f;
    processor.parameterChanged ("XO1", 60.0f);
    processSilence (processor, 512);
    EXPECT_EQ (processor.getLatencySamples(), oldLatency);

    setParameter (processor, "bypass", 0.0f);
    EXPECT_EQ (processor.processingEnabled.load(), 1);
    // The bypass change by itself leaves the latency as it was; the block after it reports the
    // larger latency and sets the dry delay to match.
    EXPECT_EQ (processor.getLatencySamples(), oldLatency);
    processSilence (processor, 512);
    EXPECT_GT (processor.getLatencySamples(), oldLatency);
    EXPECT_EQ (processor.dryDelay.getDelay(), (float) processor.getLatencySamples());
}

TEST (ProcessorParameterChanges, MidAndSideSwitchesAskTheEditorToKeepOneChannelOn)
{
    struct Step
    {
        const char* id;
        float value;
        int mid, side, request;
    };

    struct Sequence
    {
        bool mono;
        std::vector<Step> steps;
    };

    // The fields are mid, side and request. In stereo, switching side off while mid is already off
    // leaves both off with request 1, doing the same with mid gives request 2, and switching
    // either one back on clears the request to 0.
    const Sequence sequences[] = {
        { false, { { "midon", 0, 0, 1, 0 }, { "sideon", 0, 0, 0, 1 }, { "midon", 1, 1, 0, 0 } } },
        { false, { { "sideon", 0, 1, 0, 0 }, { "midon", 0, 0, 0, 2 }, { "sideon", 1, 0, 1, 0 } } },
        // The only channel of a mono signal stays on; side can be switched off but not on.
        { true, { { "midon", 0, 1, 1, 0 }, { "sideon", 0, 1, 0, 0 }, { "sideon", 1, 1, 0, 0 } } },
    };

    for (const auto& sequence : sequences)
    {
        VorentaAudioProcessor processor;
        if (sequence.mono)
            useChannels (processor, 1);
        processor.prepareToPlay (44100.0, 512);

        for (const auto& step : sequence.steps)
        {
            SCOPED_TRACE (juce::String (sequence.mono ? "mono " : "stereo ") + step.id + " " + juce::String (step.value));
            processor.parameterChanged (step.id, step.value);
            EXPECT_EQ (processor.channelOn[0].load(), step.mid);
            EXPECT_EQ (processor.channelOn[1].load(), step.side);
            EXPECT_EQ (processor.midSideClickRequest.load(), step.request);
        }
    }
}

TEST (ProcessorParameterChanges, ApplyingAllTakesTheChannelSwitchesAsTheyAre)
{
    for (bool mono : { false, true })
    {
        SCOPED_TRACE (mono ? "mono" : "stereo");
        VorentaAudioProcessor processor;
        if (mono)
            useChannels (processor, 1);
        processor.prepareToPlay (44100.0, 512);

        setParameter (processor, "midon", 0.0f);
        setParameter (processor, "sideon", 0.0f);
        processor.midSideClickRequest = 0;
        // With the request cleared by hand, a full application sets both switches off as stored
        // and raises request 1, even in mono, where the single midon change had kept mid on.
        processor.applyAllParameters();

        EXPECT_EQ (processor.channelOn[0].load(), 0);
        EXPECT_EQ (processor.channelOn[1].load(), 0);
        EXPECT_EQ (processor.midSideClickRequest.load(), 1);
    }
}

TEST (ProcessorParameterChanges, UnknownIdChangesNothing)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    const auto before = observableState (processor);

    // Ids must match exactly: a fifth band letter, an empty id, a different letter case, an added
    // suffix or an unrelated name all leave every observed field unchanged.
    for (auto* id : { "compE", "", "COMPA", "xo1", "bypass2", "MasterBypassID" })
        processor.parameterChanged (id, 1.0f);

    EXPECT_EQ (observableState (processor), before);
}

TEST (ProcessorParameterChanges, ApplyingAllGivesEveryBandItsSaturationCharacter)
{
    // Per-band constants for bands A to D, expected in both channels through i % 4 and compared
    // exactly; the mono layout must give the same values.
    const float drive[4] = { 4.5f, 4.5f, 4.8f, 1.0f };
    const float shape[4] = { 3.0f, 4.2f, 3.5f, 4.5f };
    const float even[4] = { 2.8f, 4.0f, -4.5f, -6.0f };
    const float trim[4] = { 0.22225648f, 0.22225648f, 0.2273591f, 0.16825604f };

    for (bool mono : { false, true })
    {
        SCOPED_TRACE (mono ? "mono" : "stereo");
        VorentaAudioProcessor processor;
        if (mono)
            useChannels (processor, 1);
        processor.prepareToPlay (44100.0, 512);

        for (int i = 0; i < 8; ++i)
        {
            const auto& band = processor.bandProcessors[i];
            EXPECT_EQ (band.saturationDriveDb, drive[i % 4]) << i;
            EXPECT_EQ (band.saturationShapeDb, shape[i % 4]) << i;
            EXPECT_EQ (band.saturationEvenDb, even[i % 4]) << i;
            EXPECT_EQ (band.saturationTrimDb, trim[i % 4]) << i;
        }
    }
}
