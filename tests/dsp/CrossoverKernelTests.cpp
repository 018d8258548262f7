/*
 * Checks the crossover kernel designer and the band-kernel loader against independent
 * double-precision references. design wraps designCrossoverKernels, which fills a low-pass and a
 * high-pass buffer and returns the centre tap. sumOf, magnitudeAt and referenceConvolution then
 * measure those kernels directly. The loader tests put the product of two kernels into a
 * juce::dsp::Convolution and wait until its background switch has finished. They then compare its
 * impulse and sine responses with the reference convolution and the designed magnitudes.
 */
#include "dsp/CrossoverKernels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
    // Holds one designed pair together with the centre tap that designCrossoverKernels returns as
    // a float, so tests compare it against whole numbers.
    struct Kernels
    {
        juce::AudioBuffer<float> lowPass, highPass;
        float centre = 0.0f;
    };

    Kernels design (float normalisedCutoff)
    {
        Kernels k;
        k.centre = designCrossoverKernels (k.lowPass, k.highPass, normalisedCutoff);
        return k;
    }

    double sumOf (const juce::AudioBuffer<float>& kernel)
    {
        double s = 0.0;
        for (int i = 0; i < kernel.getNumSamples(); ++i)
            s += kernel.getSample (0, i);
        return s;
    }

    // Evaluates the kernel's response at one frequency in cycles per sample by summing each tap
    // times e^(-j 2 pi f i), with h starting at zero. At f = 0 this equals |sumOf|, so a
    // normalised low-pass gives 1 there.
    double magnitudeAt (const juce::AudioBuffer<float>& kernel, double normalisedFrequency)
    {
        std::complex<double> h;
        for (int i = 0; i < kernel.getNumSamples(); ++i)
            h += static_cast<double> (kernel.getSample (0, i))
                 * std::polar (1.0, -juce::MathConstants<double>::twoPi * normalisedFrequency * i);
        return std::abs (h);
    }

    // Full linear convolution in double precision, of length na + nb - 1: the 840-tap high-pass
    // and the 132-tap low-pass give 971 outputs, which are the expected band kernel before any
    // delay.
    std::vector<double> referenceConvolution (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        std::vector<double> out (static_cast<size_t> (a.getNumSamples() + b.getNumSamples() - 1), 0.0);
        for (int i = 0; i < a.getNumSamples(); ++i)
            for (int j = 0; j < b.getNumSamples(); ++j)
                out[static_cast<size_t> (i + j)] += static_cast<double> (a.getSample (0, i)) * b.getSample (0, j);
        return out;
    }
}

TEST (CrossoverKernels, LengthsAndCentresOfTheDefaultCrossovers)
{
    // The expected lengths follow 2 / fc truncated, and the centre is half the length rounded up:
    // 2 x 44100 / 664 = 132.8 gives 132 taps centred at 66, and 2 x 48000 / 3800 = 25.3 gives 25
    // taps centred at 13.
    const struct { float rate, frequency; int taps, centre; } cases[] = {
        { 44100.0f, 105.0f, 840, 420 }, { 44100.0f, 664.0f, 132, 66 }, { 44100.0f, 3800.0f, 23, 12 },
        { 48000.0f, 105.0f, 914, 457 }, { 48000.0f, 664.0f, 144, 72 }, { 48000.0f, 3800.0f, 25, 13 },
    };

    for (const auto& c : cases)
    {
        const auto k = design (c.frequency * (1.0f / c.rate));
        EXPECT_EQ (k.lowPass.getNumChannels(), 1);
        EXPECT_EQ (k.lowPass.getNumSamples(), c.taps) << c.frequency << " Hz at " << c.rate;
        EXPECT_EQ (k.highPass.getNumSamples(), c.taps) << c.frequency << " Hz at " << c.rate;
        EXPECT_EQ (k.centre, static_cast<float> (c.centre)) << c.frequency << " Hz at " << c.rate;
    }
}

// Low-pass and high-pass are exact complements: together a unit impulse at
// the centre tap. Normalised low-passes pass 0 Hz at unit gain, the window
// makes both end taps vanish, and the kernel is 6 dB down at its cut-off.
TEST (CrossoverKernels, ComplementaryNormalisedPair)
{
    // Besides the default crossovers, the list includes cut-offs low enough for long kernels and
    // high enough to approach Nyquist or the 10-tap minimum.
    const float cutoffs[] = { 0.2f, 105.0f / 44100.0f, 664.0f / 48000.0f, 3800.0f / 44100.0f, 0.013f, 0.37f };

    for (float fc : cutoffs)
    {
        const auto k = design (fc);
        const int n = k.lowPass.getNumSamples();
        // The centre is a whole number for every length tested, so truncating it names the impulse
        // tap.
        const int c = static_cast<int> (k.centre);

        for (int i = 0; i < n; ++i)
            EXPECT_NEAR (k.lowPass.getSample (0, i) + k.highPass.getSample (0, i), i == c ? 1.0f : 0.0f, 1e-6f)
                << "cut-off " << fc << ", tap " << i;

        EXPECT_NEAR (sumOf (k.lowPass), 1.0, 1e-5) << fc;
        EXPECT_NEAR (sumOf (k.highPass), 0.0, 1e-5) << fc;
        EXPECT_NEAR (k.lowPass.getSample (0, 0), 0.0f, 1e-6f) << fc;
        EXPECT_NEAR (k.lowPass.getSample (0, n - 1), 0.0f, 1e-6f) << fc;
        EXPECT_NEAR (magnitudeAt (k.lowPass, fc), 0.5, 0.03) << fc;
        // Tolerances tighten toward 0 Hz: at least 0.95 two octaves below the cut-off and 0.998 at
        // a twentieth of it.
        EXPECT_GT (magnitudeAt (k.lowPass, fc * 0.25), 0.95) << fc;
        EXPECT_GT (magnitudeAt (k.lowPass, fc * 0.05), 0.998) << fc;
        // The stop-band check two octaves up only runs while 4 fc stays below Nyquist (0.5), so
        // 0.2 and 0.37 skip it.
        if (fc * 4.0f < 0.5f)
        {
            EXPECT_LT (magnitudeAt (k.lowPass, fc * 4.0), 0.01) << fc;
        }
    }

    // 0.2 lands on the same 10-tap length, centred at tap 5, that the clamped cases below produce.
    const auto ten = design (0.2f);
    EXPECT_EQ (ten.lowPass.getNumSamples(), 10);
    EXPECT_EQ (ten.centre, 5.0f);
}

TEST (CrossoverKernels, ClampedAndTinyCutoffs)
{
    // Cut-offs below the tiny limit, zero, negative or NaN all give the 10-tap minimum with an
    // almost silent low-pass, so the high-pass alone is the impulse. 0.5 and above give the
    // reverse. 0.00001 lies below the limit, while the 0.0001 checked at the end lies above it.
    const struct { float cutoff; bool lowPassIsImpulse; } cases[] = {
        { 0.00001f, false }, { 0.0f, false }, { -0.25f, false }, { std::nanf (""), false },
        { 0.5f, true }, { 0.8f, true },
    };

    for (const auto& c : cases)
    {
        const auto k = design (c.cutoff);
        // ASSERT stops this case before the loop reads ten taps from a shorter buffer.
        ASSERT_EQ (k.lowPass.getNumSamples(), 10) << c.cutoff;
        EXPECT_EQ (k.centre, 5.0f) << c.cutoff;

        for (int i = 0; i < 10; ++i)
        {
            const float unit = i == 5 ? 1.0f : 0.0f;
            if (c.lowPassIsImpulse)
            {
                EXPECT_NEAR (k.lowPass.getSample (0, i), unit, 1e-5f) << c.cutoff << ", tap " << i;
                EXPECT_NEAR (k.highPass.getSample (0, i), 0.0f, 1e-5f) << c.cutoff << ", tap " << i;
            }
            else
            {
                // Too little to normalise: left as computed, near nothing.
                EXPECT_NEAR (k.lowPass.getSample (0, i), 0.0f, 1e-4f) << c.cutoff << ", tap " << i;
                EXPECT_NEAR (k.highPass.getSample (0, i), unit, 1e-4f) << c.cutoff << ", tap " << i;
            }
        }
    }

    // Just above the tiny-cut-off limit the length follows 2 / fc again.
    EXPECT_GT (design (0.0001f).lowPass.getNumSamples(), 10000);
}

namespace
{
    // Processes blocks that each start with a unit impulse until the filter's
    // output is the expected response, i.e. until its background loader has
    // taken the new kernel over and the cross-fade from the old one is done.
    // Block length must exceed the response so no tail spills into the next block.
    ::testing::AssertionResult waitForResponse (juce::dsp::Convolution& filter,
                                                const std::vector<double>& expected, int blockLength)
    {
        // Every pass rebuilds the same single impulse, so each block is an independent impulse
        // response. worst is reset on each pass, so only the last pass's deviation is reported.
        juce::AudioBuffer<float> block (1, blockLength);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        double worst = 0.0;

        while (std::chrono::steady_clock::now() < deadline)
        {
            block.clear();
            block.setSample (0, 0, 1.0f);
            juce::dsp::AudioBlock<float> audio (block);
            filter.process (juce::dsp::ProcessContextReplacing<float> (audio));

            worst = 0.0;
            for (int i = 0; i < blockLength; ++i)
            {
                const double want = i < static_cast<int> (expected.size()) ? expected[static_cast<size_t> (i)] : 0.0;
                worst = juce::jmax (worst, std::abs (block.getSample (0, i) - want));
            }

            if (worst < 1e-5)
                return ::testing::AssertionSuccess();

            // Sleeping briefly lets the loader thread make progress instead of the test spinning
            // on process calls.
            juce::Thread::sleep (1);
        }

        return ::testing::AssertionFailure() << "the filter never switched to the band kernel within 30 s"
                                             << " (largest deviation " << worst << ")";
    }

    // Measures the amplitude gain for a unit sine. t runs on across blocks so the phase never
    // jumps, and the first 20 blocks are discarded while the convolution fills. Each later input
    // sample adds 0.5, the mean square of a unit sine, against the output's squares. With
    // 2048-sample blocks that gives 40960 settled samples, far beyond the 1379 taps.
    double steadyGain (juce::dsp::Convolution& filter, double frequency, double sampleRate, int blockLength)
    {
        juce::AudioBuffer<float> block (1, blockLength);
        double inSquares = 0.0, outSquares = 0.0;
        long long t = 0;

        for (int b = 0; b < 40; ++b)
        {
            for (int i = 0; i < blockLength; ++i, ++t)
                block.setSample (0, i, static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency
                                                                     * static_cast<double> (t) / sampleRate)));

            juce::dsp::AudioBlock<float> audio (block);
            filter.process (juce::dsp::ProcessContextReplacing<float> (audio));

            if (b >= 20) // past the kernel's own length
                for (int i = 0; i < blockLength; ++i)
                {
                    outSquares += block.getSample (0, i) * block.getSample (0, i);
                    inSquares += 0.5;
                }
        }

        return std::sqrt (outSquares / inSquares);
    }
}

// Band B at 44.1 kHz: the high-pass of the 105 Hz crossover (840 taps) times the
// low-pass of the 664 Hz one (132 taps), 971 taps, optionally behind 408 zeros.
TEST (CrossoverKernels, LoadedBandKernelFiltersAsDesigned)
{
    const double rate = 44100.0;
    const int blockLength = 2048;
    const auto low = design (105.0f * (1.0f / 44100.0f));
    const auto mid = design (664.0f * (1.0f / 44100.0f));
    const auto convolved = referenceConvolution (low.highPass, mid.lowPass);
    ASSERT_EQ (convolved.size(), 971u);

    // Runs once with no delay and once with 408 leading zeros, each time in a fresh Convolution,
    // with the expected response being the zeros followed by the 971 reference taps.
    for (int delay : { 0, 408 })
    {
        std::vector<double> expected (static_cast<size_t> (delay), 0.0);
        expected.insert (expected.end(), convolved.begin(), convolved.end());

        juce::dsp::Convolution filter;
        filter.prepare ({ rate, static_cast<juce::uint32> (blockLength), 1 });

        // The scratch is given an arbitrary 2 x 7 shape to show that the result does not depend on
        // it. Afterwards the scratch is left with no channels and no samples.
        juce::AudioBuffer<float> scratch (2, 7);
        loadBandKernel (filter, scratch, low.highPass, mid.lowPass, delay, rate);
        EXPECT_EQ (scratch.getNumChannels(), 0) << "scratch is given away";
        EXPECT_EQ (scratch.getNumSamples(), 0) << "scratch is given away";

        // ASSERT, because the gain checks below mean nothing until the new kernel is actually in
        // use.
        ASSERT_TRUE (waitForResponse (filter, expected, blockLength)) << "delay " << delay;
        EXPECT_EQ (filter.getCurrentIRSize(), 971 + delay) << "no trimming of the leading zeros";

        const auto peak = std::max_element (expected.begin(), expected.end()) - expected.begin();
        // Each kernel peaks at its centre, and the centres add under convolution: with 408 zeros
        // the peak lies at 408 + 420 + 66 = 894.
        EXPECT_EQ (peak, delay + 420 + 66) << "centred on the sum of the delays";

        // Sines come out at the kernel's designed gain: full in the middle of
        // the band, strongly cut well outside it.
        const struct { double frequency, minGain, maxGain; } tones[] = {
            { 264.0, 0.9, 1.0 }, { 20.0, 0.0, 0.1 }, { 6000.0, 0.0, 0.01 },
        };

        for (const auto& tone : tones)
        {
            const double gain = steadyGain (filter, tone.frequency, rate, blockLength);
            const double designed = magnitudeAt (low.highPass, tone.frequency / rate)
                                    * magnitudeAt (mid.lowPass, tone.frequency / rate);
            // The gain must be within 1 % of the product of the two designed magnitudes. The extra
            // 1e-4 keeps the deeply cut 20 Hz and 6000 Hz tones from being held to a relative
            // bound near zero.
            EXPECT_NEAR (gain, designed, 0.01 * designed + 1e-4) << tone.frequency << " Hz, delay " << delay;
            EXPECT_GE (gain, tone.minGain) << tone.frequency << " Hz, delay " << delay;
            EXPECT_LE (gain, tone.maxGain) << tone.frequency << " Hz, delay " << delay;
        }
    }
}

// A missing second kernel gives silent taps, still behind the delay, whatever
// shape the scratch had before.
TEST (CrossoverKernels, MissingKernelGivesSilentTaps)
{
    // none is an empty default-constructed buffer, and tap has its impulse at tap 1, which must
    // not appear in the silent response.
    juce::AudioBuffer<float> none, tap (1, 3);
    tap.clear();
    tap.setSample (0, 1, 1.0f);

    juce::dsp::Convolution filter;
    filter.prepare ({ 48000.0, 64, 1 });
    // A 1 x 5000 scratch, unlike any shape the result needs, must still end up emptied.
    juce::AudioBuffer<float> scratch (1, 5000);
    loadBandKernel (filter, scratch, tap, none, 2, 48000.0);
    EXPECT_EQ (scratch.getNumSamples(), 0);

    // 3 + 0 - 1 = 2 zero taps behind 2 zeros of delay: a silent response of 4 taps.
    ASSERT_TRUE (waitForResponse (filter, std::vector<double> (4, 0.0), 64));
    EXPECT_EQ (filter.getCurrentIRSize(), 4);
}
