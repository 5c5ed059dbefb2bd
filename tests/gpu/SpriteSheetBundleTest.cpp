/*
 * Packs a picture and a frame list into a content bundle in memory and checks that a sprite sheet
 * loads both from it. The bundle serves as the environment's delegate, so the reader gets its
 * bytes through the stream opened there. Order matters: build the bytes, set the delegate, load
 * the index, then load the atlas. The delegate and index are process-wide state, so the test
 * resets both at the end.
 */
#include "gpu/SpriteSheet.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ContentBundleFormat.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/formats/SxPropertySet.h"
#include "platform/AppEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    /** A content bundle held in memory, handed to the reader through the environment. */
    struct MemoryBundle : AppEnvironmentDelegate
    {
        juce::MemoryBlock bytes;

        // The stream keeps its own copy of the bytes, so it stays readable whatever later happens
        // to the block.
        std::unique_ptr<juce::InputStream> openContentBundleStream() const override
        {
            return std::make_unique<juce::MemoryInputStream> (bytes, true);
        }

        /** One group of plain (unscrambled) entries. */
        void build (const juce::String& group, const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
        {
            // The layout is an 8-byte index offset, the entry data, an 8-byte index length, then
            // the index. The offset is unknown until the entries are written, so a zero holds its
            // place.
            juce::MemoryOutputStream out;
            out.writeInt64 (0); // index offset, patched below
            SxPropertySet groupSet;
            groupSet.setInt ("Count", (int) entries.size());
            for (size_t j = 0; j < entries.size(); ++j)
            {
                const juce::String n ((int) j);
                groupSet.setString ("Name" + n, entries[j].first);
                // Taken before the write moves the position, and counted from the start of the
                // bundle: the first entry is at 8, after the offset.
                groupSet.setInt ("Location" + n, (int) out.getPosition());
                groupSet.setInt ("Size" + n, (int) entries[j].second.getSize());
                out.write (entries[j].second.getData(), entries[j].second.getSize());
            }

            SxPropertySet index;
            index.setString (ContentBundleFormat::kVersionKey, "0");
            // A group is itself a property set, stored in the index as one line of XML.
            index.setString (group, SxPropertySet::toOneLineDocument (*groupSet.createXml()));
            juce::MemoryOutputStream indexBytes;
            ASSERT_TRUE (index.writeToStream (indexBytes));

            const auto indexOffset = out.getPosition();
            out.writeInt64 ((juce::int64) indexBytes.getDataSize());
            out << indexBytes.getMemoryBlock();
            bytes = out.getMemoryBlock();
            juce::MemoryOutputStream head;
            head.writeInt64 ((juce::int64) indexOffset);
            bytes.copyFrom (head.getData(), 0, 8);
        }
    };

    juce::MemoryBlock pngOf (int w, int h, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock textOf (const juce::String& text)
    {
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

TEST (SpriteSheetBundle, LoadsPictureAndFrameListFromTheBundle)
{
    MemoryBundle bundle;
    const juce::String atlas ("<plist><dict><key>count</key><string>1</string>"
                              "<key>1_x</key><string>4</string><key>1_y</key><string>8</string>"
                              "<key>1_width</key><string>16</string><key>1_height</key><string>8</string></dict></plist>");
    bundle.build ("Brushes_Test", { { "Sheets\\sheet_01.png", pngOf (32, 16, juce::Colours::red) },
                                    { "sheet_01_atlas.plist", textOf (atlas) } });
    AppEnvironment::setDelegate (&bundle);
    ContentBundle::loadBundleIndex();

    SpriteSheet sheet;
    // Scale 0.5 applies to the frame and not to the picture, which stays 32 wide: x0 = 4 * 0.5 =
    // 2, and y1 = 4 + 4 - 1 = 7.
    ASSERT_TRUE (sheet.loadAtlasFromBundle ("Brushes_Test", "sheet_01", "Brushes_Test", "sheet_01_atlas.plist", 0.5f));
    ASSERT_NE (sheet.getImage(), nullptr);
    EXPECT_EQ (sheet.getImage()->width, 32);
    ASSERT_EQ (sheet.getNumFrames(), 1);
    EXPECT_EQ (sheet.frame (0).x0, 2.0f);
    EXPECT_EQ (sheet.frame (0).y1, 7.0f);
    EXPECT_EQ (sheet.frame (0).averageColour, PackedArgb::fromArgb (255, 255, 0, 0));

    // A missing picture or frame list leaves the atlas as it was.
    EXPECT_FALSE (sheet.loadAtlasFromBundle ("Brushes_Test", "nothing", "Brushes_Test", "sheet_01_atlas.plist", 1.0f));
    EXPECT_FALSE (sheet.loadAtlasFromBundle ("Brushes_Test", "sheet_01", "Brushes_Test", "nothing.plist", 1.0f));
    // Had a failed load at scale 1 taken effect, x0 would now be 4.
    EXPECT_EQ (sheet.getNumFrames(), 1);
    EXPECT_EQ (sheet.frame (0).x0, 2.0f);

    // The delegate points at a local object, so it is cleared before that object goes.
    AppEnvironment::setDelegate (nullptr);
    ContentBundle::loadBundleIndex();
}
