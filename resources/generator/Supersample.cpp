/*
 * Shrinks an image by a whole-number factor. Each output pixel is the rounded mean of the alpha,
 * red, green and blue values of one factor x factor block of input pixels, read and written
 * through raw ARGB pixel pointers.
 */
#include "Supersample.h"

namespace artwork
{
    juce::Image downsample (const juce::Image& large, int factor)
    {
        // Integer division drops any input rows and columns past the last whole block. A 131-wide
        // input at factor 2 gives 65 columns, and input column 130 is never read.
        const auto width = large.getWidth() / factor, height = large.getHeight() / factor;
        juce::Image small (juce::Image::ARGB, width, height, true);

        const juce::Image::BitmapData in (large, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (small, juce::Image::BitmapData::writeOnly);
        const auto count = (float) (factor * factor);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                float a = 0, r = 0, g = 0, b = 0;

                for (int sy = 0; sy < factor; ++sy)
                {
                    for (int sx = 0; sx < factor; ++sx)
                    {
                        const auto* p = reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (x * factor + sx, y * factor + sy));
                        a += p->getAlpha();
                        r += p->getRed();
                        g += p->getGreen();
                        b += p->getBlue();
                    }
                }

                auto* q = reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y));
                // At factor 2, alphas of 255, 255, 0 and 0 sum to 510, and 510 / 4 = 127.5, which
                // rounds to 128.
                q->setARGB ((juce::uint8) juce::roundToInt (a / count), (juce::uint8) juce::roundToInt (r / count),
                            (juce::uint8) juce::roundToInt (g / count), (juce::uint8) juce::roundToInt (b / count));
            }
        }

        return small;
    }
}
