/*
 * Implements Canvas on top of juce::Graphics. begin wraps the target image in an optional
 * Graphics, the fill and stroke calls draw through it with the colour and width set last, and end
 * releases it; any draw call made while no Graphics is active is ignored. Gradients collect stops
 * and become a linear ColourGradient on each gradient fill. Fonts go from raw bytes (FontData) to
 * a typeface checked against its head and hhea tables (FontFace), then to a sized juce::Font that
 * shapes and measures GlyphBuffer text.
 */
#include "Canvas.h"

#include <cstring>

namespace
{
    // Reads up to 4 bytes, most significant first; the bytes 0x01 0x02 give 258.
    uint32_t readBigEndian (const uint8_t* p, int numBytes)
    {
        uint32_t v = 0;
        for (int i = 0; i < numBytes; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    // Finds a table of a TrueType/OpenType file; null when absent or cut short.
    const uint8_t* findTable (const uint8_t* file, size_t size, const char* tag, size_t minLength)
    {
        // The 12-byte header of the table directory holds the table count at offset 4.
        if (size < 12)
            return nullptr;

        const auto numTables = readBigEndian (file + 4, 2);

        for (uint32_t i = 0; i < numTables; ++i)
        {
            // Each 16-byte record holds a tag, checksum, offset and length; the offset sits 8
            // bytes in.
            const size_t record = 12 + 16 * (size_t) i;

            // The search stops at the first record that would run past the end of the file.
            if (record + 16 > size)
                return nullptr;

            if (std::memcmp (file + record, tag, 4) == 0)
            {
                const size_t offset = readBigEndian (file + record + 8, 4);
                // The table is accepted only if minLength bytes from its offset lie inside the
                // file, which covers the caller's reads at fixed offsets.
                return offset + minLength <= size ? file + offset : nullptr;
            }
        }

        return nullptr;
    }
}

//==============================================================================
void Canvas::Gradient::setValues (double x0, double y0, double x1, double y1)
{
    start = { (float) x0, (float) y0 };
    end = { (float) x1, (float) y1 };
}

void Canvas::Gradient::resetStops()
{
    stops.clearQuick();
}

void Canvas::Gradient::addStop (double offset, uint32_t argb)
{
    // Offsets outside 0..1 are clamped rather than rejected.
    stops.add ({ juce::jlimit (0.0, 1.0, offset), argb });
}

juce::ColourGradient Canvas::Gradient::toJuce() const
{
    juce::ColourGradient g;
    g.point1 = start;
    g.point2 = end;
    g.isRadial = false;

    for (auto& s : stops)
        g.addColour (s.first, juce::Colour (s.second));

    return g;
}

//==============================================================================
bool Canvas::FontData::createFromData (const void* data, size_t size)
{
    // Only the pointer is kept, which is why the bytes must outlive every face and font made from
    // them.
    bytes = (data != nullptr && size > 0) ? data : nullptr;
    numBytes = bytes != nullptr ? size : 0;
    return isValid();
}

bool Canvas::FontFace::createFromData (const FontData& data, int faceIndex)
{
    typeface = nullptr;

    // Only the first face is accepted, so a font collection is rejected for any other index.
    if (! data.isValid() || faceIndex != 0)
        return false;

    auto* file = static_cast<const uint8_t*> (data.bytes);
    auto* head = findTable (file, data.numBytes, "head", 20);
    auto* hhea = findTable (file, data.numBytes, "hhea", 8);

    if (head == nullptr || hhea == nullptr)
        return false;

    // unitsPerEm sits 18 bytes into head; ascender and descender are signed 16-bit values 4 and 6
    // bytes into hhea. For example, ascender 2000, descender -500 and 2048 units give a
    // lineHeightPerEm of about 1.22.
    const auto unitsPerEm = (int) readBigEndian (head + 18, 2);
    const auto ascender = (int16_t) readBigEndian (hhea + 4, 2);
    const auto descender = (int16_t) readBigEndian (hhea + 6, 2);

    if (unitsPerEm <= 0 || ascender - descender <= 0)
        return false;

    typeface = juce::Typeface::createSystemTypefaceFor (data.bytes, data.numBytes);
    lineHeightPerEm = (float) (ascender - descender) / (float) unitsPerEm;
    return isValid();
}

//==============================================================================
void Canvas::GlyphBuffer::setUtf8Text (const char* utf8)
{
    text = juce::String::fromUTF8 (utf8);
    glyphs.clear();
}

bool Canvas::Font::createFromFace (const FontFace& face, float size)
{
    valid = face.isValid();

    // Scaling by lineHeightPerEm makes size mean pixels per em: 64 px with 1.22 gives a JUCE
    // height of about 78.
    if (valid)
        font = juce::Font (face.typeface).withHeight (size * face.lineHeightPerEm);

    return valid;
}

void Canvas::Font::shape (GlyphBuffer& buffer) const
{
    buffer.glyphs.clear();

    // Laying the text out at (0, 0) makes the later metrics relative to the origin.
    if (valid)
        buffer.glyphs.addLineOfText (font, buffer.text, 0.0f, 0.0f);
}

void Canvas::Font::getTextMetrics (const GlyphBuffer& buffer, TextMetrics& metrics) const
{
    juce::Path outline;
    // The box comes from the glyph outlines, so spaces add no ink.
    buffer.glyphs.createPath (outline);
    const auto ink = outline.getBounds();
    metrics.x0 = ink.getX();
    metrics.x1 = ink.getRight();
}

//==============================================================================
bool Canvas::begin (juce::Image& target)
{
    // Ending first means a second begin releases the previous target's Graphics before it takes
    // the new one.
    end();

    if (! target.isValid())
        return false;

    // The Graphics draws into the image until end, so the image must stay alive until then.
    graphics.emplace (target);
    bounds = target.getBounds();
    return true;
}

void Canvas::end()
{
    graphics.reset();
}

void Canvas::fillAll (uint32_t argb)
{
    if (! graphics)
        return;

    graphics->setColour (juce::Colour (argb));
    graphics->fillRect (bounds);
}

void Canvas::setFillStyle (uint32_t argb)
{
    fillColour = juce::Colour (argb);
}

void Canvas::fillRect (const Rect& r)
{
    // Zero, negative or NaN sizes fail the positive test and draw nothing.
    if (! graphics || ! (r.w > 0 && r.h > 0))
        return;

    graphics->setColour (fillColour);
    graphics->fillRect (juce::Rectangle<double> (r.x, r.y, r.w, r.h).toFloat());
}

void Canvas::fillRect (const Rect& r, const Gradient& gradient)
{
    if (! graphics || ! (r.w > 0 && r.h > 0))
        return;

    graphics->setGradientFill (gradient.toJuce());
    graphics->fillRect (juce::Rectangle<double> (r.x, r.y, r.w, r.h).toFloat());
}

void Canvas::setStrokeStyle (uint32_t argb)
{
    strokeColour = juce::Colour (argb);
}

void Canvas::setStrokeWidth (double width)
{
    strokeWidth = (float) width;
}

void Canvas::strokeRect (const Rect& r)
{
    if (! graphics || ! (r.w > 0 && r.h > 0) || ! (strokeWidth > 0))
        return;

    juce::Path outline;
    outline.addRectangle ((float) r.x, (float) r.y, (float) r.w, (float) r.h);
    graphics->setColour (strokeColour);
    // The line is centred on the path, so width 4 reaches 2 px to each side of each edge.
    graphics->strokePath (outline, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered));
}

void Canvas::fillUtf8Text (Point origin, const Font& font, const char* utf8)
{
    if (! graphics || ! font.isValid())
        return;

    juce::GlyphArrangement glyphs;
    // addLineOfText takes the baseline position, so origin.y is the baseline.
    glyphs.addLineOfText (font.font, juce::String::fromUTF8 (utf8), (float) origin.x, (float) origin.y);
    graphics->setColour (fillColour);
    glyphs.draw (*graphics);
}
