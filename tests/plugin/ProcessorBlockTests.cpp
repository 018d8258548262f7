/*
 * Feeds a VorentaAudioProcessor block by block and checks what processBlock leaves behind: output
 * samples, the meter history, the level matcher and the per-band buffers. Most expected outputs
 * are rebuilt from the input or from the band buffers and then scaled by the level-matching ramp,
 * which is captured in a GainRamp before each block because processing moves the matcher on. The
 * bypass and both-channels-off paths reduce to the input delayed by the reported latency. The solo
 * and mono paths reduce to sums of band buffers. waitForBandFilters polls with sleeps until every
 * band filter reports its expected impulse-response size, because processing alone does not
 * guarantee the responses are loaded.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "processor/VorentaAudioProcessor.h"

#include <complex>
#include <random>
#include <thread>

using namespace processor_test;

namespace
{
// The level-matching ramp the block is about to apply to sample i.
struct GainRamp
{
    // Converts the matcher's previous and current dB gains to linear with 10^(dB/20). For example,
    // -6 dB gives about 0.501. The ramp must be built before process() runs.
    explicit GainRamp (const LevelMatcher& matcher)
        : start (std::pow (10.0f, 0.05f * matcher.previousGainDb[0])),
          end (std::pow (10.0f, 0.05f * matcher.gainDb[0]))
    {
    }

    // Linear interpolation from start across n samples. With start 1, end 2 and n 4, sample 2 gets
    // 1.5. The last sample (i = n-1) stops one step short of end.
    float at (int i, int n) const { return start + (float) i * (end - start) / (float) n; }

    // Linear gains, not dB.
    float start, end;
};

// Processes silence until every band filter has taken over its designed
// response and finished blending it in.
void waitForBandFilters (VorentaAudioProcessor& processor, int block)
{
    // Predicts band b's filter length on channel c as the full convolution of two kernels (a + b -
    // 1 taps). Bands C and D also get leading zeros equal to lowKernelDelay - highKernelDelay. At
    // 44.1 kHz that is 420 - 12 = 408.
    auto expectedSize = [&] (int c, int b)
    {
        const int mid = b < 2 ? processor.lowPassKernel[0][c].getNumSamples()
                              : processor.highPassKernel[0][c].getNumSamples();
        const int other = b < 2 ? processor.lowPassKernel[2][c].getNumSamples()
                                : processor.lowPassKernel[1][c].getNumSamples();
        const int zeros = b < 2 ? 0 : juce::roundToInt (processor.lowKernelDelay - processor.highKernelDelay);
        return mid + other - 1 + zeros;
    };

    // The loop allows up to 400 tries with 5 ms sleeps, about two seconds of waiting, before
    // giving up.
    for (int attempt = 0; attempt < 400; ++attempt)
    {
        processSilence (processor, block);
        bool loaded = true;
        for (int c = 0; c < processor.numChannels.load(); ++c)
            for (int b = 0; b < 4; ++b)
                loaded = loaded && processor.bandFilter[c][b].getCurrentIRSize() == expectedSize (c, b);
        if (loaded)
        {
            // After loading, about a fifth of a second of silence is processed so the blend into
            // the new response finishes. At 44.1 kHz with 512-sample blocks, that is 18 blocks.
            for (int i = 0; i * block < (int) processor.sampleRate / 5; ++i)
                processSilence (processor, block);
            return;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    // Reached only when no attempt saw every filter at its expected size.
    FAIL() << "band filters did not load";
}
} // namespace

// At 44.1 kHz a meter column spans six samples. A 512-sample block fills columns 0..84 and leaves
// 512 - 85·6 = 2 samples in column 85.
TEST (ProcessorBlock, MeterHistoryOpensAColumnEverySixSamplesAt44k)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    ASSERT_EQ (processor.samplesPerMeterColumn, 6);

    auto buffer = noise (2, 512, 1);
    process (processor, buffer);

    EXPECT_EQ (processor.meterColumn.load(), 85);
    EXPECT_EQ (processor.meterColumnFill, 2);

    // Every full column holds the extremes of its six band samples.
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 4; ++b)
        {
            const float* band = processor.bandBuffer[c][b].getReadPointer (0);
            // Column k is compared against band samples 6k..6k+5. Column 0 is not checked.
            for (int column = 1; column < 85; ++column)
            {
                const int first = column * 6;
                const auto range = juce::FloatVectorOperations::findMinAndMax (band + first, 6);
                ASSERT_EQ (processor.meterMax[c][b][column].load(), range.getEnd()) << c << b << column;
                ASSERT_EQ (processor.meterMin[c][b][column].load(), range.getStart()) << c << b << column;
            }

            // The two samples 510 and 511 are all that column 85 holds so far.
            const auto lastTwo = juce::FloatVectorOperations::findMinAndMax (band + 510, 2);
            EXPECT_EQ (processor.meterMax[c][b][85].load(), lastTwo.getEnd());
            EXPECT_EQ (processor.meterMin[c][b][85].load(), lastTwo.getStart());
            EXPECT_EQ (processor.meterMax[c][b][86].load(), 0.0f) << "not opened yet";
        }

    // A switched-off channel's columns are opened but get no samples: max stays below min.
    setParameter (processor, "sideon", 0.0f);
    process (processor, buffer);
    EXPECT_EQ (processor.meterColumn.load(), 170);
    // The side channel's column is reset to max -5 and min 5, and no sample narrows it.
    EXPECT_EQ (processor.meterMax[1][0][100].load(), -5.0f);
    EXPECT_EQ (processor.meterMin[1][0][100].load(), 5.0f);
    // The mid channel still records samples.
    EXPECT_LT (processor.meterMax[0][0][100].load(), 5.0f);
}

// Two warm-up blocks give the timer, meters and gain nonzero history. A zero-length block must
// then leave every snapshotted value exactly as it was.
TEST (ProcessorBlock, EmptyBlockChangesNothing)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    auto warmUp = noise (2, 512, 2);
    process (processor, warmUp);
    process (processor, warmUp);

    const auto timer = processor.secondsSinceCrossoverChange.load();
    const auto column = processor.meterColumn.load();
    const auto fill = processor.meterColumnFill;
    const auto gain = processor.levelMatcher.gainDb[0];
    const auto columnMax = processor.meterMax[0][2][column].load();

    juce::AudioBuffer<float> empty (2, 0);
    process (processor, empty);

    EXPECT_EQ (processor.secondsSinceCrossoverChange.load(), timer);
    EXPECT_EQ (processor.meterColumn.load(), column);
    EXPECT_EQ (processor.meterColumnFill, fill);
    EXPECT_EQ (processor.levelMatcher.gainDb[0], gain);
    EXPECT_EQ (processor.meterMax[0][2][column].load(), columnMax);
}

// Block size 100 does not divide 4096, so the last block is 96 samples. This checks that the delay
// carries across uneven block boundaries. Bypass is set before prepareToPlay.
TEST (ProcessorBlock, BypassGivesTheInputDelayedByExactlyTheReportedLatency)
{
    for (const int block : { 512, 100 })
    {
        SCOPED_TRACE (block);
        VorentaAudioProcessor processor;
        setParameter (processor, "bypass", 1.0f);
        processor.prepareToPlay (44100.0, 512);
        const int latency = processor.getLatencySamples();
        ASSERT_GT (latency, 0);

        const int total = 8 * 512;
        const auto input = noise (2, total, 3);
        juce::AudioBuffer<float> output (2, total);

        for (int start = 0; start < total; start += block)
        {
            const int n = juce::jmin (block, total - start);
            juce::AudioBuffer<float> buffer (2, n);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input, c, start, n);
            process (processor, buffer);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, buffer, c, 0, n);
        }

        // ASSERT_EQ demands bit-exact samples, so the bypass path may apply no gain or ramp.
        // Samples before the latency must be zero.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < total; ++i)
                ASSERT_EQ (output.getSample (c, i), i < latency ? 0.0f : input.getSample (c, i - latency)) << c << " " << i;
    }
}

// With mid and side both off, the output must be the delayed input, passed through mid/side encode
// and decode, times the level-matching ramp.
TEST (ProcessorBlock, BothChannelsOffGiveTheDelayedInputTimesTheMatchingGain)
{
    VorentaAudioProcessor processor;
    setParameter (processor, "midon", 0.0f);
    setParameter (processor, "sideon", 0.0f);
    processor.prepareToPlay (44100.0, 512);
    const int latency = processor.getLatencySamples();

    const int n = 512, blocks = 12;
    const auto input = noise (2, n * blocks, 4);
    bool rampMoved = false;

    for (int k = 0; k < blocks; ++k)
    {
        juce::AudioBuffer<float> buffer (2, n);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, k * n, n);

        const GainRamp ramp (processor.levelMatcher);
        // Without at least one moving ramp in the twelve blocks, the ramp check would only ever
        // test a constant gain.
        rampMoved = rampMoved || ramp.start != ramp.end;
        process (processor, buffer);

        for (int i = 0; i < n; ++i)
        {
            const int source = k * n + i - latency;
            float expected[2] = { 0.0f, 0.0f };
            if (source >= 0)
            {
                const float l = input.getSample (0, source), r = input.getSample (1, source);
                // m + s gives back l and m - s gives back r. The 1e-6 tolerance absorbs the
                // rounding of this round trip.
                const float m = 0.5f * (l + r), s = 0.5f * (l - r);
                expected[0] = (m + s) * ramp.at (i, n);
                expected[1] = (m - s) * ramp.at (i, n);
            }
            for (int c = 0; c < 2; ++c)
                ASSERT_NEAR (buffer.getSample (c, i), expected[c], 1.0e-6f) << "block " << k << " sample " << i;
        }
    }

    EXPECT_TRUE (rampMoved) << "the matching gain should have stepped at least once";
}

TEST (ProcessorBlock, SoloLeavesOnlyTheSoloedBandAndHoldsTheMatchingGain)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    const int n = 512;

    // Twenty noise blocks let the level matcher move away from its starting gain before soloing.
    for (int k = 0; k < 20; ++k)
    {
        auto buffer = noise (2, n, 10 + (unsigned) k);
        process (processor, buffer);
    }

    setParameter (processor, "soloB", 1.0f);
    float heldGain = 0.0f;

    for (int k = 0; k < 4; ++k)
    {
        auto buffer = noise (2, n, 50 + (unsigned) k);
        const GainRamp ramp (processor.levelMatcher);
        process (processor, buffer);
        EXPECT_EQ (processor.anySolo.load(), 1);

        // The first soloed block may still finish a ramp started earlier. From the second block
        // on, the ramp is flat and gainDb stays where it was.
        if (k >= 1)
        {
            EXPECT_EQ (ramp.start, ramp.end) << "constant from the second soloed block on";
            EXPECT_EQ (processor.levelMatcher.gainDb[0], heldGain);
        }
        heldGain = processor.levelMatcher.gainDb[0];

        const float* mid = processor.bandBuffer[0][1].getReadPointer (0);
        const float* side = processor.bandBuffer[1][1].getReadPointer (0);
        for (int i = 0; i < n; ++i)
        {
            // Only band B survives. Its mid and side buffers are decoded to left (mid + side) and
            // right (mid - side), then scaled by the ramp.
            ASSERT_NEAR (buffer.getSample (0, i), (mid[i] + side[i]) * ramp.at (i, n), 1.0e-6f) << k << " " << i;
            ASSERT_NEAR (buffer.getSample (1, i), (mid[i] - side[i]) * ramp.at (i, n), 1.0e-6f) << k << " " << i;
        }
    }

    // Released, the gain steps again.
    setParameter (processor, "soloB", 0.0f);
    // One block after the solo is released, the matcher's gain must differ from the held value.
    auto buffer = noise (2, n, 99);
    process (processor, buffer);
    EXPECT_EQ (processor.anySolo.load(), 0);
    EXPECT_NE (processor.levelMatcher.gainDb[0], heldGain);
}

// With one channel, the output is the four channel-0 band buffers summed and ramped. The side
// meters stay at zero in every column, not at the -5/5 reset used for a switched-off side in
// stereo.
TEST (ProcessorBlock, MonoProcessesItsChannelAsMidAndLeavesTheSideMetersAlone)
{
    VorentaAudioProcessor processor;
    useChannels (processor, 1);
    processor.prepareToPlay (48000.0, 256);

    for (int k = 0; k < 6; ++k)
    {
        auto buffer = noise (1, 256, 200 + (unsigned) k);
        const GainRamp ramp (processor.levelMatcher);
        process (processor, buffer);

        for (int i = 0; i < 256; ++i)
        {
            float sum = 0.0f;
            for (int b = 0; b < 4; ++b)
                sum += processor.bandBuffer[0][b].getSample (0, i);
            ASSERT_NEAR (buffer.getSample (0, i), sum * ramp.at (i, 256), 1.0e-6f) << k << " " << i;
        }
    }

    for (int b = 0; b < 4; ++b)
        for (int column = 0; column < VorentaAudioProcessor::numMeterColumns; ++column)
        {
            ASSERT_EQ (processor.meterMax[1][b][column].load(), 0.0f);
            ASSERT_EQ (processor.meterMin[1][b][column].load(), 0.0f);
        }
}

// A 2048-sample block after preparing for 256 must trigger a new preparation at the same rate.
// Latency is unchanged, output stays finite, and the meter position keeps counting: (256 + 2048) /
// 6 = 384.
TEST (ProcessorBlock, LongerBlockThanPreparedPreparesAgainFirst)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    processSilence (processor, 256);
    const int latency = processor.getLatencySamples();

    auto buffer = noise (2, 2048, 7);
    process (processor, buffer);

    EXPECT_EQ (processor.maximumBlockSize, 2048);
    EXPECT_EQ (processor.sampleRate, 44100.0);
    EXPECT_EQ (processor.bandProcessors[7].samplesPerBlock, 2048);
    EXPECT_EQ (processor.getLatencySamples(), latency);
    EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 2048)));
    EXPECT_EQ (processor.meterColumn.load(), (256 + 2048) / 6) << "the history runs on across the preparation";

    // A processor that was never prepared prepares itself before its first block.
    VorentaAudioProcessor unprepared;
    auto first = noise (2, 512, 8);
    process (unprepared, first);
    EXPECT_EQ (unprepared.isPrepared.load(), 1);
    EXPECT_EQ (unprepared.maximumBlockSize, 4096);
    EXPECT_TRUE (std::isfinite (first.getMagnitude (0, 512)));
}

//==============================================================================
// With compression, saturation and gating mixed out, the four bands rebuild
// the input: flat magnitude, impulse at the reported latency.
TEST (ProcessorBlock, NeutralSettingsGiveAFlatResponseAtTheReportedLatency)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        VorentaAudioProcessor processor;
        setParameter (processor, "compmix", 0.0f);
        for (auto* id : { "satmixA", "satmixB", "satmixC", "satmixD", "gating" })
            setParameter (processor, id, 0.0f);

        const int block = 512;
        processor.prepareToPlay (rate, block);
        waitForBandFilters (processor, block);
        const int latency = processor.getLatencySamples();

        // 2^15 = 32768 samples, 64 blocks of 512, all run through one processor. The impulse sits
        // at sample 0 of the left channel only.
        const int order = 15, length = 1 << order;
        std::vector<float> response;
        for (int start = 0; start < length; start += block)
        {
            juce::AudioBuffer<float> buffer (2, block);
            buffer.clear();
            if (start == 0)
                buffer.setSample (0, 0, 1.0f);
            // The output level matching moves while the impulse is on its way
            // through; its ramp is taken out to see the bands alone.
            const GainRamp ramp (processor.levelMatcher);
            process (processor, buffer);
            for (int i = 0; i < block; ++i)
                response.push_back (buffer.getSample (0, i) / ramp.at (i, block));
        }

        const auto peak = std::max_element (response.begin(), response.end(),
                                            [] (float a, float b) { return std::abs (a) < std::abs (b); });
        // The largest-magnitude sample must sit exactly at the reported latency.
        EXPECT_EQ ((int) (peak - response.begin()), latency);

        std::vector<std::complex<float>> in ((size_t) length), out ((size_t) length);
        for (int i = 0; i < length; ++i)
            in[(size_t) i] = response[(size_t) i];
        // Forward FFT of the real response. Bin spacing is rate / 32768, about 1.35 Hz at 44.1
        // kHz.
        juce::dsp::FFT (order).perform (in.data(), out.data(), false);

        for (int bin = 1; bin < length / 2; ++bin)
        {
            const double frequency = bin * rate / length;
            // Only bins within 20 Hz..20 kHz must lie within ±0.1 dB of unity.
            if (frequency < 20.0 || frequency > 20000.0)
                continue;
            const auto db = juce::Decibels::gainToDecibels (std::abs (out[(size_t) bin]));
            ASSERT_NEAR (db, 0.0f, 0.1f) << frequency << " Hz";
        }
    }
}
