// The pictures undo and redo show at once: a stack state's key covers every layer's
// settings (which a snapshot holds as child sets) but not the note of which layer
// was changed or is selected, and the cache keeps the newest pictures of as many states as the
// undo history reaches.

#include "app/shell/StackPictureCache.h"

#include <gtest/gtest.h>

namespace
{
    /** A snapshot as the stack writes it for undo: two layers, their settings as child sets. */
    SxPropertySet snapshotWith (float strokeSize, int activeLayer, const juce::String& secondClass = "SoftPaint")
    {
        SxPropertySet set;
        set.setInt ("LayerCount", 2);
        set.setString ("ClassName1", "Alla Prima");
        set.setString ("ClassName2", secondClass);
        SxPropertySet first, second;
        first.setValue ("strokeSize", strokeSize);
        second.setValue ("softness", 0.25f);
        set.addChildSet (first, "EffectDictionary1");
        set.addChildSet (second, "EffectDictionary2");
        set.setInt ("ActiveUndoLayer", activeLayer);
        return set;
    }

    SxRef<SxImageRgbaBytes> picture (std::uint32_t fill)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (4, 3));
        for (int i = 0; i < 12; ++i)
            image->pixels[i] = fill;
        return image;
    }
}

TEST (StackPictureCacheTest, KeysTellStatesApartByEveryLayersSettingsButNotByTheLayerChanged)
{
    const juce::String key = StackPictureCache::keyOf (snapshotWith (0.5f, 1));
    EXPECT_EQ (StackPictureCache::keyOf (snapshotWith (0.5f, 2)), key);
    // Nor by the layer selected: a click on another layer's row paints nothing.
    SxPropertySet selected = snapshotWith (0.5f, 1);
    selected.setInt ("SelectedLayer", 2);
    selected.setInt ("SelectedSubLayer", 0);
    EXPECT_EQ (StackPictureCache::keyOf (selected), key);
    // A setting inside a layer's child set: the XML form of the stack alone leaves it out.
    EXPECT_NE (StackPictureCache::keyOf (snapshotWith (0.6f, 1)), key);
    EXPECT_NE (StackPictureCache::keyOf (snapshotWith (0.5f, 1, "Canvas")), key);
}

TEST (StackPictureCacheTest, KeepsTheNewestStatesAndHandsOutPicturesThatOutliveIt)
{
    StackPictureCache cache;
    for (int i = 0; i < StackPictureCache::kCapacity; ++i)
        cache.remember ("state " + juce::String (i), *picture ((std::uint32_t) i));
    ASSERT_EQ (cache.size(), StackPictureCache::kCapacity);

    // Remembered again, a state is the newest: the oldest other one goes next.
    cache.remember ("state 0", *picture (100));
    cache.remember ("state new", *picture (7));
    EXPECT_EQ (cache.size(), StackPictureCache::kCapacity);
    EXPECT_EQ (cache.find ("state 1"), nullptr);
    SxRef<SxImageRgbaBytes> kept = cache.find ("state 0");
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->pixels[11], 100u);
    EXPECT_EQ (cache.find ("state new")->pixels[0], 7u);
    EXPECT_EQ (cache.find ("unknown"), nullptr);

    // The cache keeps a copy: the picture it was given may change or go.
    SxRef<SxImageRgbaBytes> source = picture (9);
    cache.remember ("copied", *source);
    source->pixels[0] = 1;
    source.reset();
    EXPECT_EQ (cache.find ("copied")->pixels[0], 9u);

    // A picture handed out stays whole after the cache forgets it.
    cache.clear();
    EXPECT_EQ (cache.size(), 0);
    EXPECT_EQ (cache.find ("state 0"), nullptr);
    EXPECT_EQ (kept->pixels[0], 100u);
}
