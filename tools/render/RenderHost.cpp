/*
 * Loads a plug-in bundle through JUCE's format manager, finds and sets its hosted parameters by
 * the plug-in's own IDs, and pushes audio through it block by block. It also builds a fixed test
 * signal, reads and writes 24-bit WAV files, and measures a whole buffer's loudness.
 * measureLoudness feeds the LoudnessMeter in windows of exactly the length its reading covers and
 * sums the readings as power. No state is shared between the functions.
 */
#include "RenderHost.h"

#include "dsp/LoudnessMeter.h"

#include <cmath>

namespace vorenta_host
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    // The extension alone picks the format: anything not ending in .vst3 is treated as an LV2
    // bundle.
    const bool isVst3 = bundle.hasFileExtension ("vst3");
    juce::AudioPluginFormat* format = nullptr;
    for (int i = 0; i < formats.getNumFormats(); ++i)
    {
        auto* f = formats.getFormat (i);
        if ((isVst3 && f->getName() == "VST3") || (! isVst3 && f->getName() == "LV2"))
            format = f;
    }
    if (format == nullptr)
    {
        error = "no plug-in format to load " + bundle.getFullPathName();
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    if (isVst3)
    {
        format->findAllTypesForFile (found, bundle.getFullPathName());
    }
    else
    {
        // JUCE's LV2 hosting finds bundles by search path and identifies them by URI.
        for (const auto& id : format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, true))
            format->findAllTypesForFile (found, id);
    }

    if (found.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    // Only the first description found is used; for LV2 the search covers every bundle in the
    // parent folder, so with several there the search order decides. On failure
    // createPluginInstance returns null and fills error itself.
    auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
    return instance;
}

juce::String vst3ParameterId (const juce::String& id)
{
    // hashCode is a signed int; the cast and mask keep the result non-negative, e.g. a hash of -1
    // becomes 0xffffffff, then 0x7fffffff, written as "2147483647".
    return juce::String (static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu);
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& id)
{
    const auto numericId = vst3ParameterId (id);
    // Only hosted parameters carry an ID, so others are skipped; the first in parameter order that
    // matches in any form wins, e.g. id "XO1" matches "XO1", its numeric VST3 form, or any ID
    // ending in ":XO1".
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
        {
            const auto hostedId = hosted->getParameterID();
            if (hostedId == id || hostedId == numericId || hostedId.endsWith (":" + id))
                return p;
        }
    return nullptr;
}

bool setParameterFromText (juce::AudioProcessor& plugin, const juce::String& id, const juce::String& text)
{
    auto* p = findParameter (plugin, id);
    if (p == nullptr)
        return false;
    // JUCE's LV2 hosting reads a switch's text only as one of its labels, so
    // switches are set from 0/1 (or on/off) here, for every format alike.
    if (p->isBoolean())
    {
        const auto word = text.trim().toLowerCase();
        // Text that is none of the three words is read as a number, so "1" or "0.7" turn the
        // switch on while "off", "no", "false" or "0" parse as 0 and turn it off.
        const bool on = word == "on" || word == "true" || word == "yes" || word.getFloatValue() >= 0.5f;
        p->setValueNotifyingHost (on ? 1.0f : 0.0f);
        return true;
    }
    // Other parameters take the plug-in's own parse of the text into its normalised 0..1 value.
    p->setValueNotifyingHost (p->getValueForText (text));
    return true;
}

void renderInPlace (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    const int total = buffer.getNumSamples();
    for (int start = 0; start < total; start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512, then 488.
        const int n = juce::jmin (blockSize, total - start);
        // This buffer refers to the caller's channel data from start onward instead of copying it,
        // so the plug-in writes straight into buffer; the same empty MIDI buffer goes with every
        // block.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        plugin.processBlock (block, midi);
    }
}

juce::AudioBuffer<float> makeProgrammeSignal (double sampleRate, double seconds, int seed)
{
    const int n = (int) std::lround (sampleRate * seconds);
    juce::AudioBuffer<float> out (2, n);
    juce::Random random (seed);

    // Paul Kellett's economy pink filter per channel.
    float b[2][3] = {};
    const double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / sampleRate;
        // The level follows a 0.23 Hz cosine between 0 dB and -12 dB: 0 dB at t = 0, -12 dB near
        // 2.17 s.
        const float movement = (float) juce::Decibels::decibelsToGain (-6.0 * (1.0 - std::cos (twoPi * 0.23 * t)));
        // Tones sound during the first 0.35 s of every 1.5 s.
        const bool burst = std::fmod (t, 1.5) < 0.35;
        const float tone = burst ? 0.25f * (float) std::sin (twoPi * 220.0 * t) + 0.12f * (float) std::sin (twoPi * 1760.0 * t) : 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            // Both channels draw from one random sequence in turn, so their noise differs while
            // the whole signal stays the same for a given seed.
            const float white = random.nextFloat() * 2.0f - 1.0f;
            b[ch][0] = 0.99765f * b[ch][0] + white * 0.0990460f;
            b[ch][1] = 0.96300f * b[ch][1] + white * 0.2965164f;
            b[ch][2] = 0.57000f * b[ch][2] + white * 1.0526913f;
            const float pink = (b[ch][0] + b[ch][1] + b[ch][2] + white * 0.1848f) * 0.05f;
            // The tone sits slightly left, full level left and 0.8 right; the noise has equal
            // level on both.
            const float pan = ch == 0 ? 1.0f : 0.8f;
            out.setSample (ch, i, 0.5f * movement * pink + pan * tone);
        }
    }
    return out;
}

float measureLoudness (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const int channels = buffer.getNumChannels();
    const int total = buffer.getNumSamples();
    LoudnessMeter meter;
    meter.prepare (channels, 4096, sampleRate);

    // After exactly numSubBlocks - 1 whole sub-blocks, a reading covers just
    // those samples: the sub-block being written is new and empty.
    const int window = (meter.numSubBlocks - 1) * meter.subBlockLength;
    // Empty input, or a meter too short to give a window, reads as the -200 floor.
    if (channels == 0 || total == 0 || window <= 0)
        return -200.0f;

    juce::AudioBuffer<float> chunk (channels, 4096);
    double energy = 0.0;
    // The meter is never reset: each window is exactly numSubBlocks - 1 sub-blocks, so each
    // reading covers just that window while the filters carry their state on.
    for (int windowStart = 0; windowStart < total; windowStart += window)
    {
        // The last window is completed with silence; its energy still only
        // comes from the samples of the buffer (and the filters' ringing).
        for (int pos = 0; pos < window; pos += 4096)
        {
            const int n = juce::jmin (4096, window - pos);
            chunk.setSize (channels, n, false, false, true);
            chunk.clear();
            // Samples of the buffer left for this chunk, clamped to 0..n; 0 once past the end,
            // leaving the chunk silent.
            const int available = juce::jlimit (0, n, total - (windowStart + pos));
            for (int ch = 0; ch < channels && available > 0; ++ch)
                chunk.copyFrom (ch, 0, buffer, ch, windowStart + pos, available);
            meter.process (chunk);
        }
        const double reading = meter.getLoudness();
        // Each reading goes back to mean square with the same 0.621 offset removed at the end,
        // weighted by window length: if every reading is L and total is a whole number of windows,
        // the result is L again.
        energy += std::pow (10.0, (reading + 0.621) / 10.0) * window;
    }

    const double meanSquare = energy / total;
    // Silence gives a mean square of 0, floored at 1e-21, which is about -210.6 dB and is then
    // clamped to -200.
    return (float) juce::jmax (10.0 * std::log10 (juce::jmax (meanSquare, 1e-21)) - 0.621, -200.0);
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }
    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    // The file's rate replaces whatever rate the caller passed in.
    sampleRate = reader->sampleRate;
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error)
{
    // Deleted first because a JUCE FileOutputStream opened on an existing file writes after its
    // old contents.
    file.deleteFile();
    std::unique_ptr<juce::FileOutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    // 24-bit samples, no metadata.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot create a WAV writer";
        return false;
    }
    // The writer owns the stream only once it exists; when creation fails the unique_ptr still
    // deletes it, so the release must follow the null check.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}
} // namespace vorenta_host
