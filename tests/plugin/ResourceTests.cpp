/*
 * Checks that the images and fonts built into the program decode and have the sizes and formats
 * the editor relies on. A table of expected image properties drives two tests: one decodes each
 * image through JUCE and compares its size and alpha, and another reads the PNG header bytes
 * directly. The background JPEG's marker segments are walked by hand to confirm a baseline frame.
 * The knob filmstrip is cut into square frames whose pointer angle is measured, and both fonts are
 * loaded as typefaces and their text widths compared.
 */
#include "resources/EmbeddedResources.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // The png flag selects the images for the PNG header test and is also the expected
    // hasAlphaChannel result, so only the PNGs may carry alpha.
    struct EmbeddedImage
    {
        const char* name;
        const char* data;
        int size;
        int width, height;
        bool png;
    };

    // The knob filmstrip's height of 8385 is 65 × 129: one square 65 px frame per knob position,
    // which the pointer test depends on.
    std::vector<EmbeddedImage> embeddedImages()
    {
        return {
            { "background", resources::backgroundJpeg, resources::backgroundJpegSize, 1200, 700, false },
            { "tint", resources::tintPng, resources::tintPngSize, 341, 341, true },
            { "button on", resources::buttonOnPng, resources::buttonOnPngSize, 69, 50, true },
            { "button off", resources::buttonOffPng, resources::buttonOffPngSize, 69, 50, true },
            { "knob filmstrip", resources::knobFilmstripPng, resources::knobFilmstripPngSize, 65, 8385, true },
        };
    }

    juce::Image decode (const char* data, int size)
    {
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    // PNG stores its integers most significant byte first, so the bytes 00 00 01 55 give 341.
    std::uint32_t bigEndian32 (const unsigned char* p)
    {
        return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | p[3];
    }
}

TEST (EmbeddedResources, EveryImageDecodesToItsSize)
{
    for (const auto& image : embeddedImages())
    {
        SCOPED_TRACE (image.name);
        ASSERT_NE (image.data, nullptr);
        ASSERT_GT (image.size, 0);

        const auto decoded = decode (image.data, image.size);
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getWidth(), image.width);
        EXPECT_EQ (decoded.getHeight(), image.height);
        EXPECT_EQ (decoded.hasAlphaChannel(), image.png);
    }
}

TEST (EmbeddedResources, PngsAreEightBitRgbaWithoutInterlace)
{
    for (const auto& image : embeddedImages())
    {
        if (! image.png)
            continue;

        SCOPED_TRACE (image.name);
        // 33 bytes is the 8-byte signature, then a 4-byte length, a 4-byte type, 13 bytes of IHDR
        // data and a 4-byte CRC. This keeps the reads up to bytes[28] inside the data.
        ASSERT_GE (image.size, 33);
        const auto* bytes = reinterpret_cast<const unsigned char*> (image.data);
        const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        ASSERT_EQ (std::memcmp (bytes, signature, sizeof (signature)), 0);
        // Bytes 8 to 11 hold the chunk length, so the first chunk's type starts at offset 12.
        ASSERT_EQ (std::memcmp (bytes + 12, "IHDR", 4), 0);   // the header chunk comes first

        // The IHDR data starts at 16: width, height, then bit depth at 24, colour type at 25 and
        // interlace method at 28.
        EXPECT_EQ (bigEndian32 (bytes + 16), (std::uint32_t) image.width);
        EXPECT_EQ (bigEndian32 (bytes + 20), (std::uint32_t) image.height);
        EXPECT_EQ (bytes[24], 8) << "bit depth";
        EXPECT_EQ (bytes[25], 6) << "colour type (6 = RGBA)";
        EXPECT_EQ (bytes[28], 0) << "interlace method";
    }
}

TEST (EmbeddedResources, BackgroundIsBaselineJpegWithThreeComponents)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (resources::backgroundJpeg);
    const auto size = resources::backgroundJpegSize;
    ASSERT_GE (size, 4);
    ASSERT_EQ (bytes[0], 0xff);
    ASSERT_EQ (bytes[1], 0xd8);   // start of image

    // Walk the marker segments up to the start of the scan.
    bool baselineFrame = false, otherFrame = false;
    int components = 0, precision = 0, width = 0, height = 0;

    // The bound keeps the marker pair and the two length bytes readable before they are used.
    for (int pos = 2; pos + 4 <= size;)
    {
        ASSERT_EQ (bytes[pos], 0xff) << "at " << pos;
        const auto marker = bytes[pos + 1];

        // A 0xff following 0xff is padding, so advancing one byte lets the next pair be read as
        // the marker.
        if (marker == 0xff)   // fill byte
        {
            ++pos;
            continue;
        }

        // The length counts its own two bytes but not the marker. The segment therefore ends at
        // pos + 2 + length, and its payload starts at pos + 4.
        const auto length = (bytes[pos + 2] << 8) | bytes[pos + 3];
        ASSERT_LE (pos + 2 + length, size);
        const auto* segment = bytes + pos + 4;

        // A baseline frame header stores precision, then height before width, then the component
        // count.
        if (marker == 0xc0)
        {
            baselineFrame = true;
            precision = segment[0];
            height = (segment[1] << 8) | segment[2];
            width = (segment[3] << 8) | segment[4];
            components = segment[5];
        }
        else if (marker >= 0xc1 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
        {
            // 0xc4, 0xc8 and 0xcc fall inside this range but are not frame headers, so the
            // condition excludes them.
            otherFrame = true;   // progressive, lossless, extended or arithmetic-coded frame
        }

        // Entropy-coded data follows the scan header and is not split into segments, so the walk
        // must stop here.
        if (marker == 0xda)   // start of scan: the frame header has been seen by now
            break;

        pos += 2 + length;
    }

    EXPECT_TRUE (baselineFrame);
    EXPECT_FALSE (otherFrame);
    EXPECT_EQ (precision, 8);
    EXPECT_EQ (components, 3);
    EXPECT_EQ (width, 1200);
    EXPECT_EQ (height, 700);
}

TEST (EmbeddedResources, KnobPointerTurnsClockwiseThroughTwoHundredSeventyDegrees)
{
    const auto strip = decode (resources::knobFilmstripPng, resources::knobFilmstripPngSize);
    ASSERT_TRUE (strip.isValid());
    const auto frameSize = strip.getWidth();
    // 129 frames cover 270 degrees, or 2.109 degrees per frame. Frame 16 should therefore sit at
    // -135 + 16 × 2.109 = -101.25.
    ASSERT_EQ (strip.getHeight() / frameSize, 129);
    ASSERT_EQ (strip.getHeight() % frameSize, 0);

    // The pointer is the brightest part of a frame: the angle of the centroid of
    // its near-white pixels, measured clockwise from straight up.
    auto pointerAngle = [&] (int frame)
    {
        const juce::Image::BitmapData data (strip, 0, frame * frameSize, frameSize, frameSize);
        const auto centre = (float) frameSize * 0.5f;
        float sumX = 0, sumY = 0;
        int count = 0;

        for (int y = 0; y < frameSize; ++y)
        {
            for (int x = 0; x < frameSize; ++x)
            {
                const auto c = data.getPixelColour (x, y);

                // Only opaque, near-white, unsaturated pixels count, so coloured or translucent
                // parts of the knob do not pull the centroid.
                if (c.getAlpha() > 200 && c.getBrightness() > 0.9f && c.getSaturation() < 0.1f)
                {
                    // Adding 0.5 measures from the pixel's centre, giving offsets relative to the
                    // frame's centre.
                    sumX += (float) x + 0.5f - centre;
                    sumY += (float) y + 0.5f - centre;
                    ++count;
                }
            }
        }

        EXPECT_GT (count, 4) << "frame " << frame << " has no bright pointer";
        // Image y grows downward, so -sumY points up. A pointer straight up gives 0, one to the
        // right gives +90 and one at lower left gives -135.
        return juce::radiansToDegrees (std::atan2 (sumX, -sumY));
    };

    const struct { int frame; float degrees; } cases[] = {
        { 0, -135.0f },     // lower left
        { 16, -101.25f },
        { 32, -67.5f },
        { 64, 0.0f },       // straight up
        { 96, 67.5f },
        { 112, 101.25f },
        { 128, 135.0f },    // lower right
    };

    for (const auto& c : cases)
        EXPECT_NEAR (pointerAngle (c.frame), c.degrees, 5.0f) << "frame " << c.frame;
}

TEST (EmbeddedResources, BothFontsLoadAsTypefaces)
{
    const struct { const char* family; const char* data; int size; bool monospaced; } fonts[] = {
        { "Inter", resources::interBoldTtf, resources::interBoldTtfSize, false },
        { "Noto Sans Mono", resources::notoSansMonoBoldTtf, resources::notoSansMonoBoldTtfSize, true },
    };

    for (const auto& f : fonts)
    {
        SCOPED_TRACE (f.family);
        // The typeface is built from the bytes in memory, and a null result fails the test before
        // any dereference.
        const auto typeface = juce::Typeface::createSystemTypefaceFor (f.data, (size_t) f.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), juce::String (f.family));
        EXPECT_EQ (typeface->getStyle(), juce::String ("Bold"));
        EXPECT_GT (typeface->getAscent(), 0.5f);

        // Glyphs exist for the texts the editor shows, and the mono face is monospaced.
        const juce::Font font (typeface);
        EXPECT_GT (font.getStringWidthFloat ("VORENTA 1.1.2 -14.2 kHz"), 0.0f);
        const auto narrow = font.getStringWidthFloat ("iiii"), wide = font.getStringWidthFloat ("WWWW");

        // In a monospaced face "iiii" and "WWWW" have equal widths. A proportional face must make
        // the narrow letters shorter.
        if (f.monospaced)
            EXPECT_FLOAT_EQ (narrow, wide);
        else
            EXPECT_LT (narrow, wide);
    }
}
