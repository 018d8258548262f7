#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Loads a built plug-in bundle (VST3 or LV2) through JUCE's own hosting and
// renders audio through it, the way a host would.
namespace vorenta_host
{
// Creates an instance from a .vst3 bundle folder, or from an LV2 bundle folder
// (the folder holding manifest.ttl). Returns null and fills error on failure.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error);

// The ID under which JUCE's VST3 wrapper publishes a parameter declared as id:
// the string's hash with the top bit cleared, written as a decimal number.
juce::String vst3ParameterId (const juce::String& id);

// The hosted parameter whose ID is id (as the plug-in declares it), or null.
// A VST3 host only sees the wrapper's numeric IDs and an LV2 host IDs that end
// in ":" and the plug-in's ID; every form is matched.
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& id);

// Sets a parameter from a value in its own units (Hz, ms, %...), through the
// plug-in's own text-to-value conversion; a switch from 0/1 or off/on.
// Returns false for an unknown ID.
bool setParameterFromText (juce::AudioProcessor& plugin, const juce::String& id, const juce::String& text);

// Runs buffer through the plug-in in place, in blocks of at most blockSize.
void renderInPlace (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer, int blockSize);

// A stereo programme-like test signal: pink-ish noise with a slow level
// movement plus tone bursts, deterministic for a given seed.
juce::AudioBuffer<float> makeProgrammeSignal (double sampleRate, double seconds, int seed = 1);

// Loudness of a whole buffer with the plug-in's own loudness meter: the meter's
// 3 s window is read once per window length and the readings are averaged as
// power, so every sample counts once. In dB, as the meter reads.
float measureLoudness (const juce::AudioBuffer<float>& buffer, double sampleRate);

bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error);
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error);
} // namespace vorenta_host
