/*
 * Checks the processor as a host meets it: identity and buses, accepted layouts, values straight
 * after construction, independence of two instances, and saved state. Tests either take a
 * processor from createPluginFilter or construct VorentaAudioProcessor directly to reach its
 * public fields. State tests compare parameterValues snapshots: a round trip must reproduce every
 * value, bad data must change none of them, and corrupted valid data must leave each value inside
 * 0 to 1.
 */
#include <gtest/gtest.h>

#include "editor/VorentaAudioProcessorEditor.h"
#include "ProcessorTestSupport.h"
#include "processor/VorentaAudioProcessor.h"

#include <random>

using namespace processor_test;

namespace
{
using Set = juce::AudioChannelSet;

// Collects each parameter's normalised value in getParameters order, so two snapshots compare
// equal only when every parameter matches at the same position.
std::vector<float> parameterValues (VorentaAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

} // namespace

TEST (ProcessorObject, AnswersTheHostAboutItself)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    EXPECT_EQ (processor->getName(), "Vorenta");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    EXPECT_EQ (processor->getParameters().size(), 25);

    // ASSERT rather than EXPECT, because getBus returns nullptr for a missing bus and the lines
    // below dereference bus 0 on both sides.
    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_EQ (processor->getBus (false, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_TRUE (processor->getBus (true, 0)->isEnabled());
    EXPECT_TRUE (processor->getBus (false, 0)->isEnabled());

    // The editor is declared after the processor, so it is destroyed first and never outlives the
    // processor that created it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    EXPECT_NE (dynamic_cast<VorentaAudioProcessorEditor*> (editor.get()), nullptr);
}

TEST (ProcessorObject, AcceptsOnlyMonoToMonoAndStereoToStereo)
{
    struct Case
    {
        Set in, out;
        bool accepted;
    };

    // Only matching mono or matching stereo pairs pass; mismatched widths, a disabled side and
    // surround layouts are all refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    VorentaAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in.getDescription() + " -> " + c.out.getDescription());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted);
    }
}

TEST (ProcessorObject, StartsWithItsConstructionValues)
{
    VorentaAudioProcessor processor;

    // Before prepareToPlay only channelOn[0], the mid switch, is on; the last lines show that
    // preparing with the default stereo layout also switches on channelOn[1], the side.
    EXPECT_EQ (processor.channelOn[0].load(), 1);
    EXPECT_EQ (processor.channelOn[1].load(), 0);
    EXPECT_EQ (processor.processingEnabled.load(), 1);
    EXPECT_EQ (processor.midSideClickRequest.load(), 0);
    EXPECT_EQ (processor.meterRefreshRate, 60);
    EXPECT_EQ (processor.sampleRate, 44100.0);
    EXPECT_EQ (processor.maximumBlockSize, 4096);
    EXPECT_EQ (processor.samplesPerMeterColumn, 1);
    EXPECT_EQ (processor.meterColumn.load(), 0);
    EXPECT_EQ (processor.isPrepared.load(), 0);
    EXPECT_EQ (processor.formatChanged, 1);

    // Counts every non-zero minimum and maximum over 2 channels × 4 bands × numMeterColumns, so
    // one stray value anywhere fails the check.
    int nonZero = 0;
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 4; ++b)
            for (int i = 0; i < VorentaAudioProcessor::numMeterColumns; ++i)
                nonZero += (processor.meterMax[c][b][i].load() != 0.0f) + (processor.meterMin[c][b][i].load() != 0.0f);
    EXPECT_EQ (nonZero, 0);

    // All eight band processors start with look-ahead on at 0.05 and a 4 dB knee, whose 2 dB half
    // width is kept as its own field.
    for (auto& band : processor.bandProcessors)
    {
        EXPECT_EQ (band.lookAheadEnabled, 1);
        EXPECT_FLOAT_EQ (band.lookAheadFraction, 0.05f);
        EXPECT_EQ (band.kneeWidthDb, 4.0f);
        EXPECT_EQ (band.kneeHalfWidthDb, 2.0f);
    }

    for (auto* line : { &processor.channelDelay[0], &processor.channelDelay[1], &processor.dryDelay })
        EXPECT_EQ (line->getMaximumDelayInSamples(), 8192);

    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.channelOn[0].load(), 1);
    EXPECT_EQ (processor.channelOn[1].load(), 1);
}

TEST (ProcessorObject, TwoInstancesAreIndependent)
{
    std::unique_ptr<juce::AudioProcessor> first (createPluginFilter());
    std::unique_ptr<juce::AudioProcessor> second (createPluginFilter());

    auto& a = dynamic_cast<VorentaAudioProcessor&> (*first);
    auto& b = dynamic_cast<VorentaAudioProcessor&> (*second);
    // Compression is a quarter of the parameter: 100 gives 25 in band processor 1, while b still
    // holds 7.5, a quarter of its default compB of 30.
    setParameter (a, "compB", 100.0f);
    EXPECT_FLOAT_EQ (a.bandProcessors[1].compression.load(), 25.0f);
    EXPECT_FLOAT_EQ (b.bandProcessors[1].compression.load(), 7.5f);

    // With the first instance deleted, b prepares and processes a block holding a single 0.5
    // impulse on channel 0, and its output must stay finite.
    first.reset();

    b.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    buffer.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;
    b.processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 256)));
}

//==============================================================================
// Hosts that store only the plug-in's own state (VST3, LV2) must get every
// parameter back on reload.
TEST (ProcessorState, RoundTripRestoresEveryParameter)
{
    VorentaAudioProcessor original;
    setParameter (original, "compA", 12.0f);
    setParameter (original, "attC", 7.5f);
    setParameter (original, "XO2", 900.0f);
    setParameter (original, "gating", 4.1f);
    setParameter (original, "soloB", 1.0f);
    setParameter (original, "bypass", 1.0f);
    setParameter (original, "sideon", 0.0f);

    juce::MemoryBlock state;
    original.getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    VorentaAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (parameterValues (restored), parameterValues (original));
    // Loading must also reach the derived fields, not only the stored values: bypass 1 turns
    // processingEnabled off, soloB sets solo[1], and compA 12 becomes compression 3.
    EXPECT_EQ (restored.processingEnabled.load(), 0);
    EXPECT_EQ (restored.solo[1].load(), 1);
    EXPECT_FLOAT_EQ (restored.bandProcessors[0].compression.load(), 3.0f);
}

TEST (ProcessorState, BadDataChangesNoParameterAndNeverCrashes)
{
    VorentaAudioProcessor source;
    setParameter (source, "compD", 80.0f);
    juce::MemoryBlock valid;
    // The valid block comes from another instance with compD 80, so any partial load of it would
    // show up as a changed value.
    source.getStateInformation (valid);

    VorentaAudioProcessor processor;
    // The target has its own non-default release and soloC, so a fallback to defaults would also
    // count as a change.
    setParameter (processor, "release", 200.0f);
    setParameter (processor, "soloC", 1.0f);
    const auto before = parameterValues (processor);

    // ASSERT_EQ inside the lambda ends only that call, so later inputs are still tried; the
    // message names the input that changed something.
    auto expectUnchanged = [&] (const void* data, int size, const juce::String& what)
    {
        processor.setStateInformation (data, size);
        ASSERT_EQ (parameterValues (processor), before) << what;
    };

    expectUnchanged (nullptr, 0, "no data");
    expectUnchanged (valid.getData(), 0, "empty");

    for (int size = 1; size < (int) valid.getSize(); ++size)
        expectUnchanged (valid.getData(), size, "truncated to " + juce::String (size));

    // Wraps XML text with copyXmlToBinary so that these inputs reach the XML content; every listed
    // text is well-formed, so parseXML yields a tree to dereference.
    auto binaryOf = [] (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    };

    const juce::String wellFormedButWrong[] = {
        "<OTHERSTATE><PARAM id=\"compA\" value=\"10\"/></OTHERSTATE>",
        "<PARAMETERS><PARAM id=\"compA\" value=\"nan\"/><PARAM id=\"compB\" value=\"inf\"/></PARAMETERS>",
        "<PARAMETERS><PARAM id=\"compA\" value=\"abc\"/><PARAM id=\"compB\"/></PARAMETERS>",
        "<PARAMETERS><PARAM id=\"notAParameter\" value=\"1\"/><OTHER id=\"compA\"/></PARAMETERS>",
        "<PARAMETERS/>",
    };

    for (const auto& text : wellFormedButWrong)
    {
        const auto block = binaryOf (text);
        expectUnchanged (block.getData(), (int) block.getSize(), text);
    }

    std::mt19937 random (1234);
    std::uniform_int_distribution<int> byte (0, 255), length (1, 400);

    for (int round = 0; round < 3000; ++round)
    {
        std::vector<unsigned char> data ((size_t) length (random));
        for (auto& d : data)
            d = (unsigned char) byte (random);

        // Half of the inputs carry the binary-XML header so they reach the parser.
        if (round % 2 == 0 && data.size() >= 8)
        {
            const juce::uint32 magic = 0x21324356, textLength = (juce::uint32) data.size() - 9;
            std::memcpy (data.data(), &magic, 4);
            std::memcpy (data.data() + 4, &textLength, 4);
        }

        expectUnchanged (data.data(), (int) data.size(), "random input " + juce::String (round));
    }

    // Valid data with flipped bytes may legitimately carry other values, but
    // every value must stay a legal one.
    for (int round = 0; round < 2000; ++round)
    {
        // Each round starts again from the valid block and overwrites three positions, each drawn
        // anew, so the same position may be hit twice.
        juce::MemoryBlock corrupted (valid);
        for (int flips = 0; flips < 3; ++flips)
            corrupted[(size_t) std::uniform_int_distribution<int> (0, (int) valid.getSize() - 1) (random)] =
                (char) byte (random);

        // Values are not compared with the earlier snapshot, since changed bytes can load as a
        // different legal value; only the 0 to 1 range is required.
        processor.setStateInformation (corrupted.getData(), (int) corrupted.getSize());
        for (auto value : parameterValues (processor))
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f);
    }
}
