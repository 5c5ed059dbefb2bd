/*
 * Writes the effect's look, manual edits, selection, shading and focus ellipses to a property set
 * and reads them back. Manual edits are kept in pixels, so saveSettings stores the image size
 * beside them and loadSettings scales them from that size to the present working image. The two
 * rescale methods do the same job for edits in memory when one image takes the place of another.
 * The key names and the size fallback must agree between saving and loading.
 */
#include "layers/effect/VelmoriaEffect.h"
#include "layers/effect/SelectiveMaskState.h"

#include "layers/LayerCallback.h"
#include "layers/effect/kit/FocusEllipses.h"
#include "layers/effect/kit/ManualDabs.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"

#include "core/formats/SxPropertySet.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteList.h"
#include "shading/SxShading.h"

#include <cmath>

namespace
{
    /** A stored number, or the default when it is missing or no finite number. */
    float readFloat (const SxPropertySet& set, const juce::String& key, double fallback)
    {
        const double v = set.getDoubleValue (key, fallback);
        return std::isfinite (v) ? (float) v : (float) fallback;
    }
}

//==============================================================================
void VelmoriaEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    set.setFloat ("specialRecipeBlend", look.specialRecipeBlend);
    SubLayer::saveSettings (set, options);

    PaintingLook::keys().save (look, set);

    // Edits are stored in working-image pixels together with that size. Without a
    // document (a stack saved by a tool) the stroke image stands in; with neither
    // the size is 0 and a load leaves the edits unscaled.
    int w = 0, h = 0;
    if (! getWorkingImageSize (w, h) && strokeImage != nullptr)
    {
        w = strokeImage->width;
        h = strokeImage->height;
    }
    set.setFloat ("docSize.x", (float) w);
    set.setFloat ("docSize.y", (float) h);

    ManualMaskEdits::save (manualMaskStrokes, set);
    ManualDabs::save (manualEdits.dabLists(), set);

    selective->saveSelection (set);
    shading->saveToPropertySet (set, "SxShading");
    set.setFloat ("detailBrushSize", look.detailBrushSize);

    FocusEllipses::save (focusEllipses, set, w, h);
}

void VelmoriaEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    look.specialRecipeBlend = PaintingLook::readRecipeBlend (set);
    manualEdits.dabLists().clear();

    PaintingLook::keys().load (look, set);
    // The name is kept without its extension, so a stored "weave.jpg" becomes "weave". Both
    // extensions are four characters long with the dot, hence the fixed count.
    if (look.overlayTextureFileName.endsWithIgnoreCase (".jpg") || look.overlayTextureFileName.endsWithIgnoreCase (".png"))
        look.overlayTextureFileName = look.overlayTextureFileName.dropLastCharacters (4);

    const float dx = readFloat (set, "docSize.x", 0.0);
    const float dy = readFloat (set, "docSize.y", 0.0);
    int w = 0, h = 0;
    const bool haveWorking = getWorkingImageSize (w, h);
    // Scaling needs both sizes, and the test also keeps the divisions below from dividing by zero.
    // Edits stored at 1000 by 500 and loaded into a working image of 2000 by 1000 are scaled by 2
    // on each axis; if either size is unknown the dab factors are 1.
    const bool scaleEdits = haveWorking && dx > 0.0f && dy > 0.0f;
    StrokePoint from, to;
    from.x = dx;
    from.y = dy;
    to.x = (float) w;
    to.y = (float) h;

    ManualMaskEdits::load (manualMaskStrokes, set, scaleEdits ? from : StrokePoint(), to);
    ManualDabs::load (manualEdits.dabLists(), set, scaleEdits ? to.x / dx : 1.0f, scaleEdits ? to.y / dy : 1.0f);

    selective->loadSelection (set, { scaleEdits ? dx : 0.0f, scaleEdits ? dy : 0.0f }, { (float) w, (float) h });
    shading->loadFromPropertySet (set, "SxShading");
    look.detailBrushSize = PaintingLook::readDetailBrushSize (set);

    // Focus ellipses are stored in document pixels; without a document the stroke image stands in.
    int docW = w, docH = h;
    if (! haveWorking && strokeImage != nullptr)
    {
        docW = strokeImage->width;
        docH = strokeImage->height;
    }
    FocusEllipses::load (focusEllipses, set, docW, docH);

    // The dab lists have just been replaced, so the pass that draws them must not go on using what
    // it prepared from the old ones.
    stages->manualDabs.refreshOnNextDraw();
    updateControls();
    SubLayer::loadSettings (set, options);
    // This has to follow the loading of the look, because the preload picks its pictures by
    // look.brushStyle.
    startBundlePreload();
}

//==============================================================================
void VelmoriaEffect::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    SubLayer::rescaleEditsFrom (a, b);
    manualEdits.rescale (a, b);
}

// The images are passed to manualEdits in the opposite order from rescaleEditsFrom, so the same
// pair of images maps the edits the other way.
void VelmoriaEffect::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    SubLayer::rescaleEditsTo (a, b);
    manualEdits.rescale (b, a);
}

