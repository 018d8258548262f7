// vorenta-render: renders a WAV file (or a generated test signal) through a
// built plug-in bundle, the way a host does, writes the result and prints the
// latency the plug-in reported and the loudness of the input and the output.

#include "RenderHost.h"

#include <iostream>

namespace
{
void printUsage()
{
    std::cout << "usage: vorenta-render --plugin BUNDLE (--in FILE.wav | --generate SECONDS) --out FILE.wav\n"
                 "                      [--rate HZ] [--block N] [--set ID=VALUE]...\n"
                 "  BUNDLE   a .vst3 bundle folder or an LV2 bundle folder\n"
                 "  --set    a parameter by ID, in its own units (e.g. --set XO1=120 --set bypass=1)\n"
                 "Prints the latency the plug-in reports to the host after the render and the\n"
                 "loudness of the whole input and output, measured with the plug-in's loudness meter.\n";
}
} // namespace

int main (int argc, char* argv[])
{
    // Initialises JUCE, including the message manager whose loop is run below to receive the
    // plug-in's latency messages.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::File bundle, inFile, outFile;
    double seconds = 0.0, sampleRate = 44100.0;
    int blockSize = 512;
    juce::StringArray settings;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // Takes the following argument and moves i past it; a flag given last reads as an empty
        // string, which then fails the checks below or parses as 0.
        auto next = [&]() -> juce::String { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };
        // Paths are resolved against the current working directory; an absolute path stays as
        // given.
        if (arg == "--plugin")        bundle = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--in")       inFile = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--out")      outFile = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--generate") seconds = next().getDoubleValue();
        else if (arg == "--rate")     sampleRate = next().getDoubleValue();
        else if (arg == "--block")    blockSize = next().getIntValue();
        else if (arg == "--set")      settings.add (next());
        else { printUsage(); return arg == "--help" ? 0 : 2; }
    }

    // Input comes from a WAV file when --in is given, otherwise from a generated signal of
    // positive length; the rate is not checked.
    if (! bundle.exists() || outFile == juce::File() || (inFile == juce::File() && seconds <= 0.0) || blockSize <= 0)
    {
        printUsage();
        return 2;
    }

    juce::String error;
    juce::AudioBuffer<float> audio;
    if (inFile != juce::File())
    {
        // readWav overwrites sampleRate with the file's own rate, so --rate only applies to
        // generated signals.
        if (! vorenta_host::readWav (inFile, audio, sampleRate, error))
        {
            std::cerr << error << "\n";
            return 1;
        }
    }
    else
    {
        audio = vorenta_host::makeProgrammeSignal (sampleRate, seconds);
    }

    auto plugin = vorenta_host::loadPlugin (bundle, sampleRate, blockSize, error);
    if (plugin == nullptr)
    {
        std::cerr << "cannot load plug-in: " << error << "\n";
        return 1;
    }

    const int channels = audio.getNumChannels();
    // Any channel count but 1 is asked for as stereo; more than 2 is rejected below before
    // setBusesLayout is called, since || stops at the first true test.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (channels > 2 || ! plugin->setBusesLayout (layout))
    {
        std::cerr << "the plug-in does not accept " << channels << " channel(s)\n";
        return 1;
    }

    // Each setting is split at its first '=': "XO1=120" gives ID "XO1" and text "120"; without '='
    // the whole text is the ID and the value is empty. Settings apply in command-line order,
    // before prepareToPlay.
    for (const auto& s : settings)
    {
        const auto id = s.upToFirstOccurrenceOf ("=", false, false);
        const auto value = s.fromFirstOccurrenceOf ("=", false, false);
        if (! vorenta_host::setParameterFromText (*plugin, id, value))
        {
            std::cerr << "unknown parameter " << id << "\n";
            return 1;
        }
    }

    plugin->setNonRealtime (true);
    plugin->prepareToPlay (sampleRate, blockSize);
    // The render goes into a copy so that the untouched input can still be measured afterwards.
    juce::AudioBuffer<float> processed (audio);
    vorenta_host::renderInPlace (*plugin, processed, blockSize);
    // A VST3 bundle runs its own copy of JUCE with its own message thread: its
    // latency reports reach this host as messages.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    // Read after the messages are dispatched and before releaseResources.
    const int latency = plugin->getLatencySamples();
    plugin->releaseResources();

    if (! vorenta_host::writeWav (outFile, processed, sampleRate, error))
    {
        std::cerr << error << "\n";
        return 1;
    }

    // Duration with two decimals: 88200 samples at 44100 Hz print as 2.00 s.
    std::cout << "Rendered " << juce::String (audio.getNumSamples() / sampleRate, 2) << " s of "
              << channels << "-channel audio at " << sampleRate << " Hz through "
              << plugin->getName() << " (" << bundle.getFileName() << ") in blocks of " << blockSize
              << " into " << outFile.getFullPathName() << "\n";
    // Both readings use the same rate, the file's own when reading a WAV.
    std::cout << "latency " << latency << " samples; input loudness "
              << juce::String (vorenta_host::measureLoudness (audio, sampleRate), 1) << " dB, output loudness "
              << juce::String (vorenta_host::measureLoudness (processed, sampleRate), 1) << " dB\n";
    return 0;
}
