#pragma once

#include "FastDelayLine.h"
#include "HalfBandOversampler.h"
#include "LevelMatcher.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

// One band of one channel: a compressor with a look-ahead side chain and a
// gate, a parallel compression mix, a soft saturation that runs at twice the
// sample rate below 160 kHz with its own band-limiting filters and mix, and
// three automatic level matchers.
//
// All members are public: the processor writes some set-up fields directly and
// the editor reads gainReductionDb, gateReductionDb and compressionMakeup.gainDb[0].
//
// Threads: setCompression, setCompressionMix, setSaturationMix, setGating,
// setAttackTime and setReleaseTime may run on a parameter thread while process()
// runs on the audio thread. Every field they write, and the values the editor
// reads, is a std::atomic used with relaxed loads and stores (each value arrives
// whole; no lock on either side). Read them with load (std::memory_order_relaxed).
// Everything else belongs to the thread that prepares and processes.
class BandProcessor
{
public:
    BandProcessor();

    BandProcessor (const BandProcessor&) = delete;
    BandProcessor& operator= (const BandProcessor&) = delete;

    void prepare (int samplesPerBlock, double sampleRate);
    void updateOversampling();

    void setSaturationLowPass (float hz);
    void setSaturationHighPass (float hz);
    void setAttackTime (float ms);
    void setReleaseTime (float ms);
    void setCompression (float percent);
    void setCompressionMix (float percent);
    void setSaturationMix (float percent);
    void setGating (float gatingDb, float gateBaseDb);
    void setRatio (float newRatio);
    void setSaturationCharacter (float driveDb, float shapeDb, float evenDb, float trimDb);
    void setLookAheadScale();

    // Runs numSamples samples of channel 0 of band through the whole chain, in place.
    void process (juce::AudioBuffer<float>& band, int numSamples);

    std::atomic<float> levelDb { -75.0f };
    std::atomic<float> thresholdDb { -75.0f };
    float satHoldDb = -25.0f;
    float satLevelDb = -25.0f;
    std::atomic<float> gainReductionDb { 0.0f };
    float saturationHighPassHz = 22.0f;
    float saturationLowPassHz = 13000.0f;
    float saturationTrimDb = 0.0f;
    float previousSaturationTrimDb = 0.0f;
    float peakDb = -200.0f;
    float satEnvelopeDb = -200.0f;
    std::atomic<float> compression { 7.5f };
    std::atomic<float> compressionMix { 0.5f };
    float saturationDriveDb = -35.0f;
    std::atomic<float> saturationMix { 0.0f };
    float saturationShapeDb = 0.0f;
    float saturationEvenDb = 0.0f;
    int lookAheadEnabled = 1;
    juce::dsp::Oversampling<float> oversampling { 1 };
    float lookAheadFraction = 0.0f;
    int oversamplingFactor = 1;
    int oversamplingStages = 0;
    float oversamplingLatency = 0.0f;
    std::atomic<float> lookAheadMs { 0.0f };
    std::atomic<float> gateLevel { 0.0f };
    std::atomic<float> gateReductionDb { 0.0f };
    std::atomic<float> gating { 0.0f };
    float gateCoefficient = 1.0f;
    float fastFallAboveDb = 5.0f;
    float levelFloorDb = -75.0f;
    LevelMatcher compressionMakeup;
    LevelMatcher saturationMakeup;
    LevelMatcher outputMatch;
    juce::dsp::IIR::Filter<float> saturationHighPass;
    juce::dsp::IIR::Filter<float> saturationLowPass;
    juce::AudioBuffer<float> detectorBuffer;
    int oversamplingConfigured = 0;
    // Also read by the parameter-thread setters while a preparation on the
    // audio thread (a block longer than any before) may write it.
    std::atomic<double> sampleRate { 44100.0 };
    int samplesPerBlock = 0;
    juce::AudioBuffer<float> inputCopyBuffer;
    juce::AudioBuffer<float> saturationBuffer;
    juce::AudioBuffer<float> compressedBuffer;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Thiran> dryDelay { 512 };
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> sideChainDelay { 44100 };
    float peakDecayDb = 0.01f;
    float levelFallDb = 0.0f;
    float ratio = 4.0f;
    float kneeWidthDb = 4.0f;
    float kneeHalfWidthDb = 2.0f;
    std::atomic<float> lookAheadSamples { 0.0f };
    std::atomic<float> attackCoefficient { 1.0f };
    std::atomic<float> attackMs { 55.0f };
    std::atomic<float> releaseCoefficient { 1.0f };
    float satEnvelopeCoefficient = 0.1f;
    float satLevelCoefficient = 0.1f;
    float thresholdCoefficient = 0.1f;
    std::atomic<float> stage2OffsetDb { 0.0f };
    std::atomic<float> stage3OffsetDb { 0.0f };
    float satHoldFallDb = 0.0f;
    float reductionLimitDb = 0.0f;
    float reductionBleed = 0.0f;

    // The oversampled saturation path runs through this filter pair, the same
    // filters as the stage configured in `oversampling` (which sets the factor
    // and reports the latency), computed a block at a time.
    HalfBandOversampler halfBandOversampler;

    // The side chain's look-ahead and the dry band's alignment run through these,
    // which compute what sideChainDelay and dryDelay (kept for their settings)
    // would, inline.
    FastDelayLine<juce::dsp::DelayLineInterpolationTypes::Linear> sideChainLine { 44100 };
    FastDelayLine<juce::dsp::DelayLineInterpolationTypes::Thiran> dryLine { 512 };

    // Per-sample work of one block: the compressor's attenuation in dB, its
    // peaks, and the saturation path's drive levels (2 x the block).
    juce::AudioBuffer<float> attenuationBuffer;
    juce::AudioBuffer<float> sideChainBuffer; // channel 0 the peaks, 1 the look-ahead's delayed peaks
    juce::AudioBuffer<float> driveLevelBuffer;
};
