// Draws the editor's artwork into resources/: background.jpg, tint.png,
// button_on.png, button_off.png and knob_filmstrip.png. The images are
// committed, so a normal build does not run this; run it after changing the
// drawing code:
//
//   cmake -S . -B build/artwork -DVORENTA_ARTWORK=ON
//   cmake --build build/artwork --target vorenta_artwork
//   build/artwork/resources/generator/vorenta_artwork_artefacts/<config>/vorenta_artwork [output-dir] [--mockup file.png]
//
// The output directory defaults to the source tree's resources/. With
// --mockup it also writes a 600 x 350 picture of the editor with stand-ins for
// the controls, to check that the captions sit where the controls are, and
// beside it a close-up sheet of knob frames and button faces.

#include "BackgroundArt.h"
#include "ButtonArt.h"
#include "KnobArt.h"
#include "TintArt.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
    bool writeImage (juce::ImageFileFormat& format, const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! format.writeImageToStream (image, out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        std::cout << file.getFullPathName() << "\n";
        return true;
    }

    juce::Typeface::Ptr loadTypeface (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    // The editor at its real size with simple stand-ins for the controls that
    // lie over the background, placed the way the editor lays them out.
    juce::Image paintMockup (const juce::Image& background, const juce::Image& tint, const juce::Image& knobs,
                             const juce::Image& buttonOn, const juce::Image& buttonOff, juce::Typeface::Ptr mono)
    {
        constexpr int w = 600, h = 350;
        juce::Image mockup (juce::Image::RGB, w, h, true);
        juce::Graphics g (mockup);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (background, 0, 0, w, h, 0, 0, background.getWidth(), background.getHeight());

        // Band display with the faint colour wash.
        const juce::Rectangle<int> display ((int) (0.02f * w), (int) (0.035f * h), (int) (0.66f * w), (int) (0.93f * h));
        g.setColour (juce::Colour (0xff121317));
        g.fillRect (display);
        auto faintTint = tint.createCopy();
        faintTint.multiplyAllAlphas (0.22f);
        g.drawImage (faintTint, display.toFloat());

        // Read-outs.
        const auto monoFont = juce::Font (mono).withHeight (16.0f);
        const juce::Rectangle<int> readouts[] = { { (int) (0.8f * w), (int) (0.036f * h), (int) (0.086f * w), (int) (0.05f * h) },
                                                  { (int) (0.894f * w), (int) (0.036f * h), (int) (0.086f * w), (int) (0.05f * h) } };
        for (auto r : readouts)
        {
            g.setColour (juce::Colours::black);
            g.fillRect (r);
            g.setFont (monoFont);
            g.setColour (juce::Colour (0xccff9900));
            g.drawFittedText ("-14.2", r, juce::Justification::centred, 1);
        }

        // Mid and Side buttons.
        const struct { const char* text; float centre; juce::Colour colour; bool on; } buttons[] = {
            { "Mid", 0.438f, juce::Colour (0xcc00bfff), true }, { "Side", 0.504f, juce::Colour (0xd9d600a8), false } };
        for (const auto& b : buttons)
        {
            const auto bw = (int) (0.08f * w), bh = (int) (0.05f * h);
            const auto cx = (int) (0.736f * w), cy = (int) (b.centre * h);
            const juce::Rectangle<int> r ((int) (cx - bw * 0.5), (int) (cy - bh * 0.5), bw, bh);
            const auto colour = b.on ? b.colour : b.colour.withMultipliedAlpha (0.5f);
            const auto box = r.toFloat().reduced (1.0f);
            g.setColour (juce::Colour (0x80000000));
            g.fillRoundedRectangle (box, 3.0f);
            g.setColour (colour);
            g.drawRoundedRectangle (box, 3.0f, 2.0f);
            g.setFont (monoFont);
            g.drawFittedText (b.text, r, juce::Justification::centred, 1);
        }

        // Global knobs, drawn from the filmstrip the way the knob skin does.
        const float knobCentres[] = { 0.633f, 0.757f, 0.881f };
        const int knobFrames[] = { 40, 64, 100 };
        for (int i = 0; i < 3; ++i)
        {
            const auto side = (int) (0.09f * w);
            const auto x = (int) (0.727f * w), y = (int) (knobCentres[i] * h - 0.045f * w);
            const auto r = (float) side * 0.5f - 0.5f;
            const auto left = (int) ((float) x - 1.0f + (float) side * 0.5f - r);
            const auto top = (int) ((float) y - 1.0f + (float) side * 0.5f - r);
            const auto frameSide = knobs.getWidth();
            g.drawImage (knobs, left, top, 2 * (int) r, 2 * (int) r, 0, knobFrames[i] * frameSide, frameSide, frameSide);
        }

        // Two solo buttons as they show at the bottom of the display.
        const struct { float x; bool on; } solos[] = { { 0.14f, true }, { 0.30f, false } };
        for (const auto& s : solos)
        {
            const auto bw = (int) (0.06f * w), bh = (int) (0.06f * h);
            const auto cx = (int) (s.x * w), cy = (int) (0.86f * h);
            const juce::Rectangle<int> r ((int) (cx - bw * 0.5), (int) (cy - bh * 0.5), bw, bh);
            const auto& image = s.on ? buttonOn : buttonOff;
            g.drawImage (image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image.getWidth(), image.getHeight());
            g.setColour (s.on ? juce::Colour (0xffff6666) : juce::Colour (0xffb2b2b2));
            g.setFont (juce::Font (10.0f, juce::Font::bold));
            g.drawFittedText ("S", r.getX() + 6 - 7, r.getY() + 4 - 2, bw - 12, bh - 8, juce::Justification::centred, 2);
        }

        return mockup;
    }

    // Close-up sheet: knob frames 0, 32, 64, 96, 128 and both button faces,
    // enlarged four times on a mid-grey ground.
    juce::Image paintCloseUps (const juce::Image& knobs, const juce::Image& buttonOn, const juce::Image& buttonOff)
    {
        constexpr int zoom = 4;
        const auto frame = knobs.getWidth();
        juce::Image sheet (juce::Image::RGB, 5 * frame * zoom, (frame + buttonOn.getHeight()) * zoom, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff303236));
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

        for (int i = 0; i < 5; ++i)
            g.drawImage (knobs, i * frame * zoom, 0, frame * zoom, frame * zoom, 0, i * 32 * frame, frame, frame);

        g.drawImage (buttonOn, 0, frame * zoom, buttonOn.getWidth() * zoom, buttonOn.getHeight() * zoom,
                     0, 0, buttonOn.getWidth(), buttonOn.getHeight());
        g.drawImage (buttonOff, buttonOn.getWidth() * zoom, frame * zoom, buttonOff.getWidth() * zoom, buttonOff.getHeight() * zoom,
                     0, 0, buttonOff.getWidth(), buttonOff.getHeight());
        return sheet;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::File outputDir (VORENTA_RESOURCE_DIR);
    juce::File mockupFile;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--mockup" && i + 1 < argc)
            mockupFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            outputDir = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    const juce::File resourceDir (VORENTA_RESOURCE_DIR);
    const auto inter = loadTypeface (resourceDir.getChildFile ("InterBold.otf"));
    const auto mono = loadTypeface (resourceDir.getChildFile ("NotoSansMonoBold.ttf"));

    if (inter == nullptr || mono == nullptr)
    {
        std::cerr << "cannot load the fonts from " << resourceDir.getFullPathName() << "\n";
        return 1;
    }

    outputDir.createDirectory();

    const auto background = artwork::paintBackground (inter);
    const auto tint = artwork::paintTint();
    const auto buttonOn = artwork::paintButton (true);
    const auto buttonOff = artwork::paintButton (false);
    const auto knobs = artwork::paintKnobFilmstrip();

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.92f);
    juce::PNGImageFormat png;

    auto ok = writeImage (jpeg, background, outputDir.getChildFile ("background.jpg"))
           && writeImage (png, tint, outputDir.getChildFile ("tint.png"))
           && writeImage (png, buttonOn, outputDir.getChildFile ("button_on.png"))
           && writeImage (png, buttonOff, outputDir.getChildFile ("button_off.png"))
           && writeImage (png, knobs, outputDir.getChildFile ("knob_filmstrip.png"));

    if (ok && mockupFile != juce::File())
        ok = writeImage (png, paintMockup (background, tint, knobs, buttonOn, buttonOff, mono), mockupFile)
          && writeImage (png, paintCloseUps (knobs, buttonOn, buttonOff),
                         mockupFile.getSiblingFile (mockupFile.getFileNameWithoutExtension() + "-closeups.png"));

    return ok ? 0 : 1;
}
