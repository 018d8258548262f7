/*
 * Splits the signal into mid and side, divides each into four bands with FIR kernels, runs each
 * band through its own band processor, then sums the bands and turns them back into left and
 * right. An output level matcher follows, and a dry copy, delayed by the same latency, replaces
 * the output when bypassed. Parameter changes arrive through parameterChanged and are turned into
 * band processor settings or atomic flags, and processBlock reads these flags once per block.
 * Crossover moves are held and redesigned later on the audio thread by a timer that processBlock
 * advances. prepareToPlay must run before processing; processBlock calls it itself when unprepared
 * or when a block is longer than any before.
 */
#include "VorentaAudioProcessor.h"

#include "dsp/CrossoverKernels.h"
#include "editor/VorentaAudioProcessorEditor.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

namespace
{
// All atomics in this file use relaxed ordering: each flag is read or written on its own, and none
// of them orders access to other data.
constexpr auto relaxed = std::memory_order_relaxed;

// Per-band tables, indexed 0 to 3 for bands A to D; the gate base level goes with the gating
// amount into setGating.
constexpr float gateBaseLevelDb[4] = { 70.0f, 78.0f, 86.0f, 94.0f };
constexpr float saturationDriveDb[4] = { 4.5f, 4.5f, 4.8f, 1.0f };
constexpr float saturationShapeDb[4] = { 3.0f, 4.2f, 3.5f, 4.5f };
constexpr float saturationEvenDb[4] = { 2.8f, 4.0f, -4.5f, -6.0f };
constexpr float saturationTrimDb[4] = { 0.22225648f, 0.22225648f, 0.2273591f, 0.16825604f };
// Ratios are fixed per band and set only in prepareToPlay, not through a parameter.
constexpr float compressionRatio[4] = { 4.0f, 3.9f, 3.6f, 1.5f };

// Entry b of each ID table belongs to band b, and parameterChanged finds a band by searching these
// tables in turn.
constexpr const char* compressionIds[4] = { "compA", "compB", "compC", "compD" };
constexpr const char* attackIds[4] = { "attA", "attB", "attC", "attD" };
constexpr const char* saturationMixIds[4] = { "satmixA", "satmixB", "satmixC", "satmixD" };
constexpr const char* soloIds[4] = { "soloA", "soloB", "soloC", "soloD" };
// Index k here is XO1, XO2, XO3, the same order as heldCrossoverFrequency and crossoverFrequency,
// which differs from the kernel storage order below.
constexpr const char* crossoverIds[3] = { "XO1", "XO2", "XO3" };

// Crossover kernels are stored per crossover in the order XO2, XO3, XO1.
constexpr int midCrossover = 0, highCrossover = 1, lowCrossover = 2;

// A view of one channel of the buffer, so processing the block writes straight into that channel.
juce::dsp::AudioBlock<float> channelBlock (juce::AudioBuffer<float>& buffer, int channel)
{
    return juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock ((size_t) channel);
}

// A zero-length block is skipped rather than handed to the processor.
template <typename Processor>
void processInPlace (Processor& processor, juce::dsp::AudioBlock<float> block)
{
    if (block.getNumSamples() > 0)
        processor.process (juce::dsp::ProcessContextReplacing<float> (block));
}

// In an IEEE single, an exponent field with all bits set means infinity or NaN; memcpy reads the
// bits without breaking aliasing rules. 1.0f, bits 0x3f800000, does not have all of them set and
// gives false.
bool isNonFinite (float sample)
{
    std::uint32_t bits;
    std::memcpy (&bits, &sample, sizeof (bits));
    return (bits & 0x7f800000u) == 0x7f800000u;
}

// A NaN or an infinity from the host would stay in the filters, delay lines,
// meters and level matchers for the rest of the session; such samples become
// silence. The scan alone is the cost of a clean block.
void silenceNonFiniteSamples (float* samples, int n)
{
    // Counting first keeps the common clean block to a single read-only pass; the second pass
    // writes only when something was found.
    int found = 0;
    for (int i = 0; i < n; ++i)
        found += isNonFinite (samples[i]) ? 1 : 0;

    if (found != 0)
        for (int i = 0; i < n; ++i)
            if (isNonFinite (samples[i]))
                samples[i] = 0.0f;
}

// Accepts only plain numbers, so that garbage in a stored state cannot reach a parameter.
bool parseFiniteNumber (const juce::String& text, float& result)
{
    // Letters other than e and E are refused, so words such as nan or inf never reach the parser.
    if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE"))
        return false;

    const auto value = text.getDoubleValue();
    if (! std::isfinite (value))
        return false;

    result = (float) value;
    return true;
}
} // namespace

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout VorentaAudioProcessor::createParameterLayout()
{
    // Every parameter is added with version 0 of its ID and a text function that shows the value
    // with fixed decimals followed by the suffix.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto addFloat = [&layout] (const char* id, const char* name, float start, float end, float interval,
                               float skew, float defaultValue, int decimals, const char* suffix)
    {
        const juce::String unit (suffix);
        // With 1 decimal and the suffix "ms attack", the value 56 reads "56.0ms attack".
        auto toText = [decimals, unit] (float value, int /*maximumLength: the whole text is always given*/)
        {
            return juce::String (value, decimals) + unit;
        };

        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { id, 0 }, name,
            juce::NormalisableRange<float> (start, end, interval, skew), defaultValue,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (toText))));
    };

    auto addBool = [&layout] (const char* id, const char* name, bool defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue));
    };

    addFloat ("compA", "Compression A", 0.0f, 100.0f, 1.0f, 1.0f, 45.0f, 0, "% compression");
    addFloat ("compB", "Compression B", 0.0f, 100.0f, 1.0f, 1.0f, 61.0f, 0, "% compression");
    addFloat ("compC", "Compression C", 0.0f, 100.0f, 1.0f, 1.0f, 63.0f, 0, "% compression");
    addFloat ("compD", "Compression D", 0.0f, 100.0f, 1.0f, 1.0f, 35.0f, 0, "% compression");
    // A skew below 1 gives the short attack times more of the control's travel.
    addFloat ("attA", "Attack A", 0.1f, 75.0f, 0.1f, 0.6f, 56.0f, 1, "ms attack");
    addFloat ("attB", "Attack B", 0.1f, 75.0f, 0.1f, 0.6f, 41.0f, 1, "ms attack");
    addFloat ("attC", "Attack C", 0.1f, 75.0f, 0.1f, 0.6f, 23.0f, 1, "ms attack");
    addFloat ("attD", "Attack D", 0.1f, 75.0f, 0.1f, 0.6f, 13.0f, 1, "ms attack");
    addFloat ("satmixA", "satmixA", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f, 0, "% saturation mix");
    addFloat ("satmixB", "satmixB", 0.0f, 100.0f, 1.0f, 1.0f, 32.0f, 0, "% saturation mix");
    addFloat ("satmixC", "satmixC", 0.0f, 100.0f, 1.0f, 1.0f, 60.0f, 0, "% saturation mix");
    addFloat ("satmixD", "satmixD", 0.0f, 100.0f, 1.0f, 1.0f, 39.0f, 0, "% saturation mix");
    addFloat ("release", "Release", 10.0f, 300.0f, 0.1f, 0.6f, 52.4f, 1, "ms");
    addFloat ("gating", "Gating", 0.0f, 6.0f, 0.1f, 1.0f, 2.2f, 1, "dB");
    addFloat ("compmix", "Compression Mix", 0.0f, 100.0f, 1.0f, 1.0f, 30.0f, 0, "%");
    // The three crossover ranges never overlap (up to 180 Hz, 450 to 1100 Hz, from 2800 Hz), so
    // XO1 < XO2 < XO3 always holds and the bands stay in order.
    addFloat ("XO1", "Low crossover", 50.0f, 180.0f, 1.0f, 0.6f, 105.0f, 0, "Hz");
    addFloat ("XO2", "Mid crossover", 450.0f, 1100.0f, 1.0f, 0.6f, 664.0f, 0, "Hz");
    addFloat ("XO3", "High crossover", 2800.0f, 8000.0f, 1.0f, 0.6f, 3800.0f, 0, "Hz");
    addBool ("soloA", "Solo A", false);
    addBool ("soloB", "Solo B", false);
    addBool ("soloC", "Solo C", false);
    addBool ("soloD", "Solo D", false);
    // Bypass on sets processingEnabled to 0, so the delayed dry signal is output.
    addBool ("bypass", "Bypass", false);
    addBool ("midon", "Mid", true);
    addBool ("sideon", "Side", true);

    return layout;
}

//==============================================================================
VorentaAudioProcessor::VorentaAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, juce::Identifier ("PARAMETERS"), createParameterLayout())
{
    // Meters read zero until the first column is opened during processing.
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < numBands; ++b)
            for (int i = 0; i < numMeterColumns; ++i)
            {
                meterMax[c][b][i].store (0.0f, relaxed);
                meterMin[c][b][i].store (0.0f, relaxed);
            }

    // Each ID listed here reaches parameterChanged; a parameter left out of this list would change
    // only when applyAllParameters runs.
    for (auto* id : { "compA", "compB", "compC", "compD", "attA", "attB", "attC", "attD", "release", "gating",
                      "compmix", "XO1", "XO2", "XO3", "soloA", "soloB", "soloC", "soloD", "bypass", "midon",
                      "sideon", "satmixA", "satmixB", "satmixC", "satmixD" })
        parameterState.addParameterListener (id, this);

    // The knee and look-ahead settings are the same for the processors of both channels; the
    // per-band tables hold four entries, so numBands must not exceed four.
    for (auto& band : bandProcessors)
    {
        band.kneeWidthDb = 4.0f;
        band.kneeHalfWidthDb = 2.0f;
        band.lookAheadEnabled = 1;
        band.lookAheadFraction = 0.05f;
    }

    // Only a starting length: updateLatency lengthens a line whenever the latency is longer.
    for (auto* line : { &channelDelay[0], &channelDelay[1], &dryDelay })
        line->setMaximumDelayInSamples (initialMaximumDelay);
}

//==============================================================================
juce::AudioProcessorEditor* VorentaAudioProcessor::createEditor()
{
    return new VorentaAudioProcessorEditor (*this, parameterState);
}

// Mono or stereo only, with input equal to output; stereo in with mono out is refused.
bool VorentaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

//==============================================================================
// The host keeps the plug-in's settings only through this state, so it carries
// every parameter value by ID.
void VorentaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // createXml can give null, in which case destData is left untouched.
    if (auto xml = parameterState.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void VorentaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The binary form begins with a four-byte marker and a four-byte text length; eight bytes or
    // fewer cannot hold any text.
    if (data == nullptr || sizeInBytes <= 8)
        return;

    // The stored text length must fit the data with its terminator: a cut-off
    // state could otherwise still parse as a partial tree.
    const auto textLength = (juce::int64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    // Header, text and terminator together: a text length of 100 needs at least 8 + 100 + 1 = 109
    // bytes.
    if ((juce::int64) sizeInBytes < textLength + 9)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    // The root tag must match the state's type, so data saved by something else is ignored.
    if (xml == nullptr || ! xml->hasTagName (parameterState.state.getType()))
        return;

    // Start from the current values and take over only well-formed values of
    // known parameters; anything else in the data is ignored.
    auto restored = parameterState.copyState();
    // When no child yields a usable value, the current state is kept as it is.
    bool anyValue = false;

    for (auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        float value = 0.0f;

        // Unknown IDs and values that are not plain finite numbers are skipped one by one, without
        // rejecting the rest.
        if (parameterState.getParameter (id) == nullptr
            || ! parseFiniteNumber (child->getStringAttribute ("value"), value))
            continue;

        // Only parameters already present in the current tree are written, so the restored tree
        // never gains new children.
        auto target = restored.getChildWithProperty ("id", id);
        if (! target.isValid())
            continue;

        target.setProperty ("value", value, nullptr);
        anyValue = true;
    }

    // One replaceState for all values, rather than one change per parameter.
    if (anyValue)
        parameterState.replaceState (restored);
}

//==============================================================================
void VorentaAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // The listener receives the parameter's real value, not the normalised 0 to 1 one.
    const auto v = newValue;

    for (int b = 0; b < numBands; ++b)
        if (parameterID == compressionIds[b])
        {
            // Processor b handles the mid channel and b + numBands the side channel, so every band
            // setting goes to both.
            bandProcessors[b].setCompression (v);
            bandProcessors[b + numBands].setCompression (v);
            return;
        }

    for (int b = 0; b < numBands; ++b)
        if (parameterID == attackIds[b])
        {
            bandProcessors[b].setAttackTime (v);
            bandProcessors[b + numBands].setAttackTime (v);
            return;
        }

    if (parameterID == "release")
    {
        for (auto& band : bandProcessors)
            band.setReleaseTime (v);
        return;
    }

    if (parameterID == "compmix")
    {
        for (auto& band : bandProcessors)
            band.setCompressionMix (v);
        return;
    }

    for (int b = 0; b < numBands; ++b)
        if (parameterID == saturationMixIds[b])
        {
            bandProcessors[b].setSaturationMix (v);
            bandProcessors[b + numBands].setSaturationMix (v);
            return;
        }

    if (parameterID == "gating")
    {
        // i % numBands maps both channels onto the band table: i = 5 is side band B and takes
        // gateBaseLevelDb[1].
        for (int i = 0; i < 2 * numBands; ++i)
            bandProcessors[i].setGating (v, gateBaseLevelDb[i % numBands]);
        return;
    }

    for (int k = 0; k < 3; ++k)
        if (parameterID == crossoverIds[k])
        {
            // Only held here: the recomputation designs long kernels and runs on
            // the audio thread, gathered by the crossover timer.
            const bool nothingWaiting = crossoverUpdateDue.load (relaxed) == 0
                                        && crossoverChangePending.load (relaxed) == 0;

            // With no update waiting, the held set is first refreshed from the applied
            // frequencies, so the two crossovers not being moved keep their current values; with
            // one waiting, earlier held moves are kept.
            if (nothingWaiting)
                for (int j = 0; j < 3; ++j)
                    heldCrossoverFrequency[j].store (crossoverFrequency[j].load (relaxed), relaxed);

            heldCrossoverFrequency[k].store (v, relaxed);
            // processBlock compares this count before and after a redesign to notice moves that
            // came in meanwhile.
            crossoverChangeCount.fetch_add (1, relaxed);

            // Over 50 ms since the last redesign, the next block redesigns at once; otherwise the
            // move stays pending until processBlock's timer passes 50 ms.
            if (secondsSinceCrossoverChange.load (relaxed) > 0.05f)
            {
                secondsSinceCrossoverChange.store (0.0f, relaxed);
                crossoverUpdateDue.store (1, relaxed);
            }
            else
            {
                crossoverChangePending.store (1, relaxed);
            }
            return;
        }

    for (int b = 0; b < numBands; ++b)
        if (parameterID == soloIds[b])
        {
            // A bool parameter arrives as 0 or 1, stored as is.
            solo[b].store ((int) v, relaxed);
            return;
        }

    if (parameterID == "bypass")
    {
        // Inverted: bypass 1 means processing off.
        processingEnabled.store ((int) v == 0 ? 1 : 0, relaxed);

        // The latency is reported again by the next block, on the audio thread,
        // so that the delay lines are never changed while a block uses them.
        if (isPrepared.load (relaxed) != 0)
            latencyReportRequested.store (1, relaxed);
        return;
    }

    if (parameterID == "midon")
    {
        // The only channel of a mono signal is never switched off this way.
        if (numChannels.load (relaxed) >= 2)
        {
            channelOn[0].store ((int) v, relaxed);
            const bool bothOff = channelOn[0].load (relaxed) == 0 && channelOn[1].load (relaxed) == 0;
            // Request 2 marks that mid was switched off last, leaving both off; 0 clears any
            // request.
            midSideClickRequest.store (bothOff ? 2 : 0, relaxed);
        }
        else
        {
            channelOn[0].store (1, relaxed);
            midSideClickRequest.store (0, relaxed);
        }
        return;
    }

    if (parameterID == "sideon")
    {
        // On a mono signal side can be switched off but never on.
        if (numChannels.load (relaxed) >= 2 || (int) v == 0)
            channelOn[1].store ((int) v, relaxed);

        const bool bothOff = channelOn[0].load (relaxed) == 0 && channelOn[1].load (relaxed) == 0;
        // Request 1 marks that side was switched off last, leaving both off.
        midSideClickRequest.store (bothOff ? 1 : 0, relaxed);
    }
}

void VorentaAudioProcessor::applyAllParameters()
{
    // Reads the current real values directly; every ID used here is in the layout, so the pointer
    // is found.
    auto value = [this] (const char* id) { return parameterState.getRawParameterValue (id)->load (relaxed); };

    for (int b = 0; b < numBands; ++b)
        solo[b].store ((int) value (soloIds[b]), relaxed);

    processingEnabled.store ((int) value ("bypass") == 0 ? 1 : 0, relaxed);
    channelOn[0].store ((int) value ("midon"), relaxed);
    channelOn[1].store ((int) value ("sideon"), relaxed);

    // With both switched off, request 1 is made, the same value as for side switched off last.
    if (channelOn[0].load (relaxed) == 0 && channelOn[1].load (relaxed) == 0)
        midSideClickRequest.store (1, relaxed);

    const auto gating = value ("gating");
    // Designs and loads the kernels straight away, without the hold timer used for crossover
    // moves.
    updateCrossover (value ("XO1"), value ("XO2"), value ("XO3"));

    const auto release = value ("release");
    const auto compressionMix = value ("compmix");

    for (int c = 0; c < 2; ++c)
    {
        auto* bands = bandProcessors + c * numBands;

        for (int b = 0; b < numBands; ++b)
            bands[b].setCompression (value (compressionIds[b]));

        for (int b = 0; b < numBands; ++b)
            bands[b].setAttackTime (value (attackIds[b]));

        // The saturation character has no parameter; it comes from the per-band tables.
        for (int b = 0; b < numBands; ++b)
            bands[b].setSaturationCharacter (saturationDriveDb[b], saturationShapeDb[b],
                                             saturationEvenDb[b], saturationTrimDb[b]);

        for (int b = 0; b < numBands; ++b)
            bands[b].setSaturationMix (value (saturationMixIds[b]));

        for (int b = 0; b < numBands; ++b)
        {
            bands[b].setReleaseTime (release);
            bands[b].setCompressionMix (compressionMix);
            bands[b].setLookAheadScale();
            bands[b].setGating (gating, gateBaseLevelDb[b]);
            bands[b].updateOversampling();
        }
    }
}

//==============================================================================
void VorentaAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // The channel count is taken from the output bus, which isBusesLayoutSupported makes equal to
    // the input.
    const int channels = getMainBusNumOutputChannels();

    // A repeated call with the same rate, channel count and block size returns early below and
    // keeps all filter and delay history.
    if (newSampleRate != sampleRate || channels != numChannels.load (relaxed)
        || maximumExpectedSamplesPerBlock != maximumBlockSize)
        formatChanged = 1;

    sampleRate = newSampleRate;
    maximumBlockSize = maximumExpectedSamplesPerBlock;
    numChannels.store (channels, relaxed);

    if (isPrepared.load (relaxed) == 1 && formatChanged == 0)
        return;

    dryBuffer.setSize (channels, maximumBlockSize);

    // Mid and side are filtered and delayed as separate single channels, so those use the mono
    // spec; the dry line carries all channels.
    const juce::dsp::ProcessSpec fullSpec { sampleRate, (juce::uint32) maximumBlockSize, (juce::uint32) channels };
    const juce::dsp::ProcessSpec monoSpec { sampleRate, (juce::uint32) maximumBlockSize, 1 };

    dryDelay.reset();
    dryDelay.prepare (fullSpec);

    for (int c = 0; c < 2; ++c)
    {
        channelDelay[c].reset();
        channelDelay[c].prepare (monoSpec);

        for (int b = 0; b < numBands; ++b)
            bandBuffer[c][b].setSize (1, maximumBlockSize);

        for (int b = 0; b < numBands; ++b)
            bandFilter[c][b].prepare (monoSpec);

        for (int b = 0; b < numBands; ++b)
            bandProcessors[c * numBands + b].prepare (maximumBlockSize, sampleRate);

        for (int b = 0; b < numBands; ++b)
            bandProcessors[c * numBands + b].setRatio (compressionRatio[b]);
    }

    // applyAllParameters designs and queues the kernels, and installBandKernels then loads them at
    // once.
    applyAllParameters();
    installBandKernels();
    // Cleared because updateLatency below reports the latency now.
    latencyUpdatePending.store (0, relaxed);

    // At 48000 Hz one column covers 48000 × 0.0075 = 360 samples divided by meterRefreshRate,
    // rounded up and never below 1.
    const float samplesPerColumn = (float) sampleRate * 0.0075f / (float) meterRefreshRate;
    samplesPerMeterColumn = juce::jmax (1, (int) std::ceil (samplesPerColumn));

    levelMatcher.prepare (channels, maximumBlockSize, sampleRate, 8.0f, 10.0f, -10.0f, 0.05f);

    // Set before updateLatency, which does nothing while unprepared.
    isPrepared.store (1, relaxed);
    updateLatency();
    // Cleared last, so the early return above applies to the next unchanged call only after a full
    // preparation.
    formatChanged = 0;
}

//==============================================================================
// A band filter takes a new kernel over on its background loader thread and
// passes the signal through unfiltered until then, cross-fading from that over
// 50 ms: right after a preparation the four bands would add up to four copies
// of the input. Preparing a filter again loads its queued kernel on this thread
// and installs it without a cross-fade. Only for filters that have no signal
// history worth keeping: at the end of a preparation and in the first block.
void VorentaAudioProcessor::installBandKernels()
{
    const juce::dsp::ProcessSpec monoSpec { sampleRate, (juce::uint32) maximumBlockSize, 1 };
    // The wait is capped at 200 ms for all bands together, so a stalled loader cannot block the
    // caller for longer.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (200);

    // A mono signal has only the mid channel's filters prepared.
    for (int c = 0; c < juce::jmin (numChannels.load (relaxed), 2); ++c)
        for (int b = 0; b < numBands; ++b)
        {
            auto& filter = bandFilter[c][b];
            filter.prepare (monoSpec);

            // The preparation waits for a load the loader thread has already
            // begun, so the kernel is in; should it not be, wait a little for it.
            while (filter.getCurrentIRSize() != bandKernelLength (c, b)
                   && std::chrono::steady_clock::now() < giveUpAt)
            {
                // Each retry prepares the filter again so that it loads the kernel once the loader
                // has it ready.
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                filter.prepare (monoSpec);
            }
        }
}

// The length the combined kernel must have, which installBandKernels compares with the filter's
// current one to tell when the new kernel is in.
int VorentaAudioProcessor::bandKernelLength (int channel, int band) const
{
    // Bands A and B: XO2 low-pass with an XO1 kernel; C and D: XO2 high-pass
    // with an XO3 kernel behind leading zeros.
    const bool lower = band < 2;
    const int midTaps = (lower ? lowPassKernel : highPassKernel)[midCrossover][channel].getNumSamples();
    const int otherTaps = lowPassKernel[lower ? lowCrossover : highCrossover][channel].getNumSamples();
    const int zeros = lower ? 0 : juce::roundToInt (juce::jmax (lowKernelDelay - highKernelDelay, 0.0f));
    // Convolving kernels of m and o taps gives m + o - 1 taps: 101 and 201 give 301, and the upper
    // bands add their leading zeros. jmax keeps at least one tap.
    return juce::jmax (1, midTaps + otherTaps - 1) + zeros;
}

//==============================================================================
void VorentaAudioProcessor::updateCrossover (float xo1, float xo2, float xo3)
{
    const float rate = (float) sampleRate;
    // Only XO1 is clamped: at least 10 Hz, and below 0.499 of the rate, for example 22005.9 Hz at
    // 44100 Hz.
    const float frequency[3] = { xo1 < 10.0f ? 10.0f : juce::jmin (xo1, 0.499f * rate), xo2, xo3 };

    for (int k = 0; k < 3; ++k)
        crossoverFrequency[k].store (frequency[k], relaxed);

    // r turns hertz into cycles per sample; with no rate set, r = 1 avoids dividing by zero.
    const float r = sampleRate < 1.0 ? 1.0f : 1.0f / rate;

    for (int c = 0; c < juce::jmin (numChannels.load (relaxed), 2); ++c)
    {
        // Each design returns the delay of its kernels in samples, which updateLatency and the
        // zero padding use.
        lowKernelDelay = designCrossoverKernels (lowPassKernel[lowCrossover][c], highPassKernel[lowCrossover][c],
                                                 frequency[0] * r);
        midKernelDelay = designCrossoverKernels (lowPassKernel[midCrossover][c], highPassKernel[midCrossover][c],
                                                 frequency[1] * r);
        highKernelDelay = designCrossoverKernels (lowPassKernel[highCrossover][c], highPassKernel[highCrossover][c],
                                                  frequency[2] * r);

        // Bands C and D pass through the shorter XO3 kernels; leading zeros centre
        // them where the XO1 kernels centre bands A and B.
        const int upperDelay = juce::roundToInt (juce::jmax (lowKernelDelay - highKernelDelay, 0.0f));

        // Band A is low-pass at XO2 times low-pass at XO1, band B low-pass at XO2 times high-pass
        // at XO1, band C high-pass at XO2 times low-pass at XO3, and band D high-pass at XO2 times
        // high-pass at XO3.
        loadBandKernel (bandFilter[c][0], bandKernel[c][0], lowPassKernel[midCrossover][c],
                        lowPassKernel[lowCrossover][c], 0, sampleRate);
        loadBandKernel (bandFilter[c][1], bandKernel[c][1], lowPassKernel[midCrossover][c],
                        highPassKernel[lowCrossover][c], 0, sampleRate);
        loadBandKernel (bandFilter[c][2], bandKernel[c][2], highPassKernel[midCrossover][c],
                        lowPassKernel[highCrossover][c], upperDelay, sampleRate);
        loadBandKernel (bandFilter[c][3], bandKernel[c][3], highPassKernel[midCrossover][c],
                        highPassKernel[highCrossover][c], upperDelay, sampleRate);

        auto* bands = bandProcessors + c * numBands;
        bands[0].setSaturationHighPass (14.0f);
        // Saturation filter corners follow the crossovers: XO1 at 105 Hz puts band A's low-pass at
        // 1050 Hz, and XO3 at 3800 Hz puts band C's at 245 × √3800 ≈ 15103 Hz.
        bands[0].setSaturationLowPass (10.0f * frequency[0]);
        bands[1].setSaturationHighPass (24.0f);
        bands[1].setSaturationLowPass (10.0f * frequency[1]);
        bands[2].setSaturationHighPass (39.0f);
        bands[2].setSaturationLowPass (245.0f * std::sqrt (frequency[2]));
        bands[3].setSaturationHighPass (58.0f);
        bands[3].saturationLowPassHz = -1.0f;
    }

    // The new latency is reported only after processBlock's timer passes two seconds, so a
    // crossover being moved does not report a new latency with every redesign.
    latencyUpdatePending.store (1, relaxed);
    crossoverUpdateDue.store (0, relaxed);
    crossoverChangePending.store (0, relaxed);
}

void VorentaAudioProcessor::updateLatency()
{
    if (isPrepared.load (relaxed) == 0)
        return;

    // Latency in samples: mid kernel delay, band D's oversampling latency and low kernel delay.
    // For example 255.4 + 3 + 511.3 = 769.7, which rounds to 770.
    latencyExact = (midKernelDelay + (float) bandProcessors[numBands - 1].oversamplingLatency) + lowKernelDelay;
    const int latency = juce::roundToInt (latencyExact);
    latencyRounded = (float) latency;

    // The dry and switched-off paths must come out with the band paths, so a
    // latency beyond the lines' length makes them longer.
    for (auto* line : { &channelDelay[0], &channelDelay[1], &dryDelay })
    {
        if (latency > line->getMaximumDelayInSamples())
            line->setMaximumDelayInSamples (latency);

        // All three lines use the same rounded delay, so dry, switched-off and band paths stay in
        // step.
        line->setDelay ((float) latency);
    }

    // The host is told the rounded value, while latencyExact keeps the fraction.
    setLatencySamples (latency);
}

//==============================================================================
void VorentaAudioProcessor::openMeterColumn (int channels)
{
    // The columns form a ring: the index wraps to 0 after numMeterColumns - 1.
    const int column = (meterColumn.load (relaxed) + 1) % numMeterColumns;

    for (int c = 0; c < channels; ++c)
        for (int b = 0; b < numBands; ++b)
        {
            // Outside the signal range, so the first sample written replaces both extremes.
            meterMax[c][b][column].store (-5.0f, relaxed);
            meterMin[c][b][column].store (5.0f, relaxed);
        }

    // The index is published only after the column is reset, so a reader never sees the old
    // column's extremes under the new index.
    meterColumn.store (column, relaxed);
}

void VorentaAudioProcessor::writeMeterHistory (int channels, const int* channelsOn, int n)
{
    // Samples are taken a column's worth at a time: the extremes of each stretch
    // are merged into the column, which gives the same history as sample by sample.
    for (int start = 0; start < n;)
    {
        // The stretch ends where the column is full: with 360 samples per column, 300 already in
        // and a 128-sample block, 60 samples finish this column and the remaining 68 start the
        // next one.
        const int count = juce::jmin (n - start, juce::jmax (1, samplesPerMeterColumn - meterColumnFill));
        const int column = meterColumn.load (relaxed);

        for (int c = 0; c < channels; ++c)
        {
            // A switched-off channel's columns keep the values they were reset to.
            if (channelsOn[c] == 0)
                continue;

            for (int b = 0; b < numBands; ++b)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (
                    bandBuffer[c][b].getReadPointer (0, start), count);

                auto& maxEntry = meterMax[c][b][column];
                auto& minEntry = meterMin[c][b][column];
                maxEntry.store (juce::jmax (maxEntry.load (relaxed), range.getEnd()), relaxed);
                minEntry.store (juce::jmin (minEntry.load (relaxed), range.getStart()), relaxed);
            }
        }

        meterColumnFill += count;
        start += count;

        if (meterColumnFill >= samplesPerMeterColumn)
        {
            // Any excess carries into the new column, and jmax keeps the fill from going below
            // zero.
            meterColumnFill = juce::jmax (meterColumnFill - samplesPerMeterColumn, 0);
            openMeterColumn (channels);
        }
    }
}

//==============================================================================
void VorentaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Denormal numbers are flushed for this block, since long filter tails would otherwise slow
    // the processing.
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();

    // Every channel of the buffer is cleaned, including any beyond the two that are processed.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        silenceNonFiniteSamples (buffer.getWritePointer (c), n);

    // Not every host interface re-prepares before a longer block than any
    // before; every buffer here is sized for maximumBlockSize.
    if (n > maximumBlockSize)
        prepareToPlay (sampleRate, n);
    else if (isPrepared.load (relaxed) == 0)
        prepareToPlay (sampleRate, maximumBlockSize);

    // At most two channels are processed, mid and side, or a single mono channel.
    const int channels = juce::jmin (numChannels.load (relaxed), buffer.getNumChannels(), 2);

    // Only on the first block, whatever prepareToPlay already did.
    if (initialParametersApplied == 0)
    {
        applyAllParameters();
        // No sample has passed the band filters yet: they may take the kernels
        // just designed over at once rather than cross-fade to them later.
        installBandKernels();
        initialParametersApplied = 1;
    }

    // Flags are read once, so a change during the block cannot mix two settings within one block.
    processingEnabledThisBlock = processingEnabled.load (relaxed);
    int anySoloThisBlock = 0;
    for (int b = 0; b < numBands; ++b)
    {
        soloThisBlock[b] = solo[b].load (relaxed);
        anySoloThisBlock |= soloThisBlock[b] != 0 ? 1 : 0;
    }
    anySolo.store (anySoloThisBlock, relaxed);
    // Copies taken here hold for the whole block.
    int channelsOn[2] = { channelOn[0].load (relaxed), channelOn[1].load (relaxed) };

    // Crossover timer.
    const float seconds = (float) ((double) secondsSinceCrossoverChange.load (relaxed) + (double) n / sampleRate);
    // The timer counts audio time, not wall-clock time, from the last redesign.
    secondsSinceCrossoverChange.store (seconds, relaxed);

    if (latencyUpdatePending.load (relaxed) == 1 && seconds > 2.0f)
    {
        latencyUpdatePending.store (0, relaxed);
        updateLatency();
    }

    // exchange reads and clears the request in one step, so each request leads to one report.
    if (latencyReportRequested.exchange (0, relaxed) != 0)
        updateLatency();

    // A move held back in parameterChanged becomes due once 50 ms have passed, and its latency is
    // reported later.
    if (crossoverChangePending.load (relaxed) == 1 && seconds > 0.05f)
    {
        latencyUpdatePending.store (1, relaxed);
        crossoverUpdateDue.store (1, relaxed);
    }

    if (crossoverUpdateDue.load (relaxed) == 1)
    {
        // The count before the redesign.
        const int changesBefore = crossoverChangeCount.load (relaxed);
        updateCrossover (heldCrossoverFrequency[0].load (relaxed), heldCrossoverFrequency[1].load (relaxed),
                         heldCrossoverFrequency[2].load (relaxed));

        // A change that arrived while the kernels were designed is applied later.
        if (crossoverChangeCount.load (relaxed) != changesBefore)
            crossoverChangePending.store (1, relaxed);
    }

    // Dry copy, delayed below by the latency for the bypass.
    dryBuffer.setSize (channels, n, false, false, true);
    // Copied before the mid/side conversion, so the dry signal stays left and right.
    for (int c = 0; c < channels; ++c)
        dryBuffer.copyFrom (c, 0, buffer, c, 0, n);

    const bool matcherPrepared = levelMatcher.prepared != 0;

    if (matcherPrepared)
    {
        // Input loudness is measured on the untouched input, before the mid/side conversion.
        levelMatcher.inputMeter.process (buffer);
        levelMatcher.inputLoudness.store (levelMatcher.inputMeter.getLoudness(), relaxed);
    }

    if (channels >= 2)
    {
        // Mid = (L + R) / 2 and side = (L - R) / 2: L = 1 and R = 0.5 give 0.75 and 0.25, and the
        // sum and difference below give back 1 and 0.5.
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        for (int i = 0; i < n; ++i)
        {
            const float l = left[i], r = right[i];
            left[i] = 0.5f * (l + r);
            right[i] = 0.5f * (l - r);
        }
    }

    for (int c = 0; c < channels; ++c)
    {
        if (channelsOn[c] != 0)
        {
            for (int b = 0; b < numBands; ++b)
            {
                // Resized to this block's length, keeping the allocation sized in prepareToPlay.
                bandBuffer[c][b].setSize (1, n, false, false, true);
                bandBuffer[c][b].copyFrom (0, 0, buffer, c, 0, n);
            }

            // Each band filter works on its own copy of the channel.
            for (int b = 0; b < numBands; ++b)
                processInPlace (bandFilter[c][b], juce::dsp::AudioBlock<float> (bandBuffer[c][b]));

            for (int b = 0; b < numBands; ++b)
                bandProcessors[c * numBands + b].process (bandBuffer[c][b], n);
        }

        // Fed every block, so a channel switched off continues delayed by the latency.
        processInPlace (channelDelay[c], channelBlock (buffer, c));

        // A switched-off channel normally passes on delayed, but it is silenced while any band is
        // soloed.
        if (channelsOn[c] == 0 && anySoloThisBlock != 0)
            buffer.clear (c, 0, n);
    }

    // The meters take the processed bands before summing, for channels switched on only.
    writeMeterHistory (channels, channelsOn, n);

    for (int c = 0; c < channels; ++c)
    {
        if (channelsOn[c] == 0)
            continue;

        // With nothing soloed all bands are summed; with B and D soloed, only those two are
        // summed.
        buffer.clear (c, 0, n);
        for (int b = 0; b < numBands; ++b)
            if (anySoloThisBlock == 0 || soloThisBlock[b] != 0)
                buffer.addFrom (c, 0, bandBuffer[c][b], 0, 0, n);
    }

    if (channels >= 2)
    {
        auto* mid = buffer.getWritePointer (0);
        auto* side = buffer.getWritePointer (1);
        for (int i = 0; i < n; ++i)
        {
            const float m = mid[i], s = side[i];
            mid[i] = m + s;
            side[i] = m - s;
        }
    }

    if (matcherPrepared)
    {
        // The output is measured after the gain ramp, so the output loudness includes the matching
        // gain.
        levelMatcher.applyGainRamp (buffer);
        levelMatcher.outputMeter.process (buffer);
        levelMatcher.outputLoudness.store (levelMatcher.outputMeter.getLoudness(), relaxed);

        if (anySoloThisBlock == 0)
        {
            // With no solo, the gain keeps following the difference between input and output
            // loudness.
            levelMatcher.updateGain (n, true);
        }
        else
        {
            // Held while a band is soloed: the soloed band alone is not the output
            // whose level is matched.
            for (int c = 0; c < levelMatcher.numChannels; ++c)
                levelMatcher.previousGainDb[(size_t) c] = levelMatcher.gainDb[(size_t) c];
        }
    }

    // The dry line runs on every block, even while processing, so its history is current when
    // bypass is switched on.
    processInPlace (dryDelay, juce::dsp::AudioBlock<float> (dryBuffer));

    // When bypassed, the output is the dry signal delayed by the same latency, so toggling bypass
    // does not shift the timing.
    if (processingEnabledThisBlock == 0)
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, dryBuffer, c, 0, n);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host creates the processor through this factory and takes ownership of it.
    return new VorentaAudioProcessor();
}
