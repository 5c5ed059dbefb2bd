#pragma once

#include "content/BrushSheetDrawing.h"
#include "content/TextureDrawing.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** What a bundle entry holds, as its loaders expect it. */
enum class ContentKind
{
    brushSheet,     ///< RGBA brush atlas picture: tone in R = G = B, coverage in A
    brushAtlas,     ///< the atlas text (frame list) of a brush sheet
    normalSheet,    ///< tangent normals n * 0.5 + 0.5, alpha = strength; laid out like its sheet
    depthSheet,     ///< grey paint height with coverage in A; laid out like its sheet
    greyTexture,    ///< tileable grey texture (loaded as alpha)
    colourFade,     ///< RGB fade (loaded as RGBA; red is the fade)
    greyFade,       ///< grey fade (loaded as alpha)
    colourPicture,  ///< colour picture (overlays, papers, thumbnails)
    iconPicture     ///< colour picture with a transparent surround (PNG with alpha)
};

/** One entry of the bundle with what a reader should find in it. */
struct CatalogueEntry
{
    juce::String group;        ///< bundle group
    juce::String name;         ///< short entry name the program asks for
    juce::String storedName;   ///< name as stored: group folder, name and extension
    ContentKind kind = ContentKind::greyTexture;
    int width = 0;             ///< picture width (sheets, textures, pictures)
    int height = 0;            ///< picture height
    int frames = 0;            ///< frame count of an atlas text
    juce::String sheetGroup;   ///< atlas text: the group of the picture it describes
    juce::String sheetName;    ///< atlas text: the picture it describes
};

/** A brush sheet of the bundle with the entries made from it. */
struct SheetDefinition
{
    juce::String group;              ///< group of the picture, its atlas text and its normal map
    BrushSheetSpec spec;             ///< layout and looks (spec.name is the picture's entry name)
    juce::StringArray aliases;       ///< further names under which the same picture and atlas are stored
    bool normals = false;            ///< also store spec.name + "_n"
    juce::String smallGroup;         ///< when set, a quarter-size picture under the same name goes there
    juce::String depthName;          ///< when set, the paint height picture is stored under this name too
    juce::String atlasSuffix = "_Atlas"; ///< atlas text entry = name + this
};

/** A texture or picture entry with how to draw it. */
struct PictureDefinition
{
    juce::String group;              ///< bundle group
    juce::String name;               ///< entry name (short)
    ContentKind kind = ContentKind::greyTexture;
    int width = 0, height = 0;       ///< picture size
    int variant = 0;                 ///< drawing variant
    std::uint32_t seed = 1;          ///< drawing seed
    /** The drawing: grey pictures fill grey, colour pictures colour. */
    std::function<void (const PictureDefinition&, GreyPixels& grey, RgbaPixels& colour)> draw;
};

/** The full list of what the program's bundle holds: every group and entry the
    program loads, with its pixel layout. */
namespace ContentCatalogue
{
    /** The bundle's file name. */
    inline constexpr const char* kBundleFileName = "VelmoriaStudio.bin";

    /** The brush sheets, in bundle order. */
    const std::vector<SheetDefinition>& sheets();

    /** The textures, fades and pictures, in bundle order (the brush-style
        thumbnails are drawn from the sheets and listed by entries()). */
    const std::vector<PictureDefinition>& pictures();

    /** The sheet definitions whose thumbnails make the group
        "Thumbnail_BrushStrokes", in brush-style order (indices into sheets()). */
    std::vector<int> brushStyleSheets();

    /** Every entry of the bundle with its expected content, in bundle order. */
    std::vector<CatalogueEntry> entries();

    /** The stored name of an entry: group folder, backslash, name, extension. */
    juce::String storedName (const juce::String& group, const juce::String& name, ContentKind kind);
}
