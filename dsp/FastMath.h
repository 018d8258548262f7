#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Single-precision natural logarithm and exponential written without calls or
// branches, so that a loop over a block that uses them compiles to SIMD code
// (plain SSE2 is enough; with GCC the loop's file needs -fno-trapping-math). Both stay within about 1 ulp of the library functions
// (see FastMathTests): range reduction to a power of two and a short minimax
// polynomial in the reduced argument, the classic Cephes single-precision
// coefficients. Special values behave as in the library: NaN gives NaN, log of
// 0 is -inf, log of a negative number NaN, log of +inf +inf, exp of large
// arguments +inf and of very negative ones 0 (through the subnormal range).
namespace fastmath
{
    namespace detail
    {
        inline std::int32_t bitsOf (float x) noexcept
        {
            std::int32_t i;
            std::memcpy (&i, &x, sizeof (i));
            return i;
        }

        inline float floatOf (std::int32_t i) noexcept
        {
            float x;
            std::memcpy (&x, &i, sizeof (x));
            return x;
        }

        // 2^n for -126 <= n <= 127 (the shift is done unsigned, so an
        // out-of-range n gives a wrong value rather than undefined behaviour).
        inline float powerOfTwo (std::int32_t n) noexcept
        {
            return floatOf (static_cast<std::int32_t> (static_cast<std::uint32_t> (n + 127) << 23));
        }
    }

    // Every floating-point operation below runs unconditionally and only the
    // results are selected: a conditional one would stop the compiler from
    // turning the branches into selects (it may not speculate an operation
    // that could raise a floating-point exception), and so from vectorising.
    inline float ln (float x) noexcept
    {
        constexpr float smallestNormal = std::numeric_limits<float>::min();
        constexpr float infinity = std::numeric_limits<float>::infinity();

        // Subnormal inputs are scaled into the normal range first.
        const bool subnormal = x < smallestNormal;
        const float upscaled = x * 8388608.0f; // 2^23
        const float scaled = subnormal ? upscaled : x;
        const std::int32_t bits = detail::bitsOf (scaled);

        // x = m * 2^e with m in [sqrt(1/2), sqrt(2)).
        std::int32_t e = ((bits >> 23) & 0xff) - 126 - (subnormal ? 23 : 0);
        const float mantissa = detail::floatOf ((bits & 0x007fffff) | 0x3f000000); // [0.5, 1)

        const bool low = mantissa < 0.707106781186547524f;
        e -= low ? 1 : 0;
        const float doubled = (mantissa + mantissa) - 1.0f;
        const float single = mantissa - 1.0f;
        const float m = low ? doubled : single;

        const float z = m * m;
        float p = 7.0376836292e-2f;
        p = p * m - 1.1514610310e-1f;
        p = p * m + 1.1676998740e-1f;
        p = p * m - 1.2420140846e-1f;
        p = p * m + 1.4249322787e-1f;
        p = p * m - 1.6668057665e-1f;
        p = p * m + 2.0000714765e-1f;
        p = p * m - 2.4999993993e-1f;
        p = p * m + 3.3333331174e-1f;

        const auto ef = static_cast<float> (e);
        float y = p * m * z;
        y += -2.12194440e-4f * ef; // low part of ln 2
        y += -0.5f * z;
        float result = m + y;
        result += 0.693359375f * ef; // high part of ln 2, exact in float

        result = x < infinity ? result : x; // +inf and NaN pass through
        result = x == 0.0f ? -infinity : result;
        result = x < 0.0f ? std::numeric_limits<float>::quiet_NaN() : result;
        return result;
    }

    inline float exp (float x) noexcept
    {
        constexpr float infinity = std::numeric_limits<float>::infinity();
        constexpr float largest = 88.72283905206835f;  // ln of the largest float
        constexpr float smallest = -103.972077083991796f; // below this the result rounds to 0

        // Clamped (and NaN replaced) so that every intermediate stays finite and
        // the conversion to an integer is defined; the edges are patched below.
        float xc = x > largest ? largest : x;
        xc = xc < smallest ? smallest : xc;
        xc = x != x ? 0.0f : xc;

        // n = round (x / ln 2), by truncation corrected towards minus infinity.
        const float t = 1.44269504088896341f * xc + 0.5f;
        auto n = static_cast<std::int32_t> (t);
        n -= t < static_cast<float> (n) ? 1 : 0;
        const auto nf = static_cast<float> (n);

        float r = xc - nf * 0.693359375f;
        r = r - nf * -2.12194440e-4f;

        const float z = r * r;
        float p = 1.9875691500e-4f;
        p = p * r + 1.3981999507e-3f;
        p = p * r + 8.3334519073e-3f;
        p = p * r + 4.1665795894e-2f;
        p = p * r + 1.6666665459e-1f;
        p = p * r + 5.0000001201e-1f;
        const float y = p * z + r + 1.0f;

        // y * 2^n in two steps so that neither factor leaves the normal range;
        // only the last product rounds into the subnormals.
        const std::int32_t half = n >> 1;
        float result = (y * detail::powerOfTwo (half)) * detail::powerOfTwo (n - half);

        result = x > largest ? infinity : result;
        result = x < smallest ? 0.0f : result;
        result = x != x ? x : result;
        return result;
    }

    // 20 log10 (max (|x|, floor)): the level of a sample in dB.
    inline float levelDb (float x, float floor) noexcept
    {
        const float a = std::fabs (x);
        const float m = a < floor ? floor : a; // NaN stays NaN
        return 8.68588963806503655f * ln (m); // 20 / ln 10
    }
}
