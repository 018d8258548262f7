#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>

// A small immediate-mode drawing context over JUCE's software renderer, drawing
// into a premultiplied 32-bit ARGB image (alpha in the top byte). It offers
// just what the scrolling band display draws: fill-all, colour and linear
// gradient rectangle fills, stroked rectangle outlines and one line of text.
// Rectangles are (x, y, width, height) in pixels, y downward; colours are
// 0xAARRGGBB values; composition is source-over and a gradient keeps its end
// colours beyond its end points.
class Canvas
{
public:
    struct Rect
    {
        double x = 0, y = 0, w = 0, h = 0;
    };

    struct Point
    {
        double x = 0, y = 0;
    };

    // A linear gradient: two end points and a list of colour stops (offsets 0..1).
    class Gradient
    {
    public:
        void setValues (double x0, double y0, double x1, double y1);
        void resetStops();
        void addStop (double offset, uint32_t argb);

        juce::ColourGradient toJuce() const;

    private:
        juce::Point<float> start, end;
        juce::Array<std::pair<double, uint32_t>> stops;
    };

    // The bytes of a TrueType font; they must outlive everything made from them.
    class FontData
    {
    public:
        bool createFromData (const void* data, size_t size);
        bool isValid() const { return bytes != nullptr; }

        const void* bytes = nullptr;
        size_t numBytes = 0;
    };

    // One typeface of a font file, with the design metrics needed to size it by
    // its em square.
    class FontFace
    {
    public:
        bool createFromData (const FontData& data, int faceIndex);
        bool isValid() const { return typeface != nullptr; }

        juce::Typeface::Ptr typeface;
        // JUCE sizes a typeface by its ascender-to-descender height; this is that
        // height in ems.
        float lineHeightPerEm = 1.0f;
    };

    struct TextMetrics
    {
        // Horizontal ends of the ink bounding box, relative to the origin.
        double x0 = 0, x1 = 0;
    };

    class GlyphBuffer
    {
    public:
        void setUtf8Text (const char* utf8);

        juce::String text;
        juce::GlyphArrangement glyphs;
    };

    // A face at a size in pixels per em.
    class Font
    {
    public:
        bool createFromFace (const FontFace& face, float size);
        bool isValid() const { return valid; }

        void shape (GlyphBuffer& buffer) const;
        void getTextMetrics (const GlyphBuffer& buffer, TextMetrics& metrics) const;

        juce::Font font;

    private:
        bool valid = false;
    };

    Canvas() = default;
    explicit Canvas (juce::Image& target) { begin (target); }
    ~Canvas() { end(); }

    // Begins drawing into an ARGB image; ends any previous drawing.
    bool begin (juce::Image& target);
    void end();
    bool isActive() const { return graphics.has_value(); }

    void fillAll (uint32_t argb);

    void setFillStyle (uint32_t argb);
    void fillRect (const Rect& r);
    void fillRect (const Rect& r, const Gradient& gradient);

    void setStrokeStyle (uint32_t argb);
    void setStrokeWidth (double width);
    // Outlines the rectangle with a line centred on its edges, mitred corners.
    void strokeRect (const Rect& r);

    // Draws one line of text with its baseline starting at the origin.
    void fillUtf8Text (Point origin, const Font& font, const char* utf8);

private:
    std::optional<juce::Graphics> graphics;
    juce::Rectangle<int> bounds;
    juce::Colour fillColour { 0xff000000 };
    juce::Colour strokeColour { 0xff000000 };
    float strokeWidth = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (Canvas)
};
