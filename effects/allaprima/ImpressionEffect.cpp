#include "effects/allaprima/ImpressionEffect.h"

#include "layers/effect/pipeline/StrokeScale.h"
#include "layers/SettingKeyTable.h"

#include "layers/effect/StrokeSampling.h"
#include "layers/effect/kit/DabHeights.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "shading/EmbossShading.h"

#include <cmath>

namespace
{
    using Look = ImpressionLook;

    /** The look's key, written after the base's. A reset draws a random look, which
        draws the angle too; a set without the key loads 0. */
    const SettingKeyTable<Look>& lookKeys()
    {
        static const SettingKeyTable<Look> table { {
            { "strokeAngleAdjust", settingMember<Look, &Look::strokeAngleAdjust>, StoredAs::real },
        } };
        return table;
    }
}

PaintingEffectTraits ImpressionEffect::traitsRow()
{
    PaintingEffectTraits row;
    row.displayName = "Tache";
    row.ellipseTool = false;
    return row;
}

ImpressionEffect::ImpressionEffect()
{
    useTraits (traitsRow());
}

std::unique_ptr<Layer> ImpressionEffect::createInstance() const
{
    return std::make_unique<ImpressionEffect>();
}

void ImpressionEffect::randomize()
{
    VelmoriaEffect::randomize();
    look.mBrushSize = systemRandomFloat() * 0.35f + 0.65f;
    look.brushThickness = systemRandomFloat() * 0.3f + 0.7f;
    look.canvasDepth = systemRandomFloat() * 0.25f + 0.5f;
    look.bristleDepth = systemRandomFloat() * 0.5f + 0.5f;
    look.bristleStrength = systemRandomFloat() * 0.5f + 0.5f;
    look.brushStyle = 8;
    impression.strokeAngleAdjust = systemRandomFloat() * 0.3f - 0.15f;
    look.keepAsStored();
    if (! tabPages.empty())
        updateControls();
}

void ImpressionEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    VelmoriaEffect::saveSettings (set, options);
    lookKeys().save (impression, set);
}

void ImpressionEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    lookKeys().load (impression, set);
    VelmoriaEffect::loadSettings (set, options);
}

void ImpressionEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    VelmoriaEffect::holdFamilyLooks (heldBase);
    renderImpressionLook = impression;
}

void ImpressionEffect::paintDepthPass (SxImageRgbaBytes& strokeTarget, const std::vector<Sprite*>&, SpriteSheet& sheet,
                                       const RenderRequest& request, int)
{
    const int W = strokeTarget.width, H = strokeTarget.height;
    if (W < 1 || H < 1)
        return;

    const auto& look = heldLook.look();   // the render's copy
    float f = 1.0f, d = 1.0f;
    if (look.brushStyle == 6 || look.brushStyle == 7)
        f = 0.5f, d = 0.5f;
    else if (look.brushStyle >= 8 && look.brushStyle <= 10)
        f = 0.2f, d = 0.65f;
    const float s = paintingStrokeScale (request.scale);   // the relief keeps the size of the strokes it lies under
    const float D = (look.brushStyle == 9 || look.brushStyle == 10) ? (look.mBrushSize * 45.0f + 20.0f) * s * f
                                                                    : (look.mBrushSize * 25.0f + 15.0f) * s * f;
    const float m = sheet.smallestFrameExtent ({ D, D });
    const float g = request.preview != 0 ? 1.65f * 0.65f : 1.65f;
    const int C = safeGridCount ((float) W / m * g, W);
    const int R = safeGridCount ((float) H / m * g, H);
    const int frames = sheet.getNumFrames();

    SpriteList dabs;
    if (C > 0 && R > 0 && frames > 0)
    {
        dabs.sprites.reserve ((size_t) (R + 2) * (size_t) (C + 2));
        const float colStep = (float) W / (float) C, rowStep = (float) H / (float) R;
        const StrokeAngleLookup angles (W, H);
        for (int i = 0; i <= R + 1; ++i)
            for (int j = 0; j <= C + 1; ++j)
            {
                const int yb = (int) ((float) i * rowStep);
                const int xb = (int) ((float) j * colStep);
                const int x = (int) (sharedRandomFloat() * D - D / 2.0f + (float) xb);
                const float ry = sharedRandomFloat();
                if (x < 0 || x >= W)
                    continue;
                const int y = (int) (ry * D - D / 2.0f + (float) yb);
                if (y < 0 || y >= H)
                    continue;
                auto dab = std::make_unique<Sprite>();
                dab->setCanvasStrength (0.0f);
                const int k = std::min (frames - 1, (int) (sharedRandomFloat() * (float) frames));
                const auto size = sheet.dabSizeForFrame (k, { D, D });
                const float J = 1.0f + sharedRandomFloat() * 0.2f * look.mVariation;
                dab->setSheetFrame (sheet, k);
                dab->setSize (size.x * J, size.y * J);
                dab->setPosition ((float) x - dab->size.x / 2.0f, (float) y - dab->size.y / 2.0f);
                dab->setOpacity (0.4f);
                const auto grey = (std::uint8_t) (int) ((sharedRandomFloat() * 0.5f + 0.25f) * 255.0f);
                dab->colour1 = PackedArgb::fromArgb (255, grey, grey, grey);
                dab->setRotation ((float) ((double) angles.angleAt ((float) std::min (x, W - 1), (float) std::min (y, H - 1))
                                           + 1.5707963267948966));
                if (dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                    dabs.add (std::move (dab));
            }
        shuffleSpriteList (dabs);
    }

    bristleShade.reset();
    SxRef<SxImageAlphaByte> height (SxImageAlphaByte::tryCreateBlank (W, H));
    SxRef<SxImageAlphaByte> shade (SxImageAlphaByte::tryCreateBlank (W, H));
    if (height == nullptr || shade == nullptr)
        return;
    if (! drawDabHeights (*height, dabs, sheet, SpriteRenderOptions().startingFresh().releasingAfter(), true))
        return;
    shadeFromHeight (*shade, *height, 1.0f, -45.0f, 55.0f, (look.bristleDepth * 10.0f + 1.0f) * d);
    bristleShade = std::move (shade);
}
