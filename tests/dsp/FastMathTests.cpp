#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
    // Distance in units in the last place, counting across zero.
    std::int64_t ulpDistance (float a, float b)
    {
        const auto key = [] (float x)
        {
            std::int32_t i;
            std::memcpy (&i, &x, sizeof (i));
            return i < 0 ? -static_cast<std::int64_t> (i & 0x7fffffff) : static_cast<std::int64_t> (i);
        };

        const auto d = key (a) - key (b);
        return d < 0 ? -d : d;
    }

    // Largest distance between f and reference over every float from lo to hi
    // whose bit pattern is a multiple of stride apart (positive lo <= hi, or
    // both negative with |lo| >= |hi|, walking the patterns).
    std::int64_t worstUlps (float lo, float hi, std::uint32_t stride,
                            const std::function<float (float)>& f, const std::function<float (float)>& reference)
    {
        std::uint32_t from, to;
        std::memcpy (&from, &lo, sizeof (from));
        std::memcpy (&to, &hi, sizeof (to));

        if (from > to)
            std::swap (from, to);

        std::int64_t worst = 0;

        for (std::uint64_t bits = from; bits <= to; bits += stride)
        {
            const auto pattern = static_cast<std::uint32_t> (bits);
            float x;
            std::memcpy (&x, &pattern, sizeof (x));
            worst = std::max (worst, ulpDistance (f (x), reference (x)));
        }

        return worst;
    }

    struct Range
    {
        float lo, hi;
    };
}

TEST (FastMath, LogarithmWithinOneUlpOfTheLibrary)
{
    // Subnormals, tiny, around 1 (where the reduction switches), audio levels, huge.
    const Range ranges[] = { { 1e-45f, 1e-38f }, { 1e-38f, 1e-21f }, { 0.5f, 2.0f },
                             { 1e-21f, 16.0f }, { 16.0f, 3.4e38f } };

    for (const auto& r : ranges)
        EXPECT_LE (worstUlps (r.lo, r.hi, 97, fastmath::ln, [] (float x) { return std::log (x); }), 1)
            << r.lo << " .. " << r.hi;
}

TEST (FastMath, ExponentialWithinOneUlpOfTheLibrary)
{
    // Into the subnormal results, gains of -120 .. +120 dB (x 0.115), up to overflow.
    const Range ranges[] = { { -103.9f, -87.0f }, { -87.0f, -14.0f }, { -14.0f, -1e-30f },
                             { 1e-30f, 14.0f }, { 14.0f, 88.72f } };

    for (const auto& r : ranges)
        EXPECT_LE (worstUlps (r.lo, r.hi, 97, fastmath::exp, [] (float x) { return std::exp (x); }), 1)
            << r.lo << " .. " << r.hi;
}

TEST (FastMath, SampleLevelWithinThreeUlpsOfTwentyLog10)
{
    // The library expression rounds twice itself (log10, then x 20).
    const auto reference = [] (float x) { return 20.0f * std::log10 (std::max (std::abs (x), 1e-21f)); };
    const auto level = [] (float x) { return fastmath::levelDb (x, 1e-21f); };

    EXPECT_LE (worstUlps (1e-30f, 10.0f, 31, level, reference), 3);
    EXPECT_LE (worstUlps (-1e-30f, -10.0f, 31, level, reference), 3);
    EXPECT_LE (ulpDistance (level (0.0f), reference (0.0f)), 3);
}

TEST (FastMath, SpecialValuesAsTheLibrary)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    const float lnCases[] = { 0.0f, -0.0f, -1.0f, -inf, inf, nan, 1.0f, std::numeric_limits<float>::denorm_min() };

    for (const float x : lnCases)
    {
        const float expected = std::log (x);
        const float got = fastmath::ln (x);

        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (got)) << x;
        else
            EXPECT_EQ (got, expected) << x;
    }

    const float expCases[] = { 0.0f, -inf, inf, nan, 88.73f, 1000.0f, -104.0f, -1000.0f };

    for (const float x : expCases)
    {
        const float expected = std::exp (x);
        const float got = fastmath::exp (x);

        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (got)) << x;
        else
            EXPECT_EQ (got, expected) << x;
    }

    EXPECT_TRUE (std::isnan (fastmath::levelDb (nan, 1e-21f)));
    EXPECT_EQ (fastmath::levelDb (inf, 1e-21f), inf);
}
