/*
 * Tests how VorentaAudioProcessor applies crossover changes. parameterChanged writes
 * heldCrossoverFrequency, and the next processBlock copies it into crossoverFrequency. The timer
 * secondsSinceCrossoverChange decides whether a change applies at once and restarts the timer, or
 * waits as pending within a 0.05 s window. A latency change is only reported once the timer passes
 * two seconds. Further tests cover the low-crossover limits per sample rate, the default kernel
 * delays and their summed band response, half-to-even latency rounding with matching delay lines,
 * and updateLatency before preparation. RunningProcessor prepares and runs one silent block, so
 * later checks start from applied parameters.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "processor/VorentaAudioProcessor.h"

#include <thread>

using namespace processor_test;

namespace
{
// A prepared processor whose first block (which applies all parameters again) has run.
struct RunningProcessor
{
    RunningProcessor (double rate = 44100.0, int block = 512)
    {
        processor.prepareToPlay (rate, block);
        processSilence (processor, block);
    }

    // Compares the crossover frequencies the processor actually uses, not the held ones.
    void expectInUse (float xo1, float xo2, float xo3)
    {
        EXPECT_FLOAT_EQ (processor.crossoverFrequency[0].load(), xo1);
        EXPECT_FLOAT_EQ (processor.crossoverFrequency[1].load(), xo2);
        EXPECT_FLOAT_EQ (processor.crossoverFrequency[2].load(), xo3);
    }

    VorentaAudioProcessor processor;
};
} // namespace

TEST (ProcessorCrossover, ChangeAfterTheTimerRestartsItAndIsAppliedByTheNextBlock)
{
    RunningProcessor running;
    auto& p = running.processor;
    // Starting the timer at 1 s puts the first change outside the 0.05 s window, so it applies at
    // once.
    p.secondsSinceCrossoverChange = 1.0f;

    // Only XO2 changes in the held set. The timer restarts and an update is flagged, but the
    // in-use values wait for a block.
    p.parameterChanged ("XO2", 700.0f);
    EXPECT_EQ (p.heldCrossoverFrequency[0].load(), 105.0f);
    EXPECT_EQ (p.heldCrossoverFrequency[1].load(), 700.0f);
    EXPECT_EQ (p.heldCrossoverFrequency[2].load(), 3800.0f);
    EXPECT_EQ (p.secondsSinceCrossoverChange.load(), 0.0f);
    EXPECT_EQ (p.crossoverUpdateDue.load(), 1);
    running.expectInUse (105.0f, 664.0f, 3800.0f);

    processSilence (p, 512);
    running.expectInUse (105.0f, 700.0f, 3800.0f);
    EXPECT_EQ (p.crossoverUpdateDue.load(), 0);
    // One block at 44.1 kHz advances the timer by 512/44100, about 0.0116 s.
    EXPECT_NEAR (p.secondsSinceCrossoverChange.load(), 512.0 / 44100.0, 1.0e-6);

    // Within 0.05 s: held as pending, applied with 700 by the first block past 0.05 s.
    p.parameterChanged ("XO1", 120.0f);
    EXPECT_EQ (p.crossoverChangePending.load(), 1);
    EXPECT_EQ (p.heldCrossoverFrequency[1].load(), 700.0f);

    // After k blocks the timer reads k·512/44100. Block 4 gives about 0.046 s and block 5 about
    // 0.058 s, so only block 5 applies 120 Hz.
    for (int block = 2; block <= 5; ++block)
    {
        processSilence (p, 512);
        const bool pastWindow = p.secondsSinceCrossoverChange.load() > 0.05f;
        EXPECT_EQ (pastWindow, block == 5) << block;
        EXPECT_FLOAT_EQ (p.crossoverFrequency[0].load(), pastWindow ? 120.0f : 105.0f) << block;
    }

    running.expectInUse (120.0f, 700.0f, 3800.0f);
    EXPECT_EQ (p.crossoverChangePending.load(), 0);
    // A pending change applies without restarting the timer.
    EXPECT_NEAR (p.secondsSinceCrossoverChange.load(), 5 * 512.0 / 44100.0, 1.0e-5) << "not restarted";
}

TEST (ProcessorCrossover, ChangesBeforeTheNextBlockAreAppliedTogether)
{
    struct Change
    {
        const char* id;
        float value;
    };

    // Each sequence lands before a single block. The repeated XO3 checks that the last value wins.
    const std::vector<Change> sequences[] = {
        { { "XO1", 120.0f }, { "XO2", 700.0f } },
        { { "XO1", 60.0f }, { "XO2", 1000.0f }, { "XO3", 7000.0f } },
        { { "XO3", 3000.0f }, { "XO3", 5000.0f } },
    };

    for (const auto& changes : sequences)
    {
        RunningProcessor running;
        auto& p = running.processor;
        p.secondsSinceCrossoverChange = 1.0f;

        float expected[3] = { 105.0f, 664.0f, 3800.0f };
        for (const auto& change : changes)
        {
            p.parameterChanged (change.id, change.value);
            // "XO1".."XO3" map to indices 0..2 through the trailing number.
            expected[juce::String (change.id).getTrailingIntValue() - 1] = change.value;
        }

        processSilence (p, 512);
        running.expectInUse (expected[0], expected[1], expected[2]);
    }
}

TEST (ProcessorCrossover, NewLatencyIsReportedOnlyOnceTheTimerPassesTwoSeconds)
{
    RunningProcessor running;
    auto& p = running.processor;
    const int oldLatency = p.getLatencySamples();
    p.secondsSinceCrossoverChange = 1.0f;

    // A change with the timer at 1 s restarts it. The block after it must flag a latency report as
    // pending but not yet made.
    p.parameterChanged ("XO1", 60.0f);
    processSilence (p, 512);
    EXPECT_EQ (p.latencyUpdatePending.load(), 1);

    // Another restarting change half way postpones the report.
    int blocks = 1;
    // At 512-sample blocks, the timer needs about 87 blocks to reach 1 s.
    while (p.secondsSinceCrossoverChange.load() < 1.0f)
    {
        processSilence (p, 512);
        ++blocks;
    }
    // This change is past the 0.05 s window, so it restarts the timer and moves the report two
    // seconds further out.
    p.parameterChanged ("XO1", 55.0f);

    int reportedAfter = 0;
    for (int block = 1; block < 400 && reportedAfter == 0; ++block)
    {
        const float timerBefore = p.secondsSinceCrossoverChange.load();
        processSilence (p, 512);
        const bool passedTwoSeconds = p.secondsSinceCrossoverChange.load() > 2.0f;

        // The new latency must appear on exactly the block whose timer crosses 2 s: at most 2
        // before the block, above 2 after it.
        if (p.getLatencySamples() != oldLatency)
        {
            reportedAfter = block;
            EXPECT_TRUE (passedTwoSeconds);
            EXPECT_LE (timerBefore, 2.0f);
        }
        else
        {
            EXPECT_FALSE (passedTwoSeconds) << block;
        }
    }

    ASSERT_GT (reportedAfter, 0);
    // The reported latency is latencyRounded rounded to an integer, and it is larger than before
    // the change.
    EXPECT_EQ (p.getLatencySamples(), juce::roundToInt (p.latencyRounded));
    EXPECT_EQ (p.lowKernelDelay, 802.0f);
    EXPECT_GT (p.getLatencySamples(), oldLatency);
    EXPECT_EQ (p.latencyUpdatePending.load(), 0);
}

TEST (ProcessorCrossover, LowCrossoverIsLimitedToTheSampleRate)
{
    struct Case
    {
        double rate;
        float xo1, inUse;
    };

    // At 44.1 kHz, 5 Hz becomes 10 Hz and 50 Hz stays 50 Hz. At 16 kHz, 8000 Hz becomes 7984 Hz.
    for (const auto& c : { Case { 44100.0, 5.0f, 10.0f }, Case { 16000.0, 8000.0f, 7984.0f }, Case { 44100.0, 50.0f, 50.0f } })
    {
        VorentaAudioProcessor processor;
        processor.prepareToPlay (c.rate, 256);
        processor.updateCrossover (c.xo1, 664.0f, 3800.0f);
        EXPECT_FLOAT_EQ (processor.crossoverFrequency[0].load(), c.inUse) << c.rate << " " << c.xo1;
        // Band processor 3's saturation low-pass is off (-1) in every case.
        EXPECT_EQ (processor.bandProcessors[3].saturationLowPassHz, -1.0f);
        // A low-pass cut-off beyond the saturation filter's range switches it off.
        const float lowPass = 10.0f * c.inUse < 22040.0f ? 10.0f * c.inUse : -1.0f;
        EXPECT_FLOAT_EQ (processor.bandProcessors[0].saturationLowPassHz, lowPass);
    }
}

TEST (ProcessorCrossover, DefaultKernelsAreCentredAtTheSameDelayInEveryBand)
{
    RunningProcessor running (44100.0, 512);
    auto& p = running.processor;

    // The default kernel delays at 44.1 kHz. 420 - 12 gives the 408 zeros below.
    EXPECT_EQ (p.lowKernelDelay, 420.0f);
    EXPECT_EQ (p.midKernelDelay, 66.0f);
    EXPECT_EQ (p.highKernelDelay, 12.0f);

    // Bands C and D carry 408 leading zeros in front of their 23 + 132 - 1 taps.
    const int expectedSize[4] = { 971, 971, 408 + 154, 408 + 154 };

    // Up to 400 polls with 5 ms sleeps, until every band filter of both channels holds its
    // expected size.
    bool loaded = false;
    for (int attempt = 0; attempt < 400 && ! loaded; ++attempt)
    {
        processSilence (p, 512);
        loaded = true;
        for (int c = 0; c < 2; ++c)
            for (int b = 0; b < 4; ++b)
                loaded = loaded && p.bandFilter[c][b].getCurrentIRSize() == expectedSize[b];
        if (! loaded)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    ASSERT_TRUE (loaded);

    // Let the filters finish blending in their new responses, then the four
    // bands of a channel add up to a unit impulse at 420 + 66 samples.
    for (int i = 0; i < 10; ++i)
        processSilence (p, 512);

    const int length = 2048;
    juce::AudioBuffer<float> sum (1, length);
    sum.clear();
    // Each channel-0 band filter is fed a fresh unit impulse, and the four outputs are summed.
    // This advances the filters' own state, which is safe here only because the test ends
    // afterwards.
    for (int b = 0; b < 4; ++b)
    {
        juce::AudioBuffer<float> impulse (1, length);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        juce::dsp::AudioBlock<float> block (impulse);
        p.bandFilter[0][b].process (juce::dsp::ProcessContextReplacing<float> (block));
        sum.addFrom (0, 0, impulse, 0, 0, length);
    }

    for (int i = 0; i < length; ++i)
        ASSERT_NEAR (sum.getSample (0, i), i == 486 ? 1.0f : 0.0f, 2.0e-4f) << i;
}

TEST (ProcessorCrossover, LatencyIsRoundedHalfToEvenAndTheDelayLinesFollowItEvenBeyond8192)
{
    struct Case
    {
        float low, mid;
        int latency;
    };

    // The latency is low + mid delay: 1000.5 rounds to 1000 and 1001.5 rounds to 1002 (half to
    // even). 9000 exceeds 8192.
    const Case cases[] = { { 500.0f, 500.5f, 1000 }, { 500.0f, 501.5f, 1002 }, { 8500.0f, 500.0f, 9000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.latency);
        // No oversampling at this rate, so the kernels alone make the latency.
        VorentaAudioProcessor processor;
        processor.prepareToPlay (192000.0, 512);
        processSilence (processor, 512);
        ASSERT_EQ (processor.bandProcessors[3].oversamplingLatency, 0.0f);

        // The kernel delays are written directly, so updateLatency works from these values instead
        // of designed kernels.
        processor.lowKernelDelay = c.low;
        processor.midKernelDelay = c.mid;
        processor.updateLatency();

        EXPECT_EQ (processor.getLatencySamples(), c.latency);
        EXPECT_EQ (processor.latencyRounded, (float) c.latency);
        // Both channel delay lines and the dry delay must carry the full latency.
        for (auto* line : { &processor.channelDelay[0], &processor.channelDelay[1], &processor.dryDelay })
            EXPECT_EQ (line->getDelay(), (float) c.latency);

        // Bypassed, the input comes out exactly the reported latency later.
        processor.parameterChanged ("bypass", 1.0f);
        // Running latency + 1024 samples covers the impulse at latency + 3 with room to spare. For
        // 9000, that is 20 blocks.
        const int block = 512, total = c.latency + 2 * block;
        std::vector<float> out;
        for (int start = 0; start < total; start += block)
        {
            juce::AudioBuffer<float> buffer (2, block);
            buffer.clear();
            if (start == 0)
            {
                buffer.setSample (0, 3, 1.0f);
                buffer.setSample (1, 3, -0.5f);
            }
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            for (int i = 0; i < block; ++i)
                out.push_back (buffer.getSample (0, i) + 10.0f * buffer.getSample (1, i));
        }

        for (int i = 0; i < (int) out.size(); ++i)
            ASSERT_EQ (out[(size_t) i], i == c.latency + 3 ? -4.0f : 0.0f) << i;
    }
}

// Before prepareToPlay, updateLatency leaves the reported latency, latencyRounded and the dry
// delay at zero, even with a nonzero lowKernelDelay.
TEST (ProcessorCrossover, UpdateLatencyBeforePreparationDoesNothing)
{
    VorentaAudioProcessor processor;
    processor.lowKernelDelay = 100.0f;
    processor.updateLatency();
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.latencyRounded, 0.0f);
    EXPECT_EQ (processor.dryDelay.getDelay(), 0.0f);
}
