#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

/* Helpers several core test files share. */
namespace coretest
{
    /** A block holding the given byte values. */
    inline juce::MemoryBlock bytesOf (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;
        for (int v : values)
        {
            const auto b = (std::uint8_t) v;
            block.append (&b, 1);
        }
        return block;
    }

    /** The bytes compressed by zlib at the given level (a failed check if zlib refuses). */
    inline juce::MemoryBlock zlibCompress (const void* data, std::size_t size, int level)
    {
        uLongf outSize = compressBound ((uLong) size);
        juce::MemoryBlock out (outSize);
        EXPECT_EQ (compress2 (static_cast<Bytef*> (out.getData()), &outSize, static_cast<const Bytef*> (data), (uLong) size, level), Z_OK);
        out.setSize (outSize);
        return out;
    }

    /** The block compressed by zlib at the given level. */
    inline juce::MemoryBlock zlibCompress (const juce::MemoryBlock& data, int level)
    {
        return zlibCompress (data.getData(), data.getSize(), level);
    }

    /** A PNG file of w x h pixels given as R, G, B, A bytes row by row. */
    inline std::vector<std::uint8_t> pngOf (int w, int h, const std::vector<std::uint8_t>& rgba)
    {
        png_image png {};
        png.version = PNG_IMAGE_VERSION;
        png.width = (png_uint_32) w;
        png.height = (png_uint_32) h;
        png.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        png_image_write_to_memory (&png, nullptr, &size, 0, rgba.data(), 0, nullptr);
        std::vector<std::uint8_t> out (size);
        EXPECT_TRUE (png_image_write_to_memory (&png, out.data(), &size, 0, rgba.data(), 0, nullptr));
        out.resize (size);
        return out;
    }

    /** Points the application-data folder at a fresh temporary folder while it lives;
        afterwards the old setting comes back and the folder is deleted. */
    class TemporaryAppDataFolder
    {
    public:
        /** Makes the folder, named from prefix, inside the system's temporary folder. */
        explicit TemporaryAppDataFolder (const char* prefix)
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (juce::String (prefix) + "_" + juce::Uuid().toString(), ""))
        {
            root.createDirectory();
            const char* old = std::getenv ("VELMORIA_APPDATA_DIR");
            hadOld = old != nullptr;
            if (hadOld)
                oldValue = old;
            setenv ("VELMORIA_APPDATA_DIR", root.getFullPathName().toRawUTF8(), 1);
        }

        ~TemporaryAppDataFolder()
        {
            if (hadOld)
                setenv ("VELMORIA_APPDATA_DIR", oldValue.c_str(), 1);
            else
                unsetenv ("VELMORIA_APPDATA_DIR");
            root.deleteRecursively();
        }

        TemporaryAppDataFolder (const TemporaryAppDataFolder&) = delete;
        TemporaryAppDataFolder& operator= (const TemporaryAppDataFolder&) = delete;

        /** The folder standing in for the application-data folder. */
        const juce::File root;

    private:
        bool hadOld = false;
        std::string oldValue;
    };
}
