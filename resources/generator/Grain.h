#pragma once

// Small deterministic noise helpers for the artwork: the same seed always gives
// the same picture, so regenerating the images changes only what the drawing
// code changes.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artwork
{
    inline std::uint32_t hashBits (std::uint32_t x)
    {
        x ^= x >> 16;
        x *= 0x7feb352dU;
        x ^= x >> 15;
        x *= 0x846ca68bU;
        x ^= x >> 16;
        return x;
    }

    // Uniform value in [0, 1) for a lattice point.
    inline float latticeValue (int x, int y, std::uint32_t seed)
    {
        const auto h = hashBits ((std::uint32_t) x * 0x9e3779b1U
                                 ^ hashBits ((std::uint32_t) y + seed * 0x85ebca6bU));
        return (float) (h >> 8) * (1.0f / 16777216.0f);
    }

    inline float smootherStep (float t)
    {
        return t * t * (3.0f - 2.0f * t);
    }

    inline float lerp (float a, float b, float t)
    {
        return a + (b - a) * t;
    }

    inline float clamp01 (float v)
    {
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }

    // Smooth edge from 0 (at edge0) to 1 (at edge1).
    inline float smoothEdge (float edge0, float edge1, float v)
    {
        return smootherStep (clamp01 ((v - edge0) / (edge1 - edge0)));
    }

    // Bilinear value noise in [0, 1).
    inline float valueNoise (float x, float y, std::uint32_t seed)
    {
        const auto x0 = (int) std::floor (x), y0 = (int) std::floor (y);
        const auto fx = smootherStep (x - (float) x0), fy = smootherStep (y - (float) y0);
        const auto top = lerp (latticeValue (x0, y0, seed), latticeValue (x0 + 1, y0, seed), fx);
        const auto bottom = lerp (latticeValue (x0, y0 + 1, seed), latticeValue (x0 + 1, y0 + 1, seed), fx);
        return lerp (top, bottom, fy);
    }

    // Noise for circular brushing around a centre: it changes quickly across the
    // rings (radius) and slowly along them (arc length), and wraps around each
    // ring without a seam. ringsPerUnit sets the streak width, cellsPerUnit their
    // length. Result in [0, 1).
    inline float ringNoise (float radius, float angle, float ringsPerUnit, float cellsPerUnit, std::uint32_t seed)
    {
        constexpr float twoPi = 6.28318531f;
        const auto ringCoord = radius * ringsPerUnit;
        const auto ring0 = (int) std::floor (ringCoord);
        const auto across = smootherStep (ringCoord - (float) ring0);

        auto along = [&] (int ring)
        {
            const auto ringRadius = (float) ring / ringsPerUnit;
            const auto cells = std::max (3, (int) std::lround (twoPi * ringRadius * cellsPerUnit));
            const auto t = (angle / twoPi + 0.5f) * (float) cells;
            const auto cell = (int) std::floor (t);
            const auto f = smootherStep (t - (float) cell);
            const auto a = ((cell % cells) + cells) % cells;
            const auto b = (a + 1) % cells;
            return lerp (latticeValue (ring, a, seed), latticeValue (ring, b, seed), f);
        };

        return lerp (along (ring0), along (ring0 + 1), across);
    }
}
