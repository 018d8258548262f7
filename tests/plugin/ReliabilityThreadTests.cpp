#include "ProcessorTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace processor_test;

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Reads what the editor's timer reads, as it does: relaxed, without locks.
float readLikeTheEditor (VorentaAudioProcessor& processor)
{
    float sink = (float) processor.meterColumn.load (relaxed);
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 4; ++b)
            for (int i = 0; i < VorentaAudioProcessor::numMeterColumns; i += 13)
                sink += processor.meterMax[c][b][i].load (relaxed) - processor.meterMin[c][b][i].load (relaxed);

    for (auto& band : processor.bandProcessors)
        sink += band.compressionMakeup.gainDb[0] - band.gainReductionDb.load (relaxed) - band.gateReductionDb.load (relaxed);
    for (int k = 0; k < 3; ++k)
        sink += processor.crossoverFrequency[k].load (relaxed);
    for (int b = 0; b < 4; ++b)
        sink += (float) processor.solo[b].load (relaxed);

    sink += (float) (processor.channelOn[0].load (relaxed) + processor.channelOn[1].load (relaxed)
                     + processor.anySolo.load (relaxed) + processor.processingEnabled.load (relaxed)
                     + processor.midSideClickRequest.load (relaxed));
    sink += processor.levelMatcher.inputLoudness.load (relaxed) + processor.levelMatcher.outputLoudness.load (relaxed);

    // The controls' attachments read the parameters.
    for (auto* parameter : processor.getParameters())
        sink += parameter->getValue();
    return sink;
}
} // namespace

// One thread processes audio in blocks of changing size, another automates
// all 25 parameters the way a host does (crossovers in bursts and alone, bypass,
// solos, Mid and Side on and off), a third reads what the editor reads. Run
// under ThreadSanitizer it must report no race; in any build the output stays
// finite and, once the automation stops, the processor settles on the last
// values: every crossover change arrives, and the latency follows them.
TEST (ReliabilityThreads, AudioWhileEveryParameterIsAutomatedAndTheEditorReads)
{
    for (const int channels : { 2, 1 })
    {
        SCOPED_TRACE (juce::String (channels) + " channel(s)");
        const double rate = 48000.0;
        VorentaAudioProcessor processor;
        useChannels (processor, channels);
        processor.prepareToPlay (rate, 256);

        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 }, badSamples { 0 };

        std::thread audio ([&]
        {
            std::mt19937 random (7);
            // The 512 block is longer than the prepared size: the processor
            // prepares itself again on this thread while the automation runs.
            const int sizes[] = { 256, 0, 1, 17, 128, 256, 200, 512 };
            juce::MidiBuffer midi;

            for (int k = 0; running.load(); ++k)
            {
                const int n = sizes[k % 8];
                auto buffer = noise (channels, n, random());
                processor.processBlock (buffer, midi);
                badSamples += countNonFinite (buffer);
                ++blocks;
            }
        });

        std::thread automation ([&]
        {
            std::mt19937 random (8);
            std::uniform_real_distribution<float> normalised (0.0f, 1.0f);
            auto& parameters = processor.getParameters();

            auto change = [] (juce::AudioProcessorParameter& parameter, float value)
            {
                parameter.beginChangeGesture();
                parameter.setValueNotifyingHost (value);
                parameter.endChangeGesture();
            };

            for (int round = 0; running.load(); ++round)
            {
                for (auto* parameter : parameters)
                    change (*parameter, parameter->isBoolean() ? (float) (random() % 2) : normalised (random));

                // All three crossovers at once, as a preset would, then one alone later.
                for (auto* id : { "XO1", "XO2", "XO3" })
                    change (*processor.parameterState.getParameter (id), normalised (random));
                std::this_thread::sleep_for (std::chrono::microseconds (300));
                change (*processor.parameterState.getParameter (round % 2 == 0 ? "XO2" : "XO1"), normalised (random));

                // Both channels off, which asks the editor to switch one on again.
                change (*processor.parameterState.getParameter ("midon"), 0.0f);
                change (*processor.parameterState.getParameter ("sideon"), 0.0f);
                std::this_thread::sleep_for (std::chrono::microseconds (300));
            }

            // Leave it processing, with a known set of crossovers.
            for (auto* id : { "bypass", "soloA", "soloB", "soloC", "soloD" })
                change (*processor.parameterState.getParameter (id), 0.0f);
            for (auto* id : { "midon", "sideon" })
                change (*processor.parameterState.getParameter (id), 1.0f);
            setParameter (processor, "XO1", 77.0f);
            setParameter (processor, "XO2", 901.0f);
            setParameter (processor, "XO3", 5100.0f);
        });

        std::thread editor ([&]
        {
            float sink = 0.0f;
            while (running.load())
            {
                sink += readLikeTheEditor (processor);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
            EXPECT_FALSE (std::isnan (sink));
        });

        std::this_thread::sleep_for (std::chrono::milliseconds (1200));
        running = false;
        // The automation's last changes may cross the audio thread's last block.
        automation.join();
        editor.join();
        audio.join();

        EXPECT_GT (blocks.load(), 20);
        EXPECT_EQ (badSamples.load(), 0);

        // 2.1 s of audio: every held change is applied and its latency reported.
        const auto tail = render (processor, noise (channels, (int) (2.1 * rate), 9), { 256 });
        EXPECT_EQ (countNonFinite (tail), 0);
        EXPECT_EQ (processor.crossoverFrequency[0].load(), 77.0f);
        EXPECT_EQ (processor.crossoverFrequency[1].load(), 901.0f);
        EXPECT_EQ (processor.crossoverFrequency[2].load(), 5100.0f);
        EXPECT_EQ (processor.getLatencySamples(), expectedLatency (rate, 77.0f, 901.0f));
        EXPECT_EQ (processor.processingEnabled.load(), 1);
        EXPECT_EQ (processor.anySolo.load(), 0);
        EXPECT_EQ (processor.channelOn[0].load(), 1);
        if (channels == 2)
            EXPECT_EQ (processor.channelOn[1].load(), 1);
    }
}
