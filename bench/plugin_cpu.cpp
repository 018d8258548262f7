// plugin_cpu: CPU cost of the built VST3, loaded through JUCE's VST3 hosting the
// way a host loads it, on 60 s of programme-like stereo material.
//
// For each case (sample rate, block length, crossovers) it loads a fresh
// instance, lets the band filters take over their kernels, then renders the
// material several times and keeps the smallest thread CPU time of a pass: the
// processing alone, on the calling thread (the filters' loader threads only
// run when a kernel changes). It prints CPU seconds per second of audio.
//
//   plugin_cpu [--passes N] [--seconds S] [--rate HZ --block N [--lowest-crossovers]]
//
// With --rate and --block only that one case runs (useful under a profiler).

#include "tools/render/RenderHost.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <vector>

namespace
{
    struct Case
    {
        double sampleRate;
        int blockSize;
        bool lowestCrossovers;
    };

    struct Reference
    {
        const char* name;
        double cpuPerAudioSecond;
    };

    // Stereo, 48 kHz, blocks of 512. Measured elsewhere on this kind of machine;
    // those plug-ins are not installed or run here.
    const Reference references[] = {
        { "LSP Multiband Compressor \"Modern\", 4 bands", 0.032 },
        { "Calf Multiband Compressor, LR8", 0.018 },
        { "ZaMultiCompX2", 0.010 },
    };

    constexpr double targetShareOfLsp = 0.5;
    constexpr double targetShareOfCalf = 1.0;

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
    }

    void renderSilence (juce::AudioProcessor& plugin, double seconds, double sampleRate, int blockSize)
    {
        juce::AudioBuffer<float> silence (2, juce::jmax (1, (int) (seconds * sampleRate)));
        silence.clear();
        vorenta_host::renderInPlace (plugin, silence, blockSize);
    }

    void pause (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Smallest CPU time of one pass over material, in seconds; negative when
    // the plug-in cannot be loaded.
    double measure (const juce::File& bundle, const Case& c, const juce::AudioBuffer<float>& material, int passes)
    {
        juce::String error;
        auto plugin = vorenta_host::loadPlugin (bundle, c.sampleRate, c.blockSize, error);

        if (plugin == nullptr)
        {
            std::fprintf (stderr, "cannot load %s: %s\n", bundle.getFullPathName().toRawUTF8(), error.toRawUTF8());
            return -1.0;
        }

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());

        if (! plugin->setBusesLayout (layout))
        {
            std::fprintf (stderr, "the plug-in refuses a stereo layout\n");
            return -1.0;
        }

        plugin->setNonRealtime (false);
        plugin->prepareToPlay (c.sampleRate, c.blockSize);

        if (c.lowestCrossovers)
        {
            vorenta_host::setParameterFromText (*plugin, "XO1", "50");
            vorenta_host::setParameterFromText (*plugin, "XO2", "450");
            vorenta_host::setParameterFromText (*plugin, "XO3", "2800");
        }

        // The first blocks apply the parameters and hand the band filters new
        // kernels (a crossover change waits 50 ms of audio first); the filters'
        // loader threads take them over a moment later.
        for (int round = 0; round < 3; ++round)
        {
            renderSilence (*plugin, 0.2, c.sampleRate, c.blockSize);
            pause (150);
        }

        juce::AudioBuffer<float> work;
        double best = std::numeric_limits<double>::max();

        for (int pass = 0; pass < passes; ++pass)
        {
            work.makeCopyOf (material);
            const double start = threadCpuSeconds();
            vorenta_host::renderInPlace (*plugin, work, c.blockSize);
            best = std::min (best, threadCpuSeconds() - start);
            pause (10);
        }

        plugin->releaseResources();
        return best;
    }

    void printUsage()
    {
        std::printf ("usage: plugin_cpu [--passes N] [--seconds S] [--rate HZ --block N [--lowest-crossovers]]\n");
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    int passes = 5;
    double seconds = 60.0;
    double onlyRate = 0.0;
    int onlyBlock = 0;
    bool onlyLowest = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (arg == "--passes")                  passes = next().getIntValue();
        else if (arg == "--seconds")            seconds = next().getDoubleValue();
        else if (arg == "--rate")               onlyRate = next().getDoubleValue();
        else if (arg == "--block")              onlyBlock = next().getIntValue();
        else if (arg == "--lowest-crossovers")  onlyLowest = true;
        else { printUsage(); return arg == "--help" ? 0 : 2; }
    }

    if (passes < 1 || seconds <= 0.0 || (onlyRate > 0.0) != (onlyBlock > 0))
    {
        printUsage();
        return 2;
    }

    std::vector<Case> cases;

    if (onlyRate > 0.0)
    {
        cases.push_back ({ onlyRate, onlyBlock, onlyLowest });
    }
    else
    {
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
            for (const int block : { 512, 64 })
                cases.push_back ({ rate, block, false });

        for (const int block : { 512, 64 })
            cases.push_back ({ 192000.0, block, true });
    }

    const juce::File bundle (VORENTA_VST3_PATH);
    std::printf ("Vorenta VST3 %s\n", bundle.getFullPathName().toRawUTF8());
    std::printf ("%.0f s of stereo programme material per pass, smallest thread CPU time of %d passes\n\n",
                 seconds, passes);
    std::printf ("%-9s %-6s %-26s %12s\n", "rate Hz", "block", "crossovers Hz", "CPU s / s");

    double at48k512 = -1.0;
    double worstRealtimeCheck = -1.0;

    for (const auto& c : cases)
    {
        const auto material = vorenta_host::makeProgrammeSignal (c.sampleRate, seconds);
        const double cpu = measure (bundle, c, material, passes);

        if (cpu < 0.0)
            return 1;

        const double perAudioSecond = cpu / seconds;
        std::printf ("%-9.0f %-6d %-26s %12.4f\n", c.sampleRate, c.blockSize,
                     c.lowestCrossovers ? "50 / 450 / 2800 (lowest)" : "105 / 664 / 3800 (default)",
                     perAudioSecond);
        std::fflush (stdout);

        if (c.sampleRate == 48000.0 && c.blockSize == 512 && ! c.lowestCrossovers)
            at48k512 = perAudioSecond;

        if (c.sampleRate == 192000.0 && c.lowestCrossovers)
            worstRealtimeCheck = std::max (worstRealtimeCheck, perAudioSecond);
    }

    if (at48k512 > 0.0)
    {
        std::printf ("\nReference figures measured elsewhere on this kind of machine, not run here\n"
                     "(48 kHz stereo, blocks of 512):\n");

        for (const auto& r : references)
            std::printf ("  %-48s %6.3f CPU s / s   Vorenta / it = %.2f\n",
                         r.name, r.cpuPerAudioSecond, at48k512 / r.cpuPerAudioSecond);

        const double lsp = references[0].cpuPerAudioSecond;
        const double calf = references[1].cpuPerAudioSecond;
        std::printf ("\nTarget at 48 kHz, block 512: at most %.1fx LSP (%.3f): %s; at most %.1fx Calf (%.3f): %s\n",
                     targetShareOfLsp, targetShareOfLsp * lsp, at48k512 <= targetShareOfLsp * lsp ? "met" : "NOT met",
                     targetShareOfCalf, targetShareOfCalf * calf, at48k512 <= targetShareOfCalf * calf ? "met" : "NOT met");
    }

    if (worstRealtimeCheck > 0.0)
        std::printf ("Realtime at 192 kHz with the lowest crossovers (below 1 CPU s / s): %s (%.4f)\n",
                     worstRealtimeCheck < 1.0 ? "yes" : "NO", worstRealtimeCheck);

    return 0;
}
