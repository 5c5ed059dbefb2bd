#pragma once

#include "core/formats/DataEncoding.h"
#include "core/formats/SxPropertySet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

/* Byte helpers the shading tests of stored point and curve blocks share. */
namespace shadingtest
{
    /** The bytes of the base-64 block stored under key (a failed check if it does not decode). */
    inline std::vector<std::uint8_t> storedBytes (const SxPropertySet& set, const char* key)
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (DataEncoding::fromBase64Block (set.getValue (key, {}), block));
        const auto* p = static_cast<const std::uint8_t*> (block.getData());
        return { p, p + block.getSize() };
    }

    /** Appends w as four little-endian bytes. */
    inline void appendWord (std::vector<std::uint8_t>& b, std::uint32_t w)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back ((std::uint8_t) (w >> (8 * i)));
    }

    /** Appends the bit pattern of f as four little-endian bytes. */
    inline void appendFloat (std::vector<std::uint8_t>& b, float f)
    {
        std::uint32_t w;
        std::memcpy (&w, &f, 4);
        appendWord (b, w);
    }
}
