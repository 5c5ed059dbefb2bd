/*
 * Exercises the list of recent colours: how entries are added, removed and reset, and how the list
 * passes through the settings file and a property set. Colours travel as packed 32-bit words built
 * by word(). A recording listener counts the notifications, and a second store that loads from the
 * settings shows what the first one wrote. Each test sets up a temporary data folder before its
 * stores, so that the folder outlives them.
 */
#include "core/formats/SxPropertySet.h"
#include "core/store/ColorHistoryAddon.h"
#include "tests/core/CoreTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    // Alpha sits in the lowest byte and blue in the highest: word (255, 1, 2, 3) is 0x030201ff.
    uint32_t word (int a, int r, int g, int b) { return (uint32_t) a | (uint32_t) r << 8 | (uint32_t) g << 16 | (uint32_t) b << 24; }

    // Keeps only the latest list and flag; calls tells whether a step notified at all.
    struct RecordingListener : ColorHistoryChangedCallback
    {
        void colorHistoryChanged (std::vector<uint32_t> colours, bool byUser) override
        {
            ++calls;
            last = std::move (colours);
            lastByUser = byUser;
        }
        int calls = 0;
        std::vector<uint32_t> last;
        bool lastByUser = false;
    };
}

TEST (ColorHistoryAddonTest, AddKeepsTheNewestFirstWithinCapacityAndIgnoresEqualEntries)
{
    coretest::TemporaryAppDataFolder folder ("colorhistory");
    ColorHistoryAddon store;
    RecordingListener listener;
    store.setListener (&listener);

    // One more than the capacity of 27: the first colour, red 1, falls off the end and red 28
    // stands in front.
    for (int i = 1; i <= 28; ++i)
        store.addColour (word (255, i, 0, 0));
    ASSERT_EQ (store.getColours().size(), 27u);
    EXPECT_EQ (store.getColours().front(), word (255, 28, 0, 0));
    EXPECT_FALSE (store.contains (word (255, 1, 0, 0)));
    EXPECT_EQ (listener.calls, 28);
    EXPECT_TRUE (listener.lastByUser);

    // A colour already in the list is not moved to the front either, so red 28 stays first.
    store.addColour (word (255, 5, 0, 0));           // present: nothing at all
    EXPECT_EQ (listener.calls, 28);
    EXPECT_EQ (store.getColours().front(), word (255, 28, 0, 0));
    store.addColour (word (128, 5, 0, 0));           // differs in alpha only: a new entry
    EXPECT_EQ (store.getColours().front(), word (128, 5, 0, 0));
    // The listener is declared after the store and destroyed before it, so it is detached while
    // both still exist.
    store.setListener (nullptr);
}

TEST (ColorHistoryAddonTest, RemoveAndResetKeepTheLengthAndPersist)
{
    coretest::TemporaryAppDataFolder folder ("colorhistory");
    ColorHistoryAddon store;
    store.setColours ({ word (255, 1, 2, 3), word (255, 9, 9, 9), word (255, 1, 2, 3), word (10, 4, 5, 6) });
    // Both copies go at once, the rest closes up, and zeros fill the end so that the length stays
    // 4.
    store.removeColour (word (255, 1, 2, 3));
    EXPECT_EQ (store.getColours(), (std::vector<uint32_t> { word (255, 9, 9, 9), word (10, 4, 5, 6), 0, 0 }));
    store.removeColour (word (255, 7, 7, 7));        // absent: nothing

    // No explicit save came before this: removing alone must have written the file. The places
    // beyond the stored entries read as 0.
    ColorHistoryAddon reloaded;
    reloaded.loadFromSettings();
    ASSERT_EQ (reloaded.getColours().size(), 27u);
    EXPECT_EQ (reloaded.getColours()[0], word (255, 9, 9, 9));
    EXPECT_EQ (reloaded.getColours()[1], word (10, 4, 5, 6));
    EXPECT_EQ (reloaded.getColours()[26], 0u);
    EXPECT_TRUE (reloaded.getSettingsFile().existsAsFile());
    EXPECT_EQ (reloaded.getSettingsFile().getFileName(), "Color History.plist");

    // Resetting gives the full capacity of 27 zeros, although the list held only 4 entries before.
    store.reset();
    EXPECT_EQ (store.getColours(), std::vector<uint32_t> (27, 0u));
    reloaded.loadFromSettings();
    EXPECT_EQ (reloaded.getColours(), std::vector<uint32_t> (27, 0u));
}

TEST (ColorHistoryAddonTest, PropertySetFormRoundTripsAndBoundsItsCount)
{
    coretest::TemporaryAppDataFolder folder ("colorhistory");
    ColorHistoryAddon store;
    RecordingListener listener;
    store.setListener (&listener);

    SxPropertySet set;
    store.setColours ({ word (255, 10, 20, 30), word (7, 1, 2, 3) });
    store.saveToPropertySet (set);
    EXPECT_EQ (set.getIntValue ("totalColors"), 2);
    EXPECT_EQ (set.getIntValue ("ColorGreen0"), 20);
    // Emptied first, so that the colours compared below can only come from the property set.
    store.setColours ({});
    store.loadFromPropertySet (set);
    EXPECT_EQ (store.getColours(), (std::vector<uint32_t> { word (255, 10, 20, 30), word (7, 1, 2, 3) }));
    // Two calls of setColours and one load lead to a single notification, marked as not made by
    // the user.
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FALSE (listener.lastByUser);

    struct Case { const char* count; size_t entries; };
    // A missing count means the capacity of 27, a negative one means 0, and a huge one is cut to
    // 256. 40 is accepted although it exceeds the capacity.
    for (const Case& c : { Case { nullptr, 27 }, Case { "0", 0 }, Case { "40", 40 }, Case { "2000000000", 256 }, Case { "-5", 0 } })
    {
        SxPropertySet s;
        if (c.count != nullptr)
            s.setValue ("totalColors", c.count);
        // 300 is 0x12c, whose low byte is 44. The channels that are not set read as 0, alpha
        // included.
        s.setValue ("ColorRed3", 300);                // out of range: low 8 bits
        store.loadFromPropertySet (s);
        EXPECT_EQ (store.getColours().size(), c.entries) << (c.count ? c.count : "missing");
        if (c.entries > 3)
            EXPECT_EQ (store.getColours()[3], word (0, 300 & 0xff, 0, 0));
    }

    // A list longer than the capacity is saved whole; loading from the file reads the capacity.
    SxPropertySet forty;
    forty.setValue ("totalColors", 40);
    store.loadFromPropertySet (forty);
    ColorHistoryAddon reloaded;
    reloaded.loadFromSettings();
    EXPECT_EQ (reloaded.getColours().size(), 27u);
    store.setListener (nullptr);
}
