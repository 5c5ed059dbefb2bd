#include "tests/core/CoreTestHelpers.h"

#include "core/store/ImageStore.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "platform/AppEnvironment.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>

namespace
{
    /** Points the application-data folder at a fresh temporary folder. */
    class ImageStoreTest : public ::testing::Test
    {
    protected:
        coretest::TemporaryAppDataFolder appData { "store" };
        const juce::File& root = appData.root;

        /** The raw value of a row as SQLite holds it. */
        juce::MemoryBlock rawValue (const juce::String& database, const juce::String& table, const juce::String& key)
        {
            juce::MemoryBlock out;
            sqlite3* db = nullptr;
            sqlite3_open (ImageStore::imageStorePath (database).getFullPathName().toRawUTF8(), &db);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (db, ("SELECT value FROM " + table + " WHERE key = ?").toRawUTF8(), -1, &s, nullptr);
            sqlite3_bind_text (s, 1, key.toRawUTF8(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step (s) == SQLITE_ROW)
                out.append (sqlite3_column_blob (s, 0), (size_t) sqlite3_column_bytes (s, 0));
            sqlite3_finalize (s);
            sqlite3_close (db);
            return out;
        }
    };

    juce::String readText (const juce::String& key, const char* table, const char* database)
    {
        juce::MemoryBlock block;
        ImageStore::readImageStoreBlob (key, table, database, block);
        return block.toString();
    }
}

TEST_F (ImageStoreTest, AStoreNeverWrittenIsCreatedEmpty)
{
    EXPECT_TRUE (ImageStore::listImageStoreKeys ("Textures", "Pictures.db").isEmpty());
    EXPECT_TRUE (ImageStore::imageStorePath ("Pictures.db").existsAsFile());
    EXPECT_EQ (ImageStore::imageStorePath ("Pictures.db").getParentDirectory(), AppEnvironment::getApplicationDataFolder());
    EXPECT_FALSE (ImageStore::loadImageStoreImage ("any", "Textures", "Pictures.db").isValid());
    EXPECT_EQ (ImageStore::loadImageStoreRgbaImage ("any", "Textures", "Pictures.db"), nullptr);
    EXPECT_EQ (ImageStore::countImageStoreKeys ("Textures", "Pictures.db"), 0);
}

TEST_F (ImageStoreTest, BlobsRoundTripScrambledAndKeepTheirFirstValue)
{
    const juce::String keys[] = { "b", "a", "it's; DROP TABLE Textures; --", juce::String::fromUTF8 ("caf\xc3\xa9") };
    for (const auto& key : keys)
    {
        const auto value = "value of " + key;
        EXPECT_TRUE (ImageStore::writeImageStoreBlob (value.toRawUTF8(), value.getNumBytesAsUTF8(), key, "Textures", "Pictures.db"));
    }

    EXPECT_EQ (ImageStore::listImageStoreKeys ("Textures", "Pictures.db").joinIntoString ("|"),
               juce::StringArray (keys, 4).joinIntoString ("|"));   // insertion order
    EXPECT_EQ (ImageStore::countImageStoreKeys ("Textures", "Pictures.db"), 4);
    EXPECT_EQ (readText (keys[2], "Textures", "Pictures.db"), "value of " + keys[2]);

    // The stored bytes differ from the written ones in every position.
    const auto raw = rawValue ("Pictures.db", "Textures", "a");
    const juce::String written ("value of a");
    ASSERT_EQ (raw.getSize(), (size_t) written.length());
    for (int i = 0; i < written.length(); ++i)
        EXPECT_NE ((char) raw[(size_t) i], written[i]);

    // A second value under a key leaves the first.
    EXPECT_FALSE (ImageStore::writeImageStoreBlob ("new", 3, "a", "Textures", "Pictures.db"));
    EXPECT_EQ (readText ("a", "Textures", "Pictures.db"), "value of a");

    // Appends to what the block holds; a missing key appends nothing.
    juce::MemoryBlock block ("x", 1);
    ImageStore::readImageStoreBlob ("a", "Textures", "Pictures.db", block);
    ImageStore::readImageStoreBlob ("missing", "Textures", "Pictures.db", block);
    EXPECT_EQ (block.toString(), "xvalue of a");

    EXPECT_TRUE (ImageStore::deleteImageStoreKey (keys[2], "Textures", "Pictures.db"));
    EXPECT_EQ (ImageStore::countImageStoreKeys ("Textures", "Pictures.db"), 3);
    EXPECT_EQ (ImageStore::countImageStoreKeys ("Other", "Pictures.db"), 0);   // one table per list
}

TEST_F (ImageStoreTest, ImagesComeBackAsEveryImageType)
{
    auto image = sxAdopt (SxImageRgbaBytes::createBlank (3, 2));
    image->fill (PackedArgb::fromArgb (255, 30, 60, 91));
    image->setPixel (PackedArgb::fromArgb (255, 255, 0, 0), 2, 1);
    ASSERT_TRUE (ImageStore::storeImageStoreRgbaImage (*image, "photo", "Textures", "Pictures.db"));

    auto back = sxAdopt (ImageStore::loadImageStoreRgbaImage ("photo", "Textures", "Pictures.db"));
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->equals (*image));

    auto alpha = sxAdopt (ImageStore::loadImageStoreAlphaImage ("photo", "Textures", "Pictures.db"));
    ASSERT_NE (alpha, nullptr);
    EXPECT_EQ (alpha->pixels[0], 60);   // (30 + 60 + 91) / 3
    EXPECT_EQ (alpha->pixels[5], 85);

    auto grey = sxAdopt (SxImageAlphaByte::createBlank (2, 2));
    grey->pixels[1] = 77;
    ASSERT_TRUE (ImageStore::storeImageStoreAlphaImage (*grey, "mask", "Textures", "Pictures.db"));
    auto greyBack = sxAdopt (ImageStore::loadImageStoreAlphaImage ("mask", "Textures", "Pictures.db"));
    ASSERT_NE (greyBack, nullptr);
    EXPECT_EQ (greyBack->pixels[1], 77);

    ImageStore::writeImageStoreBlob ("junk", 4, "junk", "Textures", "Pictures.db");
    ImageStore::writeImageStoreBlob ("", 0, "empty", "Textures", "Pictures.db");
    EXPECT_FALSE (ImageStore::loadImageStoreImage ("junk", "Textures", "Pictures.db").isValid());
    EXPECT_FALSE (ImageStore::loadImageStoreImage ("empty", "Textures", "Pictures.db").isValid());
}

TEST_F (ImageStoreTest, NamesCannotReachOutsideTheirPlace)
{
    const char* badTables[] = { "", "a b", "t; DROP TABLE x", "t\"", "1abc", "sqlite_master", "x-y",
                                "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcde" };
    for (const char* table : badTables)
    {
        EXPECT_FALSE (ImageStore::isValidTableName (table)) << table;
        EXPECT_FALSE (ImageStore::writeImageStoreBlob ("v", 1, "k", table, "Pictures.db")) << table;
        EXPECT_TRUE (ImageStore::listImageStoreKeys (table, "Pictures.db").isEmpty());
    }
    EXPECT_TRUE (ImageStore::isValidTableName ("_Brush_Textures2"));

    const char* badDatabases[] = { "", "..", "../outside.db", "sub/inner.db", "/tmp/abs.db" };
    for (const char* database : badDatabases)
    {
        EXPECT_EQ (ImageStore::imageStorePath (database), juce::File()) << database;
        EXPECT_FALSE (ImageStore::writeImageStoreBlob ("v", 1, "k", "Textures", database)) << database;
        EXPECT_EQ (ImageStore::countImageStoreKeys ("Textures", database), 0);
    }
    EXPECT_FALSE (root.getChildFile ("outside.db").exists());

    // A file that is not a database reads as empty.
    ASSERT_TRUE (AppEnvironment::ensureApplicationDataFolder());
    AppEnvironment::getApplicationDataFile ("broken.db").replaceWithText (juce::String::repeatedString ("not sqlite ", 500));
    EXPECT_TRUE (ImageStore::listImageStoreKeys ("Textures", "broken.db").isEmpty());
    EXPECT_FALSE (ImageStore::writeImageStoreBlob ("v", 1, "k", "Textures", "broken.db"));
}
