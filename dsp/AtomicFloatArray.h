#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

// A fixed-size array of floats, each held as a relaxed std::atomic<float>, so
// one thread may write elements while another reads them without a data race.
// Elements are read and written with ordinary syntax:
//
//     float g = matcher.gainDb[0];
//     matcher.gainDb[0] = g * 0.5f;
//     matcher.gainDb[0] += 0.1f;
//
// Storage is allocated only by resize() when the size changes (and by the
// constructors and copy assignment); element access never allocates.
class AtomicFloatArray
{
public:
    // What operator[] returns: behaves like a float& for reads and writes.
    class Reference
    {
    public:
        explicit Reference (std::atomic<float>& e) noexcept : element (e) {}

        operator float() const noexcept                   { return element.load (std::memory_order_relaxed); }
        float get() const noexcept                        { return element.load (std::memory_order_relaxed); }

        Reference& operator= (float v) noexcept           { element.store (v, std::memory_order_relaxed); return *this; }
        Reference& operator= (const Reference& other) noexcept { return *this = other.get(); }
        Reference& operator+= (float v) noexcept          { return *this = get() + v; }
        Reference& operator-= (float v) noexcept          { return *this = get() - v; }
        Reference& operator*= (float v) noexcept          { return *this = get() * v; }

    private:
        std::atomic<float>& element;
    };

    AtomicFloatArray() = default;

    AtomicFloatArray (size_t initialSize, float value)
    {
        resize (initialSize);
        fill (value);
    }

    AtomicFloatArray (const AtomicFloatArray& other)            { *this = other; }

    AtomicFloatArray& operator= (const AtomicFloatArray& other)
    {
        if (this != &other)
        {
            resize (other.numElements);
            for (size_t i = 0; i < numElements; ++i)
                set (i, other.get (i));
        }
        return *this;
    }

    size_t size() const noexcept                                 { return numElements; }

    // Changes the number of elements; reallocates only when it changes, and then
    // every element starts at 0. Not safe against a concurrent reader when it
    // reallocates.
    void resize (size_t newSize)
    {
        if (newSize == numElements)
            return;

        auto fresh = std::make_unique<std::atomic<float>[]> (newSize);
        for (size_t i = 0; i < newSize; ++i)
            fresh[i].store (0.0f, std::memory_order_relaxed);

        elements = std::move (fresh);
        numElements = newSize;
    }

    void fill (float value) noexcept
    {
        for (size_t i = 0; i < numElements; ++i)
            set (i, value);
    }

    float get (size_t index) const noexcept                     { return elements[index].load (std::memory_order_relaxed); }
    void set (size_t index, float value) noexcept               { elements[index].store (value, std::memory_order_relaxed); }

    Reference operator[] (size_t index) noexcept                { return Reference (elements[index]); }
    float operator[] (size_t index) const noexcept              { return get (index); }

private:
    std::unique_ptr<std::atomic<float>[]> elements;
    size_t numElements = 0;
};
