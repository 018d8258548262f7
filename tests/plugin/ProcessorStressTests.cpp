/*
 * Runs three threads against one prepared processor for 1.5 s. The audio thread processes random
 * noise in blocks of random size, the automation thread sets every parameter to a random
 * normalised value about every 200 µs, and the editor thread reads the meters, flags and band
 * readouts the way an editor would. After the running flag stops them and all three threads are
 * joined, the test requires more than ten blocks and no non-finite output sample.
 */
#include <gtest/gtest.h>

#include "processor/VorentaAudioProcessor.h"

#include <random>
#include <thread>

// Audio, parameter automation and the editor's reads at once. Meant to run
// cleanly under ThreadSanitizer as well as in a plain build.
TEST (ProcessorStress, AudioParametersAndEditorReadsRunTogether)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, badSamples { 0 };

    std::thread audio ([&]
    {
        std::mt19937 random (1);
        std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        while (running.load())
        {
            // n runs from 64 to 512 (64 + 0..448), never past the 512 samples the processor was
            // prepared for.
            const int n = 64 + (int) (random() % 449);
            // avoidReallocating keeps the 512-sample storage, since n never exceeds it; the
            // contents are refilled below.
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, sample (random));

            processor.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    badSamples += std::isfinite (buffer.getSample (c, i)) ? 0 : 1;
            ++blocks;
        }
    });

    std::thread automation ([&]
    {
        std::mt19937 random (2);
        std::uniform_real_distribution<float> normalised (0.0f, 1.0f);
        auto& parameters = processor.getParameters();

        while (running.load())
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (normalised (random));
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::thread editor ([&]
    {
        float sink = 0.0f;
        while (running.load())
        {
            // The column index is read once per pass, with relaxed ordering like every read below,
            // so no ordering between the reads is assumed.
            const int column = processor.meterColumn.load (std::memory_order_relaxed);
            for (int c = 0; c < 2; ++c)
                for (int b = 0; b < 4; ++b)
                {
                    const std::atomic<float>* maxima = &processor.meterMax[c][b][0];
                    const std::atomic<float>* minima = &processor.meterMin[c][b][0];
                    for (int i = 0; i < VorentaAudioProcessor::numMeterColumns; i += 7)
                        sink += maxima[i].load (std::memory_order_relaxed) - minima[i].load (std::memory_order_relaxed);
                }

            for (int b = 0; b < 4; ++b)
                sink += (float) processor.solo[b].load (std::memory_order_relaxed);
            for (auto& band : processor.bandProcessors)
                sink += band.compressionMakeup.gainDb[0] - band.gainReductionDb.load (std::memory_order_relaxed)
                        - band.gateReductionDb.load (std::memory_order_relaxed);
            for (auto& frequency : processor.crossoverFrequency)
                sink += frequency.load (std::memory_order_relaxed);

            sink += (float) (column + processor.channelOn[0].load (std::memory_order_relaxed)
                             + processor.channelOn[1].load (std::memory_order_relaxed)
                             + processor.anySolo.load (std::memory_order_relaxed)
                             + processor.processingEnabled.load (std::memory_order_relaxed)
                             + processor.midSideClickRequest.load (std::memory_order_relaxed));
            sink += processor.levelMatcher.inputLoudness.load (std::memory_order_relaxed)
                    + processor.levelMatcher.outputLoudness.load (std::memory_order_relaxed);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        // Summing every read into sink puts the values to use and lets one check catch a NaN
        // anywhere among them.
        EXPECT_FALSE (std::isnan (sink));
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (1500));
    // Clearing the flag ends each loop at its next check, and the joins wait for all three threads
    // before the counters are read.
    running = false;
    audio.join();
    automation.join();
    editor.join();

    EXPECT_GT (blocks.load(), 10);
    EXPECT_EQ (badSamples.load(), 0);
}
