// GCC does not turn a floating-point comparison into a select while it must
// keep floating-point exceptions exact (-ftrapping-math, its default), and so
// leaves the block loops over the level, gain and shaper scalar. Nothing here
// reads the exception flags; the option changes no result and no NaN handling
// (unlike -ffast-math). Clang does not keep exceptions exact by default.
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC optimize ("no-trapping-math")
#endif

#include "BandProcessor.h"
#include "FastMath.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;

    // ln 10 / 20: a gain of g dB is exp (dbToGainScale * g).
    constexpr float dbToGainScale = 0.115129254758358f;

    // Smallest magnitude whose level is taken (-420 dB).
    constexpr float levelFloorMagnitude = 1e-21f;

    // The level of a sample in dB: 20 log10 (max (|x|, 1e-21)).
    float levelOf (float sample) noexcept
    {
        return fastmath::levelDb (sample, levelFloorMagnitude);
    }

    // A gain of db dB: 10^(db / 20).
    float gainOf (float db) noexcept
    {
        return fastmath::exp (dbToGainScale * db);
    }

    // A one-pole coefficient from its exponent argument: 1 - exp (-1 / samples),
    // kept within [0, 1], 0 when it is not a number.
    float onePoleCoefficient (double timeConstantSamples) noexcept
    {
        const auto c = static_cast<float> (1.0 - std::exp (-1.0 / timeConstantSamples));

        if (std::isnan (c))
            return 0.0f;

        return juce::jlimit (0.0f, 1.0f, c);
    }

    // Copies the first numSamples samples of channel 0 of source into the single
    // channel of destination, which takes exactly that length. destination was
    // sized for the largest block by prepare(), so this never allocates there.
    void copyBand (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int numSamples)
    {
        destination.setSize (1, numSamples, false, false, true);

        if (source.hasBeenCleared())
            destination.clear();
        else if (numSamples > 0)
            destination.copyFrom (0, 0, source, 0, 0, numSamples);
    }
}

BandProcessor::BandProcessor() = default;

void BandProcessor::prepare (int newSamplesPerBlock, double newSampleRate)
{
    sampleRate = newSampleRate;
    samplesPerBlock = newSamplesPerBlock;

    fastFallAboveDb = 10.0f;
    levelFloorDb = -75.0f;

    levelFallDb = static_cast<float> (2.0 / sampleRate);

    const int workLength = 4 * samplesPerBlock;
    saturationBuffer.setSize (1, workLength);
    compressedBuffer.setSize (1, workLength);
    inputCopyBuffer.setSize (1, workLength);

    // A 1 ms time constant, with 0.001 in single precision.
    gateCoefficient = onePoleCoefficient (static_cast<double> (0.001f) * sampleRate);

    saturationHighPass.reset();
    saturationLowPass.reset();

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (samplesPerBlock), 1 };
    dryDelay.reset();
    dryDelay.prepare (spec);
    sideChainDelay.reset();
    sideChainDelay.prepare (spec);
    dryLine.reset();
    sideChainLine.reset();

    // Above 160 kHz the oversampler has no stage at all and is never used;
    // preparing an empty chain would trip the framework's assertions.
    if (oversamplingConfigured == 0 || oversamplingStages > 0)
    {
        oversampling.reset();
        oversampling.initProcessing (static_cast<size_t> (samplesPerBlock));
        halfBandOversampler.prepare (samplesPerBlock);
    }

    detectorBuffer.setSize (1, samplesPerBlock);
    attenuationBuffer.setSize (1, samplesPerBlock);
    sideChainBuffer.setSize (2, samplesPerBlock);
    driveLevelBuffer.setSize (1, 2 * samplesPerBlock);

    compressionMakeup.prepare (1, samplesPerBlock, sampleRate, 4.0f, 15.0f, 0.0f, 0.2f);
    saturationMakeup.prepare (1, samplesPerBlock, sampleRate, 8.0f, 10.0f, -10.0f, 0.2f);
    outputMatch.prepare (1, samplesPerBlock, sampleRate, 4.0f, 5.0f, -5.0f, 0.0125f);
}

void BandProcessor::updateOversampling()
{
    const int stages = sampleRate < 160000.0 ? 1 : 0;

    if (oversamplingConfigured == 0 || stages != oversamplingStages)
    {
        oversamplingStages = stages;
        oversamplingFactor = 1 << stages;

        oversampling.clearOversamplingStages();

        if (stages == 1)
        {
            oversampling.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                               0.05f, -90.0f, 0.06f, -75.0f);
            oversampling.reset();
            oversampling.initProcessing (static_cast<size_t> (samplesPerBlock));
            oversamplingLatency = oversampling.getLatencyInSamples();

            halfBandOversampler.design (0.05f, -90.0f, 0.06f, -75.0f);
            halfBandOversampler.prepare (samplesPerBlock);
        }
        else
        {
            oversamplingLatency = 0.0f;
        }

        oversamplingConfigured = 1;
    }

    const double oversampledRate = static_cast<double> (oversamplingFactor) * sampleRate;

    satHoldFallDb = static_cast<float> (static_cast<double> (0.4f) / oversampledRate);
    satEnvelopeCoefficient = static_cast<float> (1.0 - std::exp (-1.0 / (static_cast<double> (0.01f) * oversamplingFactor * sampleRate)));
    satLevelCoefficient = static_cast<float> (1.0 - std::exp (-1.0 / (static_cast<double> (0.05f) * oversamplingFactor * sampleRate)));
    thresholdCoefficient = static_cast<float> (1.0 - std::exp (-static_cast<double> (0.25f) / sampleRate));
}

void BandProcessor::setSaturationLowPass (float hz)
{
    if (hz > 1.0f && hz < 22040.0f)
    {
        saturationLowPassHz = hz;

        // At rates below 44.1 kHz a cut-off under 22040 Hz can lie above the
        // Nyquist frequency, where the bilinear design is unstable; the design
        // stays just below it instead.
        const auto designHz = std::min (hz, static_cast<float> (0.499 * sampleRate));

        const auto oldOrder = saturationLowPass.coefficients->getFilterOrder();
        saturationLowPass.coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, designHz);

        // A change of order resizes the filter state; do it here rather than
        // on the audio thread's next block.
        if (saturationLowPass.coefficients->getFilterOrder() != oldOrder)
            saturationLowPass.reset();
    }
    else
    {
        saturationLowPassHz = -1.0f;
    }
}

void BandProcessor::setSaturationHighPass (float hz)
{
    saturationHighPassHz = hz;

    const auto oldOrder = saturationHighPass.coefficients->getFilterOrder();
    saturationHighPass.coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, hz);

    if (saturationHighPass.coefficients->getFilterOrder() != oldOrder)
        saturationHighPass.reset();
}

void BandProcessor::setAttackTime (float ms)
{
    attackMs.store (ms, relaxed);

    float lookAhead = 0.0f;
    float lookAheadLength = 0.0f;

    if (lookAheadEnabled != 0)
    {
        lookAhead = lookAheadFraction * ms;
        lookAheadLength = static_cast<float> (juce::roundToInt ((0.001f * lookAhead) * sampleRate));
    }

    lookAheadMs.store (lookAhead, relaxed);
    lookAheadSamples.store (lookAheadLength, relaxed);

    // The look-ahead already brings the reduction forward; the attack covers the rest.
    const float t = ms - lookAhead;
    attackCoefficient.store (t >= 0.0001f ? onePoleCoefficient ((t * 0.001f) * sampleRate) : 1.0f, relaxed);
}

void BandProcessor::setReleaseTime (float ms)
{
    releaseCoefficient.store (ms >= 0.0001f ? onePoleCoefficient ((ms * 0.001f) * sampleRate) : 1.0f, relaxed);
}

void BandProcessor::setCompression (float percent)
{
    const float c = 0.25f * percent;
    const float old = compression.load (relaxed);

    float m = (c + 1.0f) / (old < 0.0f ? 1.0f : old + 1.0f);
    m = std::min (m, 1.5f);

    compression.store (c, relaxed);

    // The detector follows the peak minus the amount, so shift it with the amount
    // and scale the reduction and make-up with it.
    const float shift = c - old;
    levelDb.store (levelDb.load (relaxed) - shift, relaxed);
    thresholdDb.store (thresholdDb.load (relaxed) - shift, relaxed);
    gainReductionDb.store (m * gainReductionDb.load (relaxed), relaxed);
    compressionMakeup.gainDb[0] = m * compressionMakeup.gainDb[0] + 0.025f * shift;

    stage2OffsetDb.store ((0.01f * percent) * 7.2f, relaxed);
    stage3OffsetDb.store ((0.01f * percent) * 12.6f, relaxed);
}

void BandProcessor::setCompressionMix (float percent)
{
    compressionMix.store (0.01f * percent, relaxed);
}

void BandProcessor::setSaturationMix (float percent)
{
    saturationMix.store (0.01f * percent, relaxed);
}

void BandProcessor::setGating (float gatingDb, float gateBaseDb)
{
    gating.store (gatingDb, relaxed);
    gateLevel.store (gateBaseDb - 45.0f * std::sqrt (std::max (0.16666667f * gatingDb, 0.0001f)), relaxed);
}

void BandProcessor::setRatio (float newRatio)
{
    const float old = ratio;

    // Scale the held reduction and make-up by the change of slope above the knee.
    float m = 1.0f;

    if (old >= 1.001f)
        m = std::min ((old * (newRatio - 1.0f)) / (newRatio * (old - 1.0f)), 1.5f);

    ratio = newRatio;
    gainReductionDb.store (m * gainReductionDb.load (relaxed), relaxed);
    compressionMakeup.gainDb[0] = m * compressionMakeup.gainDb[0];
}

void BandProcessor::setSaturationCharacter (float driveDb, float shapeDb, float evenDb, float trimDb)
{
    const float scale = std::min ((driveDb + 41.0f) / (saturationDriveDb + 41.0f), 5.0f);
    saturationMakeup.gainDb[0] = scale * saturationMakeup.gainDb[0];

    saturationDriveDb = driveDb;
    saturationTrimDb = trimDb;
    saturationShapeDb = shapeDb;
    saturationEvenDb = evenDb;
}

void BandProcessor::setLookAheadScale()
{
    // Heavy parallel mixes get less look-ahead: full up to 0.33, none from 0.75.
    const float mix = compressionMix.load (relaxed);
    float f;

    if (mix <= 0.33f)
        f = 1.0f;
    else if (mix >= 0.75f)
        f = 0.0f;
    else
        f = 2.3809524f * (0.75f - mix);

    const float lookAhead = (lookAheadFraction * f) * attackMs.load (relaxed);
    lookAheadMs.store (lookAhead, relaxed);
    lookAheadSamples.store (static_cast<float> (juce::roundToInt ((0.001f * lookAhead) * sampleRate)), relaxed);
}

void BandProcessor::process (juce::AudioBuffer<float>& band, int numSamples)
{
    const int n = numSamples;

    // Band input level; the compression make-up matches against it too.
    outputMatch.measureInput (band);
    compressionMakeup.inputLevelDb[0] = outputMatch.inputLevelDb[0];

    copyBand (compressedBuffer, band, n);
    copyBand (inputCopyBuffer, band, n);

    // Block values of the gain computer.
    const auto fs = static_cast<float> (sampleRate);
    reductionBleed = fs < 1.0f ? 0.0f : 2205.0f / fs;

    // Settings a parameter thread may change while this block runs are taken
    // once here: a change then takes effect with the next block.
    const float amount = compression.load (relaxed);
    const float attack = attackCoefficient.load (relaxed);
    const float release = releaseCoefficient.load (relaxed);
    const float gateOffset = gateLevel.load (relaxed);
    const float gateDepth = gating.load (relaxed);
    const float stage2Offset = stage2OffsetDb.load (relaxed);
    const float stage3Offset = stage3OffsetDb.load (relaxed);
    const float lookAhead = lookAheadSamples.load (relaxed);

    const float s = 1.0f - 1.0f / ratio;
    const float h = kneeHalfWidthDb;
    const float k = (0.5f * s) / kneeWidthDb;
    const float q = s > 0.1f ? 1.0f / s : 10.0f;
    reductionLimitDb = std::max (amount * s, 0.0f);

    // Detector levels of the whole block first (this loop vectorises), then the
    // followers, which depend on the sample before, one sample at a time.
    {
        float* __restrict detector = detectorBuffer.getWritePointer (0);
        const float* __restrict input = inputCopyBuffer.getReadPointer (0);

        for (int i = 0; i < n; ++i)
            detector[i] = levelOf (input[i]);
    }

    // Soft-knee stage of the gain computer: quadratic inside the knee, slope s above it.
    // Every candidate is computed and one is selected, so that the loop below
    // has no data-dependent branches to mispredict.
    const auto stage = [s, h, k] (float v) noexcept
    {
        const float w = v + h;
        const float knee = k * w * w;
        const float above = s * v;
        return v < -h ? 0.0f : (v <= h ? knee : above);
    };

    const float* detector = detectorBuffer.getReadPointer (0);
    float* attenuation = attenuationBuffer.getWritePointer (0);
    const float limitDb = reductionLimitDb;
    const float bleed = reductionBleed;
    float gateReduction = gateReductionDb.load (relaxed);

    // The peak hold depends on the detector alone: it runs over the block
    // first, and the side chain's look-ahead (the peak of lookAheadSamples ago)
    // over its result, ahead of the followers.
    float* peaks = sideChainBuffer.getWritePointer (0);
    float* delayedPeaks = sideChainBuffer.getWritePointer (1);

    {
        const float decay = peakDecayDb;
        float peak = peakDb;

        for (int i = 0; i < n; ++i)
        {
            peak = std::max (std::max (peak - decay, detector[i]), -200.0f);
            peaks[i] = peak;
        }

        peakDb = peak;
    }

    if (n > 0)
    {
        sideChainDelay.setDelay (lookAhead);
        sideChainLine.setDelay (lookAhead);
        std::copy (peaks, peaks + n, delayedPeaks);
        sideChainLine.process (delayedPeaks, n);
    }

    for (int i = 0; i < n; ++i)
    {
        const float d = detector[i];
        const float peak = peaks[i];

        // Level follower: rises at once, falls slowly (faster from high levels).
        // The follower, threshold and reduction stay shared per sample: the
        // settings' rescales may move them while the block runs.
        float level = levelDb.load (relaxed);
        const float r = peak - amount;

        const float fastFall = level - 5.0f * levelFallDb;
        const float slowFall = level - levelFallDb;
        const float fallen = level > fastFallAboveDb ? fastFall : (level < levelFloorDb ? levelFloorDb : slowFall);
        level = r >= level ? r : fallen;

        levelDb.store (level, relaxed);

        float threshold = thresholdDb.load (relaxed);
        threshold += (level - threshold) * thresholdCoefficient;

        // Gate: judged on the current sample, not the delayed side chain.
        const float closing = gateReduction + (gateDepth - gateReduction) * attack;
        const float opening = gateReduction - gateReduction * gateCoefficient;
        gateReduction = threshold + amount - gateOffset > d ? closing : opening;

        const float p = delayedPeaks[i];

        const float u = p - threshold;
        const float y1 = stage (u);
        const float y2 = stage (u - stage2Offset - 0.3f * y1);
        const float y3 = stage (u - stage3Offset - 0.3f * (y1 + y2));
        const float target = y1 + y2 + y3;

        float reduction = gainReductionDb.load (relaxed);
        reduction += (target - reduction) * (target > reduction ? attack : release);

        // Reduction beyond the limit bleeds away into a higher threshold.
        const bool overLimit = reduction > limitDb;
        const float b = (reduction - limitDb) * bleed;
        const float bled = std::max (reduction - b, 0.0f);
        const float raised = threshold + b * q;
        reduction = overLimit ? bled : reduction;
        threshold = overLimit ? raised : threshold;

        thresholdDb.store (threshold, relaxed);
        gainReductionDb.store (reduction, relaxed);

        attenuation[i] = -(reduction + gateReduction);
    }

    gateReductionDb.store (gateReduction, relaxed);

    {
        float* __restrict compressed = compressedBuffer.getWritePointer (0);
        const float* __restrict gainDb = attenuationBuffer.getReadPointer (0);

        for (int i = 0; i < n; ++i)
            compressed[i] *= gainOf (gainDb[i]);
    }

    compressionMakeup.applyGainRamp (compressedBuffer);
    compressionMakeup.measureOutput (compressedBuffer);
    compressionMakeup.updateGain (n, false);

    float* out = band.getWritePointer (0);

    {
        const float mix = compressionMix.load (relaxed);
        const float* __restrict wet = compressedBuffer.getReadPointer (0);
        float* __restrict o = out;

        for (int i = 0; i < n; ++i)
            o[i] = (1.0f - mix) * o[i] + mix * wet[i];
    }

    // Saturation path.
    copyBand (saturationBuffer, band, n);
    saturationMakeup.measureInput (saturationBuffer);

    juce::dsp::AudioBlock<float> saturationBlock (saturationBuffer);
    float* y = saturationBuffer.getWritePointer (0);
    int numOversampled = n;

    if (oversamplingFactor > 1)
    {
        y = halfBandOversampler.processSamplesUp (saturationBuffer.getReadPointer (0), n);
        numOversampled = 2 * n;
    }

    {
        float* driveLevel = driveLevelBuffer.getWritePointer (0);

        // The followers, sample by sample, leaving the drive level of each
        // sample in the work buffer ...
        const float envelopeCoefficient = satEnvelopeCoefficient;
        const float levelCoefficient = satLevelCoefficient;
        const float holdFall = satHoldFallDb;

        // The hold only decays while the path's make-up and trim stay below 1 dB.
        const bool holdMayFall = saturationMakeup.gainDb[0] + saturationTrimDb < 1.0f;

        float envelope = satEnvelopeDb;
        float hold = satHoldDb;
        float satLevel = satLevelDb;

        // A sample's level only counts when it reaches the envelope, which only
        // rises; once it has risen to the programme's loudest level almost no
        // sample does. So the level (a logarithm) is only taken of samples whose
        // magnitude comes within 0.01 dB of the envelope (far more than the few
        // ulps by which the level and this bound can be off): below that the
        // comparison fails whatever the rounding.
        const auto candidateMagnitude = [] (float envelopeDb) noexcept
        {
            return envelopeDb > -400.0f ? gainOf (envelopeDb - 0.01f) : 0.0f;
        };

        float candidate = candidateMagnitude (envelope);

        for (int j = 0; j < numOversampled; ++j)
        {
            const float z = y[j];

            // The envelope only rises: the drive follows the loudest level seen.
            if (std::abs (z) >= candidate)
            {
                const float L = levelOf (z);

                if (L >= envelope)
                {
                    envelope = (1.0f - envelopeCoefficient) * envelope + envelopeCoefficient * L;
                    candidate = candidateMagnitude (envelope);
                }
            }

            if (envelope >= hold)
            {
                satLevel += envelope - hold;
                hold = std::max (envelope, -60.0f);
            }
            else
            {
                if (holdMayFall)
                    hold -= holdFall;

                hold = std::max (hold, -60.0f);
            }

            if (hold > satLevel)
                satLevel += (hold - satLevel) * levelCoefficient;
            else
                satLevel = hold;

            driveLevel[j] = satLevel;
        }

        satEnvelopeDb = envelope;
        satHoldDb = hold;
        satLevelDb = satLevel;

        // ... and the shaper over the block (vectorised).
        const float drive = saturationDriveDb;
        const float shape = saturationShapeDb;
        const float evenWeight = gainOf (saturationDriveDb + saturationEvenDb - 10.0f);
        const float* __restrict levels = driveLevel;
        float* __restrict z = y;

        for (int j = 0; j < numOversampled; ++j)
        {
            const float g1 = gainOf (drive - levels[j]);
            const float g2 = gainOf (shape - levels[j]);
            const float v = g2 * (juce::dsp::FastMathApproximations::tanh (g1 * z[j]) / std::max (g1, 0.000001f)
                                  + evenWeight * z[j] * z[j]);
            z[j] = juce::dsp::FastMathApproximations::sin (v) / std::max (g2, 0.000001f);
        }
    }

    if (oversamplingFactor > 1)
        halfBandOversampler.processSamplesDown (saturationBuffer.getWritePointer (0), n);

    float* saturated = saturationBuffer.getWritePointer (0);

    if (n > 0)
    {
        const float t0 = gainOf (previousSaturationTrimDb);
        const float t1 = gainOf (saturationTrimDb);
        const float step = (t1 - t0) / static_cast<float> (n);

        for (int i = 0; i < n; ++i)
            saturated[i] *= t0 + static_cast<float> (i) * step;
    }

    previousSaturationTrimDb = saturationTrimDb;

    {
        juce::dsp::ProcessContextReplacing<float> context (saturationBlock);

        // A low-pass that is switched off also stops the high-pass.
        if (saturationLowPassHz > 1.0f)
            saturationHighPass.process (context);

        saturationLowPass.process (context);
    }

    saturationMakeup.applyGainRamp (saturationBuffer);
    saturationMakeup.measureOutput (saturationBuffer);
    saturationMakeup.updateGain (n, false);

    // The dry band waits for the oversampler's latency, whatever the mix.
    if (oversamplingLatency > 0.001f)
    {
        const float latency = juce::jlimit (0.0f, 512.0f, oversamplingLatency);
        dryDelay.setDelay (latency);
        dryLine.setDelay (latency);
        dryLine.process (out, n);
    }

    {
        const float mix = saturationMix.load (relaxed);
        const float* __restrict wet = saturated;
        float* __restrict o = out;

        for (int i = 0; i < n; ++i)
            o[i] = (1.0f - mix) * o[i] + mix * wet[i];
    }

    outputMatch.applyGainRamp (band);
    outputMatch.measureOutput (band);
    outputMatch.updateGain (n, false);
}
