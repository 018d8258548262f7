#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/BandProcessor.h"
#include "dsp/LevelMatcher.h"

#include <atomic>

// The plug-in's audio processor: 25 parameters, a four-band linear-phase split
// of mid and side, eight band processors, output level matching, bypass and the
// meter history the editor draws.
//
// Values shared between the audio thread, the thread that changes parameters and
// the editor are relaxed atomics; the audio thread takes no lock for them.
class VorentaAudioProcessor : public juce::AudioProcessor,
                              public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numBands = 4;
    static constexpr int numMeterColumns = 800;

    VorentaAudioProcessor();
    ~VorentaAudioProcessor() override = default;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override { return "Vorenta"; }
    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void applyAllParameters();
    void updateCrossover (float xo1, float xo2, float xo3);
    void updateLatency();

    //==========================================================================
    std::atomic<int> numChannels { 2 };
    BandProcessor bandProcessors[2 * numBands];
    std::atomic<int> midSideClickRequest { 0 };
    std::atomic<int> channelOn[2] { { 1 }, { 0 } };
    std::atomic<float> meterMax[2][numBands][numMeterColumns];
    std::atomic<float> meterMin[2][numBands][numMeterColumns];
    std::atomic<int> meterColumn { 0 };
    int meterColumnFill = 0;
    int samplesPerMeterColumn = 1;
    std::atomic<int> solo[numBands] { { 0 }, { 0 }, { 0 }, { 0 } };
    std::atomic<int> anySolo { 0 };
    LevelMatcher levelMatcher;
    std::atomic<int> processingEnabled { 1 };
    int processingEnabledThisBlock = 1;
    int soloThisBlock[numBands] {};
    // Starts at the parameters' defaults so an editor opened before the first
    // preparation has something sensible to show.
    std::atomic<float> crossoverFrequency[3] { { 105.0f }, { 664.0f }, { 3800.0f } };
    int meterRefreshRate = 60;
    double sampleRate = 44100.0;
    juce::AudioProcessorValueTreeState parameterState;
    int initialParametersApplied = 0;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> bandBuffer[2][numBands];
    // Per crossover (in the order XO2, XO3, XO1) and channel.
    juce::AudioBuffer<float> lowPassKernel[3][2];
    juce::AudioBuffer<float> highPassKernel[3][2];
    juce::AudioBuffer<float> bandKernel[2][numBands];
    juce::dsp::Convolution bandFilter[2][numBands];
    std::atomic<float> secondsSinceCrossoverChange { 0.0f };
    std::atomic<float> heldCrossoverFrequency[3] { { 105.0f }, { 664.0f }, { 3800.0f } };
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> channelDelay[2];
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> dryDelay;
    float midKernelDelay = 0.0f;
    float highKernelDelay = 0.0f;
    float lowKernelDelay = 0.0f;
    float latencyExact = 0.0f;
    float latencyRounded = 0.0f;
    std::atomic<int> latencyUpdatePending { 0 };
    std::atomic<int> crossoverUpdateDue { 0 };
    std::atomic<int> crossoverChangePending { 0 };
    int formatChanged = 1;
    int maximumBlockSize = 4096;
    std::atomic<int> isPrepared { 0 };
    // Set when a bypass change asks for the latency to be reported again; the
    // next block does it, so the delay lines and the host's latency are only
    // ever changed on the thread that processes audio.
    std::atomic<int> latencyReportRequested { 0 };
    // Counts crossover changes, so that one arriving while a block recomputes
    // the crossovers is not lost.
    std::atomic<int> crossoverChangeCount { 0 };

private:
    static constexpr int initialMaximumDelay = 8192;

    void installBandKernels();
    int bandKernelLength (int channel, int band) const;
    void openMeterColumn (int channels);
    void writeMeterHistory (int channels, const int* channelsOn, int n);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorentaAudioProcessor)
};
