/*
 * Holds the table of brush styles and turns one row into what the painting needs: scale factors,
 * frame list and sheet picture. The text is loaded first, and the picture is fetched only if there
 * is text.
 */
#include "layers/effect/kit/BrushStyleTable.h"

#include "layers/effect/BundleImageCache.h"

#include "core/formats/ContentBundle.h"

// A style is addressed by its position here, so moving or inserting a row changes which brush an
// existing index selects.
std::vector<BrushStyleEntry> allaPrimaBrushStyles()
{
    const juce::String b2 ("Brushes_02");
    return {
        { b2, "Brushes_05", "Brushes_05_Atlas", 1.0f, 1.0f, 1.0f },
        { b2, "Brushes_06", "Brushes_06_Atlas", 1.15f, 0.85f, 1.0f },
        { b2, "Brushes_Design", "Brushes_Design_Atlas", 1.5f, 0.7f, 0.65f },
        { b2, "Velmo_Brush_New_Style_1", "Velmo_Brush_New_Style_1_Atlas", 1.0f, 0.75f, 0.25f },
        { b2, "Velmo_Brush_New_Style_2", "Velmo_Brush_New_Style_2_Atlas", 1.15f, 0.85f, 0.25f },
        { b2, "Velmo_Brush_New_Style_Design", "Velmo_Brush_New_Style_Design_Atlas", 1.5f, 0.85f, 0.25f },
        { b2, "Velmo_Brush_Ver_2_1", "Velmo_Brush_Ver_2_1_Atlas", 1.2f, 0.85f, 0.25f },
        { b2, "Velmo_Brush_Ver_2_2", "Velmo_Brush_Ver_2_2_Atlas", 1.2f, 0.85f, 0.25f },
        { "Brushes_Abstract", "Abstract_01", "Abstract_01_atlas", 1.05f, 1.0f, 0.5f },
        { b2, "Velmo_Brush_Ver_2_Impression_2", "Velmo_Brush_Ver_2_Impression_2_Atlas", 1.75f, 0.75f, 1.0f },
        { b2, "Velmo_Brush_Ver_2_Impression", "Velmo_Brush_Ver_2_Impression_Atlas", 1.75f, 0.75f, 1.0f },
    };
}

StyleBrushSheet loadBrushStyleSheet (const std::vector<BrushStyleEntry>& table, int index, bool useSmallSheets, float sizeFactor)
{
    StyleBrushSheet result;
    if (table.empty())
        return result;
    // With the eleven rows above, index -3 gives the first and 40 the last.
    const auto& entry = table[(size_t) juce::jlimit (0, (int) table.size() - 1, index)];
    result.density = entry.density;
    result.size = entry.size * sizeFactor;
    result.bristle = entry.bristle;

    result.atlasText = loadBundleText (entry.group, entry.atlasEntry);
    // The factors are already set at this point, so callers must check the image for null rather
    // than rely on the factors.
    if (result.atlasText.isEmpty())
        return result;
    // Only the picture moves to the small group; the atlas text above still comes from the entry's
    // own group.
    const auto group = (useSmallSheets && entry.group == "Brushes_02") ? juce::String ("Brushes_02_Small") : entry.group;
    result.image = BundleImageCache::copyImage (group, entry.sheetEntry);
    return result;
}

juce::String loadBundleText (const juce::String& group, const juce::String& entry)
{
    juce::MemoryBlock block;
    ContentBundle::loadBundleData (group, entry, block);
    return block.toString();
}
