#include "ProcessorTestSupport.h"

#include <limits>

using namespace processor_test;

// NaNs and infinities from the host count as silence: they must not poison the
// band filters, delay lines, band processors, meters and level matchers. The
// output stays finite and equals that of a run given silence in their place.
TEST (ReliabilityInput, NonFiniteSamplesCountAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* name;
        int channels;
        bool bypass;
        int firstBad, numBad; // samples of the input made bad, in every channel
        float bad[3];         // the bad values, taken in turn
    };

    const Case cases[] = {
        { "a block of NaNs", 2, false, 2048, 512, { nan, nan, nan } },
        { "a block of NaNs and infinities", 2, false, 2048, 512, { nan, inf, -inf } },
        { "one infinity", 2, false, 3001, 1, { inf, inf, inf } },
        { "one NaN, mono", 1, false, 3001, 1, { nan, nan, nan } },
        { "infinities while bypassed", 2, true, 2048, 300, { -inf, inf, nan } },
    };

    const double rate = 44100.0;
    const int block = 512, total = 48 * block;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto clean = noise (c.channels, total, 31);
        auto bad = clean;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.numBad; ++i)
            {
                clean.setSample (ch, c.firstBad + i, 0.0f);
                bad.setSample (ch, c.firstBad + i, c.bad[(i + ch) % 3]);
            }

        juce::AudioBuffer<float> outputs[2];
        VorentaAudioProcessor processors[2];
        for (int run = 0; run < 2; ++run)
        {
            auto& processor = processors[run];
            useChannels (processor, c.channels);
            setParameter (processor, "bypass", c.bypass ? 1.0f : 0.0f);
            processor.prepareToPlay (rate, block);
            outputs[run] = render (processor, run == 0 ? clean : bad, { block });
        }

        EXPECT_EQ (countNonFinite (outputs[1]), 0);

        // Once the latency and the longest band kernel have passed, the two runs agree.
        const int settled = c.firstBad + c.numBad + processors[1].getLatencySamples()
                            + processors[1].bandFilter[0][0].getCurrentIRSize();
        ASSERT_LT (settled, total);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = settled; i < total; ++i)
                ASSERT_NEAR (outputs[1].getSample (ch, i), outputs[0].getSample (ch, i), 1.0e-6f) << ch << " " << i;

        // Nothing the editor reads has been poisoned either.
        auto& processor = processors[1];
        EXPECT_TRUE (std::isfinite (processor.levelMatcher.inputLoudness.load()));
        EXPECT_TRUE (std::isfinite (processor.levelMatcher.outputLoudness.load()));
        EXPECT_TRUE (std::isfinite (processor.levelMatcher.gainDb[0]));
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_TRUE (std::isfinite (processor.bandProcessors[i].gainReductionDb.load())) << i;
            EXPECT_TRUE (std::isfinite (processor.bandProcessors[i].compressionMakeup.gainDb[0])) << i;
        }
        for (int ch = 0; ch < c.channels; ++ch)
            for (int b = 0; b < 4; ++b)
                for (int column = 0; column < VorentaAudioProcessor::numMeterColumns; ++column)
                    ASSERT_TRUE (std::isfinite (processor.meterMax[ch][b][column].load())
                                 && std::isfinite (processor.meterMin[ch][b][column].load()))
                        << ch << " " << b << " " << column;
    }
}
