// vorenta-screenshot: renders the editor to a PNG while a processor runs a
// programme-like test signal (drums, bass, chords, a stereo pad), with the
// mouse resting over one band so that its knobs and the crossovers show.
//
//   vorenta-screenshot OUT.png [--band 0..3] [--seconds S] [--bypass]

#include "editor/VorentaAudioProcessorEditor.h"
#include "processor/VorentaAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

namespace
{
    // A small arrangement at 120 bpm: kick, snare, hats, a bass line, a chord
    // stab in the middle and a pad that is wider than it is loud.
    class Programme
    {
    public:
        explicit Programme (double rate) : sampleRate (rate) {}

        void render (juce::AudioBuffer<float>& buffer)
        {
            auto* left = buffer.getWritePointer (0);
            auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
            const double twoPi = juce::MathConstants<double>::twoPi;
            const double beat = sampleRate * 0.5;

            for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
            {
                const double t = (double) sample / sampleRate;
                const double inBeat = std::fmod ((double) sample, beat) / sampleRate;
                const int beatIndex = (int) ((double) sample / beat);
                const double inEighth = std::fmod ((double) sample, beat * 0.5) / sampleRate;

                // Kick on every beat: a falling sine with a fast decay.
                if (inBeat * sampleRate < 1.0)
                    kickPhase = 0.0;
                kickPhase += twoPi * (45.0 + 90.0 * std::exp (-inBeat * 30.0)) / sampleRate;
                const double kick = 0.9 * std::sin (kickPhase) * std::exp (-inBeat * 7.0);

                // Snare on 2 and 4; hats on the eighths.
                const double noise = random.nextDouble() * 2.0 - 1.0;
                const double snare = beatIndex % 2 == 1 ? 0.5 * noise * std::exp (-inBeat * 18.0) : 0.0;
                hat = 0.6 * hat + 0.4 * noise;
                const double hats = 0.18 * (noise - hat) * std::exp (-inEighth * 60.0);

                // Bass line, a note per beat.
                static const double bassNotes[] { 55.0, 55.0, 65.41, 73.42, 49.0, 49.0, 61.74, 73.42 };
                bassPhase += twoPi * bassNotes[beatIndex % 8] / sampleRate;
                const double bass = 0.35 * std::tanh (2.5 * std::sin (bassPhase)) * (0.6 + 0.4 * std::exp (-inBeat * 4.0));

                // Chord stab on the off-beats, and a slow pad with opposite phases left and right.
                const double chordEnv = inBeat > 0.25 ? std::exp (-(inBeat - 0.25) * 9.0) : 0.0;
                double chord = 0.0, padL = 0.0, padR = 0.0;
                static const double chordNotes[] { 261.63, 329.63, 392.0, 523.25 };
                for (int n = 0; n < 4; ++n)
                {
                    chordPhase[n] += twoPi * chordNotes[n] / sampleRate;
                    chord += 0.07 * chordEnv * std::sin (chordPhase[n]) * (1.0 + 0.3 * std::sin (3.0 * chordPhase[n]));
                    padL += 0.03 * std::sin (chordPhase[n] * 2.0 + 0.4 * std::sin (twoPi * 0.3 * t));
                    padR += 0.03 * std::sin (chordPhase[n] * 2.0 + 1.3 + 0.4 * std::sin (twoPi * 0.23 * t));
                }

                const double centre = kick + snare + bass + chord;
                left[i] = (float) (centre + hats * 0.8 + padL);
                if (right != nullptr)
                    right[i] = (float) (centre + hats * 1.2 + padR - 0.1 * snare);
            }
        }

    private:
        double sampleRate;
        juce::int64 sample = 0;
        double kickPhase = 0, bassPhase = 0, hat = 0;
        double chordPhase[4] {};
        juce::Random random { 7 };
    };

    juce::MouseEvent mouseEventAt (juce::Component& c, float x, float y)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y },
                                 juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                 { x, y }, now, 1, false);
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    if (args.isEmpty() || args[0].startsWith ("-"))
    {
        std::cerr << "usage: vorenta-screenshot OUT.png [--band 0..3] [--seconds S] [--bypass]\n";
        return 2;
    }

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    const int bandIndex = args.indexOf ("--band");
    const int band = bandIndex > 0 ? juce::jlimit (0, 3, args[bandIndex + 1].getIntValue()) : 1;
    const int secondsIndex = args.indexOf ("--seconds");
    const double seconds = secondsIndex > 0 ? juce::jmax (1.0, args[secondsIndex + 1].getDoubleValue()) : 8.0;

    constexpr double sampleRate = 44100.0;
    constexpr int samplesPerTick = 735;   // the editor's 60 Hz timer
    constexpr int blockSize = 245;

    VorentaAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    auto editor = std::make_unique<VorentaAudioProcessorEditor> (processor, processor.parameterState);
    editor->stopTimer();   // ticked in step with the audio below

    if (args.contains ("--bypass"))
        processor.parameterState.getParameter ("bypass")->setValueNotifyingHost (1.0f);

    // The band filters load their kernels on background threads.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    // Keep the live pointer over the editor, so the hover is not dropped.
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    editor->setTopLeftPosition (pointer - juce::Point<int> (300, 175));

    Programme programme (sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Image scratch (juce::Image::ARGB, editor->scrollMeter.getWidth(), editor->scrollMeter.getHeight(), true);
    auto& meter = editor->scrollMeter;

    const int ticks = (int) (seconds * 60.0);
    for (int tick = 0; tick < ticks; ++tick)
    {
        for (int done = 0; done < samplesPerTick; done += blockSize)
        {
            programme.render (buffer);
            processor.processBlock (buffer, midi);
        }

        if (tick == ticks - 90)
        {
            const auto p1 = meter.crossoverPosition[0], p2 = meter.crossoverPosition[1], p3 = meter.crossoverPosition[2];
            const float centres[] { p1 / 2, (p1 + p2) / 2, (p2 + p3) / 2, (p3 + 1) / 2 };
            meter.mouseMove (mouseEventAt (meter, centres[band] * (float) meter.getWidth(), 0.5f * (float) meter.getHeight()));
        }

        editor->timerCallback();

        // Off screen nothing paints by itself; the trail and smoothing advance per paint.
        juce::Graphics g (scratch);
        meter.paint (g);

        if (tick % 20 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "could not write " << out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << out.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    editor.reset();
    return 0;
}
