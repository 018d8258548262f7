#include "dsp/LevelMatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
    // The band processors' compression make-up matcher: 1 channel, 4 s, 0..+15 dB, 0.2 dB/s.
    void prepareCompressionMakeup (LevelMatcher& m, double rate = 48000.0)
    {
        m.prepare (1, 512, rate, 4.0f, 15.0f, 0.0f, 0.2f);
    }

    // The processor's matcher: 2 channels, 8 s, -10..+10 dB, 0.05 dB/s.
    void prepareLoudnessMatcher (LevelMatcher& m)
    {
        m.prepare (2, 512, 48000.0, 8.0f, 10.0f, -10.0f, 0.05f);
    }

    // Reference for the step bound, in double precision.
    double padeTanh (double x)
    {
        const double x2 = x * x;
        return x * (135135.0 + 17325.0 * x2 + 378.0 * x2 * x2 + x2 * x2 * x2)
             / (135135.0 + 62370.0 * x2 + 3150.0 * x2 * x2 + 28.0 * x2 * x2 * x2);
    }

    void fillConstant (juce::AudioBuffer<float>& b, float value)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, b.getNumSamples());
    }
}

TEST (LevelMatcher, ConstructionState)
{
    LevelMatcher m;
    EXPECT_EQ (m.gainDb.size(), 1u);
    EXPECT_EQ (m.gainDb[0], 0.0f);
    EXPECT_EQ (m.inputLevelDb.size(), 1u);
    EXPECT_EQ (m.inputLoudness.load(), -200.0f);
    EXPECT_EQ (m.outputLoudness.load(), -200.0f);
    EXPECT_EQ (m.numChannels, 2);
    EXPECT_EQ (m.samplesPerBlock, 4096);
    EXPECT_EQ (m.sampleRate, 44100.0f);
    EXPECT_EQ (m.prepared, 0);
    EXPECT_EQ (m.needsReset, 1);
}

TEST (LevelMatcher, UnpreparedChangesNothing)
{
    LevelMatcher m;
    juce::AudioBuffer<float> block (2, 64);
    fillConstant (block, 0.5f);
    m.gainDb[0] = 3.0f;
    m.inputLevelDb[0] = 10.0f;

    m.measureInput (block);
    m.measureOutput (block);
    m.applyGainRamp (block);
    m.updateGain (64, false);
    m.updateGain (64, true);

    EXPECT_EQ (m.gainDb[0], 3.0f);
    EXPECT_EQ (m.previousGainDb[0], 0.0f);
    EXPECT_EQ (m.inputLevelDb[0], 10.0f);
    EXPECT_EQ (m.outputLevelDb[0], 0.0f);
    EXPECT_EQ (block.getSample (0, 63), 0.5f);
    EXPECT_EQ (block.getSample (1, 0), 0.5f);
}

// Each step is (reference - measured) x n x coefficient, softly bounded by
// maxStep x T(d / maxStep): about linear for small differences, about the rate
// limit from a few dB, and growing again far beyond.
TEST (LevelMatcher, StepIsSoftlyBounded)
{
    const float differences[] = { 0.0f, 0.05f, -0.5f, 2.0f, 4.0f, -8.0f, 60.0f, -90.0f };
    const int n = 512;

    for (float diff : differences)
    {
        LevelMatcher m;
        m.prepare (1, n, 48000.0, 4.0f, 100.0f, -100.0f, 0.2f);
        m.inputLevelDb[0] = -20.0f;
        m.outputLevelDb[0] = -20.0f - diff;
        m.updateGain (n, false);

        // The per-sample coefficient, 1 - exp(-1 / (4 s x rate)), is held in single
        // precision, which costs it about 1 % against the exact value.
        EXPECT_NEAR (m.coefficient, 1.0 / (4.0 * 48000.0), 0.02 / (4.0 * 48000.0));
        const double d = diff * n * static_cast<double> (m.coefficient);
        const double maxStep = 0.2 * n / 48000.0;
        const double expected = maxStep * padeTanh (d / maxStep);

        EXPECT_NEAR (m.gainDb[0], expected, 1e-5 + 1e-4 * std::abs (expected)) << "difference " << diff;
        EXPECT_FLOAT_EQ (m.matchStepDb, m.gainDb[0]);
        EXPECT_FLOAT_EQ (m.matchMaxStepDb, static_cast<float> (maxStep));
        EXPECT_EQ (m.previousGainDb[0], 0.0f);

        if (std::abs (d / maxStep) <= 5.0)
        {
            EXPECT_LE (std::abs (m.gainDb[0]), maxStep * 1.00001) << "difference " << diff;
        }
    }
}

TEST (LevelMatcher, GainsStayWithinLimits)
{
    const struct { float startDb, inputDb, outputDb, expectedDb; const char* what; } cases[] = {
        { 14.99f, 0.0f, -60.0f, 15.0f, "a step past the upper limit ends exactly on it" },
        { 0.01f, -60.0f, 0.0f, 0.0f, "a step past the lower limit ends exactly on it" },
        { 20.0f, -20.0f, -20.0f, 15.0f, "a gain outside the limits is clamped at the next update" },
        { 3.0f, std::nanf (""), -20.0f, 0.0f, "a gain that is not a number falls to the lower limit" },
    };

    for (const auto& c : cases)
    {
        LevelMatcher m;
        prepareCompressionMakeup (m);
        m.gainDb[0] = c.startDb;
        m.inputLevelDb[0] = c.inputDb;
        m.outputLevelDb[0] = c.outputDb;
        m.updateGain (4800, false);

        EXPECT_EQ (m.gainDb[0], c.expectedDb) << c.what;
        EXPECT_EQ (m.previousGainDb[0], c.startDb) << c.what;
    }
}

// While the reference is below -120 dB a step that would push the gain further
// from 0 dB is dropped; steps toward 0 dB, or away from exactly 0 dB, are taken.
TEST (LevelMatcher, SilentReferenceNeverPushesGainAwayFromZero)
{
    const struct { float startDb, referenceDb, measuredDb; int expectedDirection; } cases[] = {
        { 3.0f, -200.0f, -210.0f, 0 },   // would rise: held
        { 3.0f, -200.0f, -190.0f, -1 },  // falls toward 0 dB: taken
        { -3.0f, -200.0f, -190.0f, 0 },  // would fall further: held
        { -3.0f, -200.0f, -210.0f, 1 },
        { 0.0f, -200.0f, -210.0f, 1 },   // from exactly 0 dB either way is taken
        { 0.0f, -200.0f, -190.0f, -1 },
        { 3.0f, -110.0f, -120.0f, 1 },   // reference above -120 dB: normal step
    };

    for (const auto& c : cases)
    {
        for (bool loudness : { false, true })
        {
            LevelMatcher m;
            m.prepare (1, 512, 48000.0, 8.0f, 10.0f, -10.0f, 0.2f);
            m.gainDb[0] = c.startDb;

            if (loudness)
            {
                m.inputLoudness = c.referenceDb;
                m.outputLoudness = c.measuredDb;
            }
            else
            {
                m.inputLevelDb[0] = c.referenceDb;
                m.outputLevelDb[0] = c.measuredDb;
            }

            m.updateGain (512, loudness);
            const float moved = m.gainDb[0] - c.startDb;
            const int direction = moved > 0.0f ? 1 : (moved < 0.0f ? -1 : 0);

            EXPECT_EQ (direction, c.expectedDirection)
                << "gain " << c.startDb << ", reference " << c.referenceDb << ", measured " << c.measuredDb
                << (loudness ? " (loudness)" : " (level)");
        }
    }
}

// The processor's matcher bounds its step only while input and output loudness
// differ by less than 2 dB; further apart the plain lag step is taken.
TEST (LevelMatcher, LoudnessModeBoundsOnlyNearTheTarget)
{
    const int n = 512;
    const struct { float diff; bool bounded; } cases[] = {
        { 1.99f, true }, { -1.99f, true }, { 2.0f, false }, { -2.0f, false }, { 9.0f, false },
    };

    for (const auto& c : cases)
    {
        LevelMatcher m;
        prepareLoudnessMatcher (m);
        m.gainDb[0] = 1.0f;
        m.gainDb[1] = -4.0f;
        m.inputLoudness = -14.0f;
        m.outputLoudness = -14.0f - c.diff;
        m.updateGain (n, true);

        const float d = c.diff * (static_cast<float> (n) * m.coefficient);
        const float maxStep = 0.05f * static_cast<float> (n) / 48000.0f;
        const float expectedStep = c.bounded ? maxStep * static_cast<float> (padeTanh (d / maxStep)) : d;

        EXPECT_NEAR (m.matchStepDb, expectedStep, 1e-4f * std::abs (expectedStep)) << c.diff;
        EXPECT_FLOAT_EQ (m.gainDb[0], 1.0f + expectedStep) << c.diff;
        EXPECT_EQ (m.gainDb[1], m.gainDb[0]) << "one gain for all channels";
        EXPECT_EQ (m.previousGainDb[0], 1.0f);
        EXPECT_EQ (m.previousGainDb[1], 1.0f);
    }
}

TEST (LevelMatcher, RampRunsFromPreviousToCurrentGain)
{
    LevelMatcher m;
    m.prepare (2, 4, 48000.0, 4.0f, 15.0f, 0.0f, 0.2f);
    m.previousGainDb = { 0.0f, 6.0206f };
    m.gainDb[0] = 6.0206f;
    m.gainDb[1] = 6.0206f;

    juce::AudioBuffer<float> block (2, 4);
    fillConstant (block, 1.0f);
    m.applyGainRamp (block);

    const float rising[] = { 1.0f, 1.25f, 1.5f, 1.75f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (block.getSample (0, i), rising[i], 1e-4f) << i;
        EXPECT_NEAR (block.getSample (1, i), 2.0f, 1e-4f) << "a flat ramp at " << i;
    }

    EXPECT_EQ (m.previousGainDb[0], 0.0f) << "the ramp changes no gain";
    EXPECT_EQ (m.gainDb[0], 6.0206f);

    // A buffer flagged as clear and an empty buffer are left alone.
    juce::AudioBuffer<float> cleared (2, 4);
    cleared.clear();
    m.applyGainRamp (cleared);
    EXPECT_TRUE (cleared.hasBeenCleared());
    juce::AudioBuffer<float> empty (2, 0);
    m.applyGainRamp (empty);
}

TEST (LevelMatcher, EmptyOrBalancedBlocksLeaveTheGain)
{
    for (bool loudness : { false, true })
    {
        LevelMatcher m;
        prepareLoudnessMatcher (m);
        m.gainDb[0] = 2.5f;
        m.gainDb[1] = 2.5f;
        m.inputLevelDb = { -10.0f, -10.0f };
        m.outputLevelDb = { -20.0f, -20.0f };
        m.inputLoudness = -10.0f;
        m.outputLoudness = -11.0f;

        m.updateGain (0, loudness);
        EXPECT_EQ (m.gainDb[0], 2.5f) << "empty block";
        EXPECT_EQ (m.previousGainDb[0], 2.5f);
        EXPECT_EQ (m.matchStepDb, 0.0f);

        m.inputLevelDb = { -20.0f, -20.0f };
        m.outputLoudness = -10.0f;
        m.updateGain (512, loudness);
        EXPECT_EQ (m.gainDb[0], 2.5f) << "equal levels";
        EXPECT_EQ (m.gainDb[1], 2.5f) << "equal levels";
    }
}

TEST (LevelMatcher, PrepareResetsOnlyOnNewFormat)
{
    LevelMatcher m;
    m.prepare (1, 512, 48000.0, 4.0f, 15.0f, 0.0f, 0.2f);

    juce::AudioBuffer<float> block (1, 512);
    fillConstant (block, 0.5f);
    for (int i = 0; i < 200; ++i)
        m.measureInput (block);
    m.gainDb[0] = 4.0f;
    const float levelBefore = m.inputLevelDb[0];
    ASSERT_GT (levelBefore, -7.0f);

    // Same format, new time constant and limits: gains and windows carry on,
    // even a gain outside the new limits.
    m.prepare (1, 512, 48000.0, 8.0f, 3.0f, -3.0f, 0.1f);
    EXPECT_EQ (m.gainDb[0], 4.0f);
    EXPECT_EQ (m.inputLevelDb[0], levelBefore);
    EXPECT_EQ (m.inputRms.getLevelDb (0), levelBefore);
    EXPECT_FLOAT_EQ (m.coefficient, 1.0f - std::exp (-1.0f / (8.0f * 48000.0f)));
    EXPECT_EQ (m.maxGainDb, 3.0f);

    // A new sample rate starts afresh.
    m.prepare (1, 512, 44100.0, 8.0f, 3.0f, -3.0f, 0.1f);
    EXPECT_EQ (m.gainDb[0], 0.0f);
    EXPECT_EQ (m.inputLevelDb[0], -200.0f);
    EXPECT_EQ (m.outputLevelDb[0], -200.0f);
    EXPECT_EQ (m.inputRms.getLevelDb (0), -200.0f);
    EXPECT_EQ (m.inputRms.sampleRate, 44100.0);

    // So do a new channel count and block length.
    m.prepare (3, 256, 44100.0, 8.0f, 3.0f, -3.0f, 0.1f);
    EXPECT_EQ (m.gainDb.size(), 3u);
    EXPECT_EQ (m.previousGainDb.size(), 3u);
    EXPECT_EQ (m.outputLevelDb.size(), 3u);
    EXPECT_EQ (m.inputMeter.numChannels, 3);
}

// Driven as a band processor drives it, the matcher closes a 6 dB gap at about
// its rate limit, ramping each gain in over the following block.
TEST (LevelMatcher, FollowsTheReferenceAtTheRateLimit)
{
    const double rate = 48000.0;
    const int n = 480;
    LevelMatcher m;
    prepareCompressionMakeup (m, rate);

    juce::AudioBuffer<float> reference (1, n), path (1, n);
    long long t = 0;
    const int blocks = static_cast<int> (5.0 * rate) / n;

    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < n; ++i, ++t)
        {
            const auto s = static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 440.0 * static_cast<double> (t) / rate));
            reference.setSample (0, i, 0.5f * s);
            path.setSample (0, i, 0.25f * s);
        }

        m.measureInput (reference);
        m.applyGainRamp (path);
        m.measureOutput (path);
        m.updateGain (n, false);
    }

    // 5 s at 0.2 dB/s; the bound lets a 6 dB gap move at about 1.003 times the rate.
    EXPECT_NEAR (m.gainDb[0], 1.0f, 0.02f);
}

// The editor reads gainDb[0] and the loudness values while the audio thread
// writes them; under ThreadSanitizer this shows any data race.
TEST (LevelMatcher, GainIsReadableFromAnotherThread)
{
    LevelMatcher m;
    prepareLoudnessMatcher (m);
    std::atomic<bool> done { false };
    float seen = 0.0f;

    std::thread reader ([&]
    {
        while (! done.load())
            seen = juce::jmax (seen, m.gainDb[0] + m.inputLoudness.load (std::memory_order_relaxed) * 0.0f);
    });

    m.inputLoudness = -14.0f;
    m.outputLoudness = -15.0f;
    for (int i = 0; i < 2000; ++i)
        m.updateGain (512, true);

    done = true;
    reader.join();
    EXPECT_GT (m.gainDb[0], 0.0f);
    EXPECT_LE (seen, m.gainDb[0]);
}
