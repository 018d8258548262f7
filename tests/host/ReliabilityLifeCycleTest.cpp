// A host loading, running and unloading the VST3 over and over: every instance
// works like the first, and none leaves a thread behind.

#include "HostTestSupport.h"
#include "ThreadCount.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (Vst3LifeCycle, HundredInstancesLoadedRunAndDeleted)
{
    // The bundle's module, its message thread and the framework's own helper
    // threads stay once the first instance has been made.
    host_test::loadVst3().reset();
    host_test::deliverMessages();
    const int threadsBefore = threadCount();

    for (int cycle = 0; cycle < 100; ++cycle)
    {
        SCOPED_TRACE (cycle);
        const int channels = cycle % 3 == 2 ? 1 : 2;
        const double rate = cycle % 2 == 0 ? 44100.0 : 96000.0;

        auto plugin = host_test::loadVst3 (rate, 512, channels);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getLatencySamples(), host_test::expectedLatency (rate, 105.0f, 664.0f));

        auto audio = host_test::makeNoise (channels, 4 * 512, 0.25f, cycle);
        host_test::render (*plugin, audio);
        int nonFinite = 0;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                nonFinite += std::isfinite (audio.getSample (c, i)) ? 0 : 1;
        EXPECT_EQ (nonFinite, 0);

        plugin.reset();
        host_test::deliverMessages (1);
    }

    for (int waited = 0; waited < 1000 && threadCount() > threadsBefore; waited += 10)
        host_test::deliverMessages (10);
    EXPECT_EQ (threadCount(), threadsBefore);
}
} // namespace
