#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Two-times oversampling of one channel with half-band equiripple FIR filters:
// the same filters, arithmetic and latency as one stage of
// juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, so its output is
// identical sample for sample. JUCE's stage shifts its whole filter state for
// every sample; this one keeps the inputs of the block behind their history
// and runs every tap across the whole block, which vectorises. Each output
// still sums its taps in the same order, so nothing rounds differently.
class HalfBandOversampler
{
public:
    // Designs both filters (allocates): transition width and stop-band level of
    // the up-sampling and the down-sampling filter, as addOversamplingStage takes them.
    void design (float upTransitionWidth, float upStopBandDb, float downTransitionWidth, float downStopBandDb);

    // Sizes the work buffers for blocks of up to maximumBlockSize base-rate
    // samples (allocates) and clears the filter state.
    void prepare (int maximumBlockSize);

    void reset() noexcept;

    // Latency in base-rate samples (fractional), as the JUCE stage reports it.
    float getLatencyInSamples() const noexcept;

    // Up-samples numSamples samples (at most the prepared block length) into
    // the 2 x numSamples samples returned; they stay valid until the next call
    // and may be changed in place before processSamplesDown.
    float* processSamplesUp (const float* input, int numSamples) noexcept;

    // Down-samples the 2 x numSamples samples of the last processSamplesUp
    // into output.
    void processSamplesDown (float* output, int numSamples) noexcept;

private:
    // Every tap pair of one output: sum over even k below N / 2 of
    // (x[i + k / 2] + x[i + half - k / 2]) * h[k], added in ascending k.
    void convolveEvenTaps (const std::vector<float>& h, const float* x, float* out, int numSamples) const noexcept;

    std::vector<float> upCoefficients, downCoefficients;
    int upHalf = 0, downHalf = 0;      // (N - 1) / 2 of each filter: history length
    int downOddDelay = 1;              // delay of the down-sampler's centre-tap branch
    int maximumBlock = 0;

    std::vector<float> upInput;        // upHalf history samples, then the block, each x 2
    std::vector<float> downInput;      // downHalf history samples, then the even oversampled samples
    std::vector<float> downOdd;        // downOddDelay history samples, then the odd oversampled samples
    std::vector<float> oversampled;    // 2 x the block
    std::vector<float> sums;           // one block of partial sums
};
