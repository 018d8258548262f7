#include "ProcessorTestSupport.h"

#include "ThreadCount.h"

using namespace processor_test;

// A host creates, prepares, runs and deletes instances over and over. Each one
// must leave nothing behind: no thread (every band filter runs a loader thread)
// and, under LeakSanitizer, no memory.
TEST (ReliabilityLifeCycle, HundredInstancesCreatedRunAndDeleted)
{
    // The framework starts a few threads of its own on first use and keeps them.
    {
        VorentaAudioProcessor warmUp;
        warmUp.prepareToPlay (44100.0, 512);
    }
    const int threadsBefore = threadCount();
    int firstLatency[2] = { 0, 0 };

    for (int cycle = 0; cycle < 100; ++cycle)
    {
        SCOPED_TRACE (cycle);
        const int channels = cycle % 3 == 2 ? 1 : 2;
        const double rate = cycle % 2 == 0 ? 44100.0 : 48000.0;

        auto processor = std::make_unique<VorentaAudioProcessor>();
        useChannels (*processor, channels);
        processor->prepareToPlay (rate, 512);

        // The processed blocks include a crossover change, which hands the band
        // filters new kernels on their loader threads just before deletion.
        auto input = noise (channels, 4 * 512, (unsigned) cycle);
        auto output = render (*processor, input, { 512, 100, 412 });
        setParameter (*processor, "XO2", 700.0f + (float) cycle);
        output = render (*processor, input, { 512 });
        EXPECT_EQ (countNonFinite (output), 0);

        auto& latency = firstLatency[cycle % 2];
        if (latency == 0)
            latency = processor->getLatencySamples();
        EXPECT_EQ (processor->getLatencySamples(), latency);
    }

    // A stopped thread may take a moment to leave the process's list.
    for (int waited = 0; waited < 1000 && threadCount() > threadsBefore; waited += 10)
        juce::Thread::sleep (10);
    EXPECT_EQ (threadCount(), threadsBefore);
}
