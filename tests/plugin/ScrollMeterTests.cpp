#include "editor/ScrollMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace
{
    constexpr int W = 450, H = 400;   // rows 1 px apart, each 1.0125 px high

    juce::MouseEvent mouseEventAt (juce::Component& c, float x, float y)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y },
                                 juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                 { x, y }, now, 1, false);
    }

    struct Ring
    {
        std::atomic<float> max[ScrollMeter::ringSize];
        std::atomic<float> min[ScrollMeter::ringSize];

        Ring() { fill (0.0f, 0.0f); }

        void fill (float mx, float mn)
        {
            for (int i = 0; i < ScrollMeter::ringSize; ++i)
                set (i, mx, mn);
        }

        void set (int column, float mx, float mn)
        {
            const int i = ((column % ScrollMeter::ringSize) + ScrollMeter::ringSize) % ScrollMeter::ringSize;
            max[i] = mx;
            min[i] = mn;
        }
    };

    class ScrollMeterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            meter.setSize (W, H);
            for (int b = 0; b < 4; ++b)
            {
                meter.maxRing[0][b] = rings[b].max;
                meter.minRing[0][b] = rings[b].min;
            }
        }

        // Paints the display; returns what reached the screen.
        juce::Image paint()
        {
            juce::Image target (juce::Image::ARGB, W, H, true, juce::SoftwareImageType());
            juce::Graphics g (target);
            meter.paint (g);
            return target;
        }

        // Pixel of the drawing itself, before the colour wash.
        juce::Colour drawn (float x, float y) const
        {
            return meter.offscreenImage.getPixelAt ((int) x, (int) y);
        }

        // x of a band's 4 px trace stub, well inside it.
        float stubX (int band) const
        {
            const float p1 = meter.crossoverPosition[0], p2 = meter.crossoverPosition[1], p3 = meter.crossoverPosition[2];
            const float centres[] { p1 / 2 - 0.005f, (p1 + p2) / 2 - 0.006f, (p2 + p3) / 2 - 0.007f, p3 / 2 + 0.492f };
            return std::floor (centres[band] * W) + 2.0f;
        }

        ScrollMeter meter;
        Ring rings[4];
    };
}

TEST (ScrollMeterLifecycle, NothingIsDrawnBeforeTheFirstLayout)
{
    ScrollMeter meter;
    juce::Image target (juce::Image::ARGB, 40, 40, true);
    target.clear (target.getBounds(), juce::Colours::red);

    {
        juce::Graphics g (target);
        meter.paint (g);
    }

    EXPECT_EQ (target.getPixelAt (20, 20), juce::Colours::red);
    EXPECT_EQ (meter.historyIndex, 0);

    meter.setSize (40, 40);
    EXPECT_EQ (meter.offscreenImage.getWidth(), 40);
    EXPECT_EQ (meter.offscreenImage.getFormat(), juce::Image::ARGB);
}

TEST_F (ScrollMeterTest, InitialPaintShowsFaintStubsBarsAndCaption)
{
    paint();

    // Every band's silent trace is a 4 px stub of alpha 46 (mid colours are full blue).
    for (int b = 0; b < 4; ++b)
    {
        SCOPED_TRACE (b);
        EXPECT_NEAR (drawn (stubX (b), H - 20).getBlue(), 46, 2);
        EXPECT_EQ (drawn (stubX (b) - 8, H - 20).getBlue(), 0);
    }

    // The mid bar of band D (alpha 0x21) hangs down to (1.07 - 9.6 / 10.1) h.
    const float edge = (1.07f - 9.6f / 10.1f) * H;
    EXPECT_NEAR (edge, 0.12f * H, 0.01f * H);
    EXPECT_NEAR (drawn (420, edge - 10).getBlue(), 0x21, 2);
    EXPECT_EQ (drawn (420, edge + 10).getBlue(), 0);

    EXPECT_EQ (meter.scaleCaption(), "10dB scale (wet)");
    EXPECT_EQ (meter.historyIndex, 1);
}

TEST_F (ScrollMeterTest, CaptionAndMarkersOnlyWhileHovered)
{
    const auto away = paint();
    const float markerX = meter.crossoverPosition[1] * W;
    EXPECT_EQ (drawn (markerX, 0.9f * H).getRed(), 0);

    meter.mouseOver = 1;
    const auto hovered = paint();
    EXPECT_NEAR (drawn (markerX, 0.5f * H).getRed(), 0x4d, 3);

    int changed = 0;
    for (int y = (int) (0.9f * H); y < (int) (0.985f * H); ++y)
        for (int x = (int) (0.02f * W); x < 100; ++x)
            changed += away.getPixelAt (x, y) != hovered.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (changed, 100);
}

TEST_F (ScrollMeterTest, TraceOpacityFollowsSmoothedGainChange)
{
    struct Case { float gainChangeDb, smoothedDb; int alpha; };
    const Case cases[] {
        { 0.0f, 0.0f, 46 },      // no change: 0.2 of the full alpha
        { -4.0f, -4.0f, 230 },   // 2/3 of the scale floor or more: full alpha
        { 3.2f, 1.056f, 0 },     // a rise (scaled by 0.33) of 1 dB or more: invisible
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.gainChangeDb);
        meter.gainChangeDb[0][1] = c.gainChangeDb;
        meter.smoothedGainChangeDb[0][1] = c.smoothedDb;
        meter.shownBottomDb = meter.rangeBottomDb = -6.0f;
        paint();
        EXPECT_NEAR (drawn (stubX (1), H - 20).getBlue(), c.alpha, 2);
    }
}

TEST_F (ScrollMeterTest, GainChangeRangeWidensAtOnceAndRecoversSlowly)
{
    // Mid only: four band/channel passes per paint, each applying the recovery step.
    meter.gainChangeDb[0][0] = -10.0f;
    paint();
    EXPECT_NEAR (meter.rangeBottomDb, -10.5f + 3 * 0.0002f, 1e-5f);
    EXPECT_NEAR (meter.shownBottomDb, -6.0f + 0.01f * (meter.rangeBottomDb + 6.0f), 1e-5f);
    EXPECT_FLOAT_EQ (meter.smoothedGainChangeDb[0][0], -5.0f);

    meter.gainChangeDb[0][0] = 0.0f;
    const float before = meter.rangeBottomDb;
    paint();
    EXPECT_NEAR (meter.rangeBottomDb, before + 4 * 0.0002f, 1e-5f);

    // A rise is scaled by 0.33 and stored back; a second paint scales it again.
    meter.gainChangeDb[0][2] = 3.0f;
    paint();
    EXPECT_FLOAT_EQ (meter.gainChangeDb[0][2], 0.99f);
    EXPECT_NEAR (meter.rangeTopDb, 1.49f - 0.0002f, 1e-5f);
    paint();
    EXPECT_FLOAT_EQ (meter.gainChangeDb[0][2], 0.99f * 0.33f);
}

TEST_F (ScrollMeterTest, TraceAlignsOnNewestFallingZeroCrossing)
{
    struct Case { int column; int crossingAt; int expectedN; };
    const Case cases[] {
        { 5, 0, -150 },      // no falling crossing among the newest columns; indices wrap below 0
        { 300, -7, -7 },
        { 300, -149, -149 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.crossingAt);
        auto& ring = rings[3];
        ring.fill (0.5f, 0.1f);
        if (c.crossingAt != 0)
            ring.set (c.column - 1 + c.crossingAt, -0.2f, -0.3f);

        // A wide column that must land on row 10 when the trace starts at n.
        ring.set (c.column - 1 + c.expectedN - 10, 1.0f, -1.0f);
        meter.meterColumn = c.column;
        paint();

        const float x = stubX (3) - 100;
        EXPECT_GT (drawn (x, H - 10 + 0.5f).getBlue(), 20);
        EXPECT_EQ (drawn (x, H - 12 + 0.5f).getBlue(), 0);
        EXPECT_EQ (drawn (x, H - 8 + 0.5f).getBlue(), 0);
    }
}

TEST_F (ScrollMeterTest, SoloHidesTracesAndBarsOfOtherBands)
{
    meter.anySolo = 1;
    meter.solo[1] = 1;
    meter.mouseOver = 1;
    paint();

    EXPECT_EQ (drawn (stubX (0), H - 20).getBlue(), 0);
    EXPECT_NEAR (drawn (stubX (1), H - 20).getBlue(), 46, 2);
    EXPECT_EQ (drawn (420, 30).getBlue(), 0);                         // band D's bar
    EXPECT_GT (drawn (meter.crossoverPosition[0] * W, 0.5f * H).getRed(), 0x40);   // markers stay
}

TEST_F (ScrollMeterTest, BypassVeilsEverythingAndCentresTheWord)
{
    meter.bypassed = 1;
    meter.mouseOver = 1;
    paint();

    // Veil over black: 0x08 at alpha 0xc8; no crossover marker under it.
    EXPECT_NEAR (drawn (meter.crossoverPosition[1] * W, 0.9f * H).getRed(), 6, 1);

    int left = W, right = -1, count = 0;
    for (int y = 8; y < H - 8; ++y)          // inside the frame and bevel
        for (int x = 8; x < W - 8; ++x)
            if (drawn ((float) x, (float) y).getGreen() > 40)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                ++count;
            }

    // Centred on 0.49 w by its ink width (the ink starts a side bearing after the origin).
    ASSERT_GT (count, 500);
    EXPECT_NEAR ((left + right + 1) / 2.0f, 0.49f * W, 8.0f);
}

TEST_F (ScrollMeterTest, MouseMoveFindsTheBandUnderThePointer)
{
    struct Case { float x; int band; };
    const Case cases[] { { 0, 0 }, { 112, 0 }, { 113, 1 }, { 224, 1 }, { 225, 2 }, { 338, 3 }, { 449, 3 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        meter.bandChanged = 0;
        meter.mouseMove (mouseEventAt (meter, c.x, 10));
        EXPECT_EQ (meter.bandUnderMouse, c.band);
        EXPECT_EQ (meter.mouseOver, 1);
        EXPECT_EQ (meter.bandChanged, 1);
    }
}

TEST_F (ScrollMeterTest, OnlyAnExitOutsideTheBoundsClearsTheHover)
{
    meter.mouseMove (mouseEventAt (meter, 300, 10));
    meter.bandChanged = 0;

    meter.mouseExit (mouseEventAt (meter, 300, 10));   // into a child lying over the display
    EXPECT_EQ (meter.mouseOver, 1);
    EXPECT_EQ (meter.bandUnderMouse, 2);
    EXPECT_EQ (meter.bandChanged, 0);

    meter.mouseExit (mouseEventAt (meter, 300, H));
    EXPECT_EQ (meter.mouseOver, 0);
    EXPECT_EQ (meter.bandUnderMouse, -1);
    EXPECT_EQ (meter.bandChanged, 1);
}

TEST_F (ScrollMeterTest, PressSendsAChangeMessage)
{
    struct Counter : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    } counter;

    meter.addChangeListener (&counter);
    meter.mouseDown (mouseEventAt (meter, 5, 5));
    EXPECT_EQ (counter.calls, 0);   // delivered asynchronously
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (counter.calls, 1);
    meter.removeChangeListener (&counter);
}
