/*
 * Keeps images and byte blocks under text keys in tables of a SQLite database file. Each call
 * opens its own Database, prepares one Statement on it and closes both on return, so no connection
 * or state is shared between calls. Images travel as PNG data: storing encodes and then writes a
 * blob, while loading reads the blob and then decodes it. Blobs are scrambled on the way in and
 * unscrambled on the way out. Failures show up as false, zero or an empty result.
 */
#include "core/store/ImageStore.h"

#include "core/formats/DecodedImages.h"
#include "core/formats/FrameworkImageDecoding.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "platform/AppEnvironment.h"

#include <sqlite3.h>

#include <limits>
#include <vector>

namespace
{
    // XORs every byte with the same key in place. A second pass restores the original bytes, so
    // reading and writing share this function.
    void scramble (void* data, std::size_t size) noexcept
    {
        auto* bytes = static_cast<std::uint8_t*> (data);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = (std::uint8_t) (bytes[i] ^ ImageStore::kScrambleKey);
    }

    /** A statement that finalises itself. */
    struct Statement
    {
        Statement (sqlite3* db, const juce::String& sql)
        {
            if (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &stmt, nullptr) != SQLITE_OK)
                stmt = nullptr;
        }

        // Finalising a null statement does nothing, so a failed prepare needs no special case
        // here.
        ~Statement() { sqlite3_finalize (stmt); }

        // A copy would finalise the same statement twice. Database::prepare can still return one
        // by value because it is built directly in the caller's variable.
        Statement (const Statement&) = delete;
        Statement& operator= (const Statement&) = delete;

        // Parameter indexes start at 1. SQLite takes its own copy of the text, so the string
        // needn't outlive the call.
        bool bindText (int index, const juce::String& text)
        {
            return sqlite3_bind_text (stmt, index, text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), SQLITE_TRANSIENT) == SQLITE_OK;
        }

        sqlite3_stmt* stmt = nullptr;
    };

    /** The opened database of a store with its table made sure of; closes itself. */
    class Database
    {
    public:
        // Leaves db null when the table name is refused, the path is empty, or the folder or file
        // can't be opened; callers must check isOpen before preparing anything.
        Database (const juce::String& table, const juce::String& database)
        {
            if (! ImageStore::isValidTableName (table))
                return;
            // SQLite can create the database file but not its folder, so the folder has to exist
            // before the open.
            const auto file = ImageStore::imageStorePath (database);
            if (file == juce::File() || ! AppEnvironment::ensureApplicationDataFolder())
                return;

            if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            {
                // A failed open can still hand back a handle, which has to be closed too.
                sqlite3_close (db);
                db = nullptr;
                return;
            }

            // Waits up to 2000 ms for a lock held by another connection before a statement fails
            // as busy.
            sqlite3_busy_timeout (db, 2000);
            // A table name can't be bound as a parameter, so it goes into the SQL text. The quotes
            // also let an SQL keyword such as "order" serve as a name.
            quotedTable = "\"" + table + "\"";
            sqlite3_exec (db, ("CREATE TABLE IF NOT EXISTS " + quotedTable + "(key TEXT PRIMARY KEY, value BLOB)").toRawUTF8(),
                          nullptr, nullptr, nullptr);
        }

        // Statements must be finalised before this runs, or the close is refused. Callers declare
        // the Statement after the Database, so it is destroyed first.
        ~Database() { sqlite3_close (db); }

        bool isOpen() const noexcept { return db != nullptr; }

        /** A statement whose "$T" stands for the quoted table name. */
        Statement prepare (const char* sql) const
        {
            return Statement (db, juce::String (sql).replace ("$T", quotedTable));
        }

    private:
        sqlite3* db = nullptr;
        juce::String quotedTable;
    };

    // Gives an empty block when the key is missing or the read fails; the two cases look the same.
    juce::MemoryBlock readBlob (const juce::String& key, const juce::String& table, const juce::String& database)
    {
        juce::MemoryBlock block;
        ImageStore::readImageStoreBlob (key, table, database, block);
        return block;
    }

    bool storeJuceImage (const juce::Image& image, int width, int height, const juce::String& key,
                         const juce::String& table, const juce::String& database)
    {
        if (! image.isValid())
            return false;

        // The initial size is a guess of a quarter byte per pixel, 200000 bytes for 1000 x 800,
        // and the stream grows if needed. Multiplying as double avoids int overflow.
        juce::MemoryOutputStream png ((size_t) juce::jmax (0, (int) ((double) width * height * 0.25)));
        if (! juce::PNGImageFormat().writeImageToStream (image, png))
            return false;
        return ImageStore::writeImageStoreBlob (png.getData(), png.getDataSize(), key, table, database);
    }
}

namespace ImageStore
{
    // Accepts 1 to 64 ASCII letters, digits and underscores, not starting with a digit: "_2a"
    // passes, "2a" doesn't. Names starting with "sqlite_" are reserved by SQLite.
    bool isValidTableName (const juce::String& table)
    {
        if (table.isEmpty() || table.length() > 64 || table.startsWithIgnoreCase ("sqlite_"))
            return false;
        if (! (juce::CharacterFunctions::isLetter (table[0]) || table[0] == '_') || table[0] > 127)
            return false;
        return table.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_");
    }

    juce::File imageStorePath (const juce::String& database)
    {
        return AppEnvironment::getApplicationDataFile (database);
    }

    juce::StringArray listImageStoreKeys (const juce::String& table, const juce::String& database)
    {
        juce::StringArray keys;
        const Database db (table, database);
        if (! db.isOpen())
            return keys;

        // New rows normally get a rowid above the largest present, so the keys come out in the
        // order they were stored.
        auto s = db.prepare ("SELECT key FROM $T ORDER BY rowid");
        while (s.stmt != nullptr && sqlite3_step (s.stmt) == SQLITE_ROW)
        {
            // The text must be fetched before its byte count, so that the count refers to the
            // UTF-8 form.
            const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (s.stmt, 0));
            keys.add (juce::String::fromUTF8 (text != nullptr ? text : "", sqlite3_column_bytes (s.stmt, 0)));
        }
        return keys;
    }

    int countImageStoreKeys (const juce::String& table, const juce::String& database)
    {
        const Database db (table, database);
        if (! db.isOpen())
            return 0;

        auto s = db.prepare ("SELECT COUNT(*) FROM $T");
        return (s.stmt != nullptr && sqlite3_step (s.stmt) == SQLITE_ROW) ? sqlite3_column_int (s.stmt, 0) : 0;
    }

    // Appends the value to the block and keeps what it already holds. The block stays unchanged
    // when the key is missing, the value is empty or the database fails.
    void readImageStoreBlob (const juce::String& key, const juce::String& table, const juce::String& database,
                             juce::MemoryBlock& block)
    {
        const Database db (table, database);
        if (! db.isOpen())
            return;

        auto s = db.prepare ("SELECT value FROM $T WHERE key = ?");
        if (s.stmt == nullptr || ! s.bindText (1, key) || sqlite3_step (s.stmt) != SQLITE_ROW)
            return;

        const void* data = sqlite3_column_blob (s.stmt, 0);
        const int size = sqlite3_column_bytes (s.stmt, 0);
        if (data == nullptr || size <= 0)
            return;

        // Only the appended part is unscrambled: with 10 bytes present and 5 read, bytes 10 to 14
        // change.
        const size_t start = block.getSize();
        block.append (data, (size_t) size);
        scramble (static_cast<char*> (block.getData()) + start, (size_t) size);
    }

    // Only adds: the key is the primary key, so writing an existing one fails, gives false and
    // keeps the old value. To replace a value, delete its key first.
    bool writeImageStoreBlob (const void* data, std::size_t size, const juce::String& key,
                              const juce::String& table, const juce::String& database)
    {
        // SQLite takes the blob size as an int, so larger blocks are refused before the cast.
        if (size > (std::size_t) std::numeric_limits<int>::max() || (data == nullptr && size > 0))
            return false;

        const Database db (table, database);
        if (! db.isOpen())
            return false;

        // Works on a copy to leave the caller's bytes untouched. It is declared before the
        // statement and so outlives it, which SQLITE_STATIC needs because SQLite doesn't copy the
        // blob.
        std::vector<std::uint8_t> scrambled (static_cast<const std::uint8_t*> (data), static_cast<const std::uint8_t*> (data) + size);
        scramble (scrambled.data(), scrambled.size());

        auto s = db.prepare ("INSERT INTO $T(key, value) VALUES(?, ?)");
        return s.stmt != nullptr && s.bindText (1, key)
            && sqlite3_bind_blob (s.stmt, 2, scrambled.data(), (int) scrambled.size(), SQLITE_STATIC) == SQLITE_OK
            && sqlite3_step (s.stmt) == SQLITE_DONE;
    }

    // True also when no row has the key, since the statement still runs to its end.
    bool deleteImageStoreKey (const juce::String& key, const juce::String& table, const juce::String& database)
    {
        const Database db (table, database);
        if (! db.isOpen())
            return false;

        auto s = db.prepare ("DELETE FROM $T WHERE key = ?");
        return s.stmt != nullptr && s.bindText (1, key) && sqlite3_step (s.stmt) == SQLITE_DONE;
    }

    juce::Image loadImageStoreImage (const juce::String& key, const juce::String& table, const juce::String& database)
    {
        const auto bytes = readBlob (key, table, database);
        return bytes.isEmpty() ? juce::Image() : FrameworkImageDecoding::decode (bytes.getData(), bytes.getSize());
    }

    SxImageRgbaBytes* loadImageStoreRgbaImage (const juce::String& key, const juce::String& table, const juce::String& database)
    {
        return DecodedImages::toRgbaImage (loadImageStoreImage (key, table, database));
    }

    // Alpha images are stored as PNG like the others, so this loads the RGBA form first and
    // converts that.
    SxImageAlphaByte* loadImageStoreAlphaImage (const juce::String& key, const juce::String& table, const juce::String& database)
    {
        return DecodedImages::toAlphaImageReleasing (loadImageStoreRgbaImage (key, table, database));
    }

    bool storeImageStoreRgbaImage (const SxImageRgbaBytes& image, const juce::String& key,
                                   const juce::String& table, const juce::String& database)
    {
        return storeJuceImage (toJuceImage (image), image.width, image.height, key, table, database);
    }

    bool storeImageStoreAlphaImage (const SxImageAlphaByte& image, const juce::String& key,
                                    const juce::String& table, const juce::String& database)
    {
        return storeJuceImage (image.toJuceImage(), image.width, image.height, key, table, database);
    }
}
