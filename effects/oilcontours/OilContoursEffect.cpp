/*
 * Paints oil-detail strokes that follow an outline of the photo. buildMask asks the contour guide
 * for the outline and scales it to the image below, getOrientationField turns a mask into stroke
 * angles, and selectSourceImage gives the photo at the size of the image below. The live settings
 * sit in contours and oilFusion; holdFamilyLooks copies both for a render, and painting code reads
 * them through contoursLook() and oilFusionLook(). Reset and randomize run Macchia first, then the
 * knife part, the oil-fusion part and the outline values, so later steps can overwrite earlier
 * ones.
 */
#include "effects/oilcontours/OilContoursEffect.h"

#include "layers/RenderRequest.h"
#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"
#include "core/system/SharedRandom.h"
#include "core/system/RowBands.h"
#include "imaging/TensorFields.h"
#include "imaging/fields/FloatField.h"

#include <CImg.h>

#include <cmath>
#include <utility>

namespace
{
    OilContourGuideMaker& guideMaker()
    {
        // A static inside the function is built at the first call, so the maker can be installed
        // during start-up whatever the order in which other statics are built. All effects share
        // this one maker.
        static OilContourGuideMaker maker;
        return maker;
    }

    using Look = OilContoursLook;

    /** The look's keys, written after the oil-fusion keys with their layout version
        first. Missing outline values (and ones that are no number) load 0.65; every
        value is kept to its range. */
    const SettingKeyTable<Look>& lookKeys()
    {
        static const SettingKeyTable<Look> table { {
            { "oilContourRendererVersion", nullptr, StoredAs::integer, (double) OilContoursEffect::kRendererVersion },
            { "contourDetail", settingMember<Look, &Look::contourDetail>, StoredAs::real, 0.65, 0.65, 0.0, 1.0 },
            { "contourWidth", settingMember<Look, &Look::contourWidth>, StoredAs::real, 0.65, 0.65, 0.0, 1.0 },
            { "strokeVariationSeed", settingMember<Look, &Look::strokeVariationSeed>, StoredAs::integer, 0.0, 0.0, 0.0,
              (double) OilContoursEffect::kMaxStrokeVariation },
        } };
        return table;
    }

    /** The outline keys of the contour-only layout, each with the key that replaced it. */
    constexpr std::pair<const char*, const char*> contourOnlyKeys[] { { "smoothing", "contourDetail" },
                                                                      { "outlineSize", "contourWidth" } };
}

//==============================================================================
KnifeTraits OilContoursEffect::traitsRow()
{
    // The row starts as a copy of the oil detail pass's row, which must have its fineDetail
    // section, since it is dereferenced without a test.
    auto row = OilDetailEffect::traitsRow();
    row.displayName = "Oil Contours";
    auto& detail = *row.fineDetail;
    detail.minSize = 0.02f;
    detail.sizeScale = 0.15f;
    detail.sizeGrowth = 0.25f;
    detail.densityScale = 1.2f;
    detail.showsFillStyle = false;
    detail.showsBristleDepth = false;
    detail.firstSizeLow = detail.minSize;
    // Low plus span gives maxSize, so the first size can fall anywhere in the slider's range. Both
    // values are taken from minSize and must follow its change above.
    detail.firstSizeSpan = detail.maxSize - detail.minSize;
    detail.heldFillStyle = 2;   // strokes go where the outline allows
    return row;
}

OilContoursEffect::OilContoursEffect()
{
    // A new pass draws its first detail look from the oil detail pass's row.
    useTraits (OilDetailEffect::traitsRow());
    PaletteKnifeStyle::applyNewLayerValues (*this);
    OilFusionStyle::applyNewLayerValues (*this, oilFusion);
    drawDetailLook();
    // The class's own row replaces the oil detail row only after the first detail look is drawn;
    // the detail settings are then enforced under the final row.
    useTraits (traitsRow());
    enforceDetailSettings();
}

// Defined here because the header only forward-declares FloatField, and a unique_ptr can delete
// its object only where the type is complete.
OilContoursEffect::~OilContoursEffect()
{
    sourceImage.reset();
    orientationField.reset();
    contourGuide.reset();
}

void OilContoursEffect::setContourGuideMaker (OilContourGuideMaker maker)
{
    // An effect that already has a guide keeps it; the new maker is used when buildMask next finds
    // no guide.
    guideMaker() = std::move (maker);
}

//==============================================================================
void OilContoursEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    PaletteKnifeStyle::applyResetValues (*this);
    OilFusionStyle::applyResetValues (*this, oilFusion);
    drawDetailLook();
    lookKeys().reset (contours);
    enforceDetailSettings();
}

void OilContoursEffect::randomize()
{
    Macchia::randomize();
    PaletteKnifeStyle::applyRandomValues (*this);
    OilFusionStyle::applyRandomValues (*this, oilFusion);
    drawDetailLook();
    // A draw of 0.5 gives a detail of 0.65, and in the next line a draw of 0.5 gives a width of
    // 0.575. The stroke variation is not redrawn here.
    contours.contourDetail = 0.45f + 0.4f * systemRandomFloat();
    contours.contourWidth = 0.35f + 0.45f * systemRandomFloat();
    enforceDetailSettings();
    Layer::updateControls();
}

int OilContoursEffect::strokeSeed() const
{
    // Halves round away from zero; the sum stays far inside the int range.
    return Impressionism::strokeSeed() + contoursLook().strokeVariationSeed;
}

//==============================================================================
void OilContoursEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    // The detail values fixed, then the oil-fusion keys.
    OilFusionStyle::prepareSave (*this);
    // The live look is brought into range before Macchia writes it, so saving can change the
    // layer's own settings.
    PaletteKnifeStyle::keepChainInRange (macchia);
    Macchia::saveSettings (set, options);
    OilFusionStyle::saveLook (oilFusion, set);
    lookKeys().save (contours, set);
}

void OilContoursEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    // The caller's set is const, so missing and renamed keys are filled into a copy, and the loads
    // below read that copy.
    SxPropertySet copy (set);
    if (! set.containsKey ("mBrushSize"))
    {
        // A contour-only layout: a new oil-detail pass gives every key it lacks.
        SxPropertySet detailKeys;
        {
            OilDetailEffect detail;
            // The temporary pass borrows this layer's owner while it settles and saves its values,
            // and gives it up before the block ends and destroys it.
            detail.visitOwner (owner);
            detail.enforceDetailSettings();
            detail.saveSettings (detailKeys, nullptr);
            detail.visitOwner (nullptr);
        }
        // Keys already in the set win; the temporary pass fills only the gaps.
        for (const auto& [key, value] : detailKeys.getPairMap())
            if (! copy.containsKey (key))
                copy.setString (key, value);

        // A missing, infinite or NaN contourSeed gives 104729. This and the three values after it
        // are written after the gaps are filled, so they replace what the copy held under those
        // keys.
        const double contourSeed = set.getDoubleValue ("contourSeed", 104729.0);
        copy.setFloat ("seed", std::isfinite (contourSeed) ? (float) contourSeed : 104729.0f);
        copy.setFloat ("mVariation", 0.5f);
        copy.setFloat ("mBrushSize", 0.12f);
        copy.setFloat ("bristleDepth", 0.18f);
    }
    // Runs for every set, not just those without mBrushSize. A set with smoothing 0.8 and no
    // contourDetail loads a contourDetail of 0.8; if both keys are there, contourDetail is used.
    for (const auto& [older, key] : contourOnlyKeys)
        if (! copy.containsKey (key) && copy.containsKey (older))
            copy.setString (key, copy.getValue (older));

    lookKeys().load (contours, copy);
    // The oil-fusion keys, the detail values fixed.
    OilFusionStyle::loadLook (oilFusion, copy);
    Macchia::loadSettings (copy, options);
    PaletteKnifeStyle::applyLoadedValues (*this);
    OilFusionStyle::applyLoadedValues (*this);
    enforceDetailSettings();
    Layer::updateControls();
    // Enforced a second time so that the held detail values have the last word after the controls
    // are updated.
    enforceDetailSettings();
}

void OilContoursEffect::freeCachedImages()
{
    Macchia::freeCachedImages();
    // Dropping the guide drops its outline too; the next buildMask makes a new guide through the
    // maker.
    contourGuide.reset();
    orientationField.reset();
    sourceImage.reset();
}

void OilContoursEffect::enforceDetailSettings()
{
    Macchia::enforceDetailSettings();
    if (isFineDetail())
        oilFusion = OilFusionStyle::detailLook (*this, oilFusion);
}

void OilContoursEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    Macchia::holdFamilyLooks (heldBase);
    renderOilFusionLook = oilFusion;
    // The same detail rule as in enforceDetailSettings, applied to the copy so that the live look
    // stays as it is.
    if (isFineDetail())
        renderOilFusionLook = OilFusionStyle::detailLook (*this, renderOilFusionLook);
    renderContoursLook = contours;
}

void OilContoursEffect::drawManualDabs (const RenderRequest& request)
{
    // The renderer must be prepared before Macchia draws the dabs with it.
    OilFusionStyle::prepareManualDabs (spriteRenderer.get());
    Macchia::drawManualDabs (request);
}

//==============================================================================
float OilContoursEffect::getChainAmount() const
{
    return PaletteKnifeStyle::chainRange (macchiaLook().followContours);
}

std::vector<BrushStyleEntry> OilContoursEffect::getBrushStyleTable() const
{
    return { PaletteKnifeStyle::knifeSheetRow() };
}

SxImageRgbaBytes* OilContoursEffect::loadNormalMapImage() const
{
    if (auto* normals = knife.takeNormalMap())
        return normals;
    return Macchia::loadNormalMapImage();
}

StrokeChainParameters OilContoursEffect::getStrokeChainParameters() const
{
    // Works from the inside out: Macchia's record is thinned by the chain amount, and the thinned
    // chains are then shortened.
    return OilDetailEffect::shortenChains (OilFusionStyle::thinChains (Macchia::getStrokeChainParameters(), getChainAmount()));
}

MacchiaBrush OilContoursEffect::loadMacchiaBrush (const RenderRequest&) const
{
    auto brush = knife.loadBrush ({ getBrushStyleTable(), traits().combinedKnifeAtlas, { "PaletteKnife-1", "Flat-1" } });
    brush.sheet.density *= OilFusionStyle::brushDensityScale;
    scaleDetailBrush (brush);
    return brush;
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> OilContoursEffect::createSpriteRenderer (const MacchiaRendererSettings& settings)
{
    // Spill and bristle depth come from heldLook, so the renderer is built from the same held
    // settings as the rest of the render.
    return OilFusionStyle::createRenderer (settings, { oilFusionLook(), getColorSource(), heldLook.look().spill * getSpillFactor(),
                                                       heldLook.look().bristleDepth * getDepthFactor(), heldLook.light(), &traits(),
                                                       getChainAmount(), getStrokeChainParameters().unused });
}

//==============================================================================
SxImageRgbaBytes* OilContoursEffect::selectSourceImage (const RenderRequest& request)
{
    const auto* photo = request.baseImage;
    if (photo == nullptr || photo->pixels == nullptr || photo->width < 1 || photo->height < 1)
        return nullptr;

    // A 4000 x 3000 photo over a 1000 x 750 image is drawn at 1000 x 750; with no image below it
    // keeps its own size.
    const auto* target = request.belowImage != nullptr ? request.belowImage : photo;
    if (target->width < 1 || target->height < 1)
        return nullptr;
    // The buffer is reused while the size stays the same, but the photo is redrawn at each call.
    // The effect owns the returned image, so a size change or freeCachedImages ends the caller's
    // use of it.
    if (sourceImage == nullptr || sourceImage->width != target->width || sourceImage->height != target->height)
    {
        sourceImage.reset (SxImageRgbaBytes::tryCreateBlank (target->width, target->height));
        if (sourceImage == nullptr)
            return nullptr;
    }

    sourceImage->drawScaled (*photo, photo->getPixelRect(), sourceImage->getPixelRect(), 1);
    auto* image = sourceImage.get();
    runRowBands (image->height, image->width, [image] (int y0, int y1)
    {
        // Each band touches only rows y0 up to but not including y1, so bands never write the same
        // pixel. Widening to size_t before multiplying keeps large images from overflowing int.
        auto* p = image->pixels + (size_t) y0 * (size_t) image->width;
        for (size_t i = 0, n = (size_t) (y1 - y0) * (size_t) image->width; i < n; ++i)
            p[i] = PackedArgb::withAlpha (p[i], 255);
    });
    return image;
}

SxImageAlphaByte* OilContoursEffect::buildMask (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1)
        return nullptr;

    // The guide is made at first need. Without a maker, or when the maker returns null, the
    // outline stays null.
    if (contourGuide == nullptr && guideMaker() != nullptr)
        contourGuide = guideMaker()();

    const SxImageAlphaByte* outline = nullptr;
    if (contourGuide != nullptr)
    {
        // The order matters: the look is set first, the outline is built from it, and only then is
        // the mask fetched.
        contourGuide->setOutline (contoursLook().contourDetail, contoursLook().contourWidth);
        contourGuide->updateOutline (request);
        outline = contourGuide->getOutlineMask();
    }

    // The mask is not kept by the effect; its pointer goes to the caller. Without a usable outline
    // it is returned blank, which is not the same as the null of a failure.
    auto* mask = SxImageAlphaByte::tryCreateBlank (below->width, below->height);
    if (mask == nullptr)
        return nullptr;
    if (outline != nullptr && outline->pixels != nullptr && outline->width > 0 && outline->height > 0)
        mask->drawScaled (*outline, outline->getPixelRect(), mask->getPixelRect(), 1);
    return mask;
}

const FloatField* OilContoursEffect::getOrientationField (const SxImageAlphaByte* mask, const RenderRequest&)
{
    // The old field goes first, so an early return leaves no angles from an earlier mask behind.
    orientationField.reset();
    if (mask == nullptr || mask->pixels == nullptr || mask->width < 1 || mask->height < 1)
        return nullptr;

    // The tensor function takes a colour image, so each mask byte is copied into red, green and
    // blue. The smart pointer holds the image through the early returns below.
    SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::tryCreateBlank (mask->width, mask->height));
    if (grey == nullptr)
        return nullptr;
    auto* out = grey.get();
    runRowBands (mask->height, mask->width, [mask, out] (int y0, int y1)
    {
        const size_t first = (size_t) y0 * (size_t) mask->width, last = (size_t) y1 * (size_t) mask->width;
        for (size_t i = first; i < last; ++i)
        {
            const auto v = mask->pixels[i];
            out->pixels[i] = PackedArgb::fromArgb (255, v, v, v);
        }
    });

    cimg_library::CImg<float> tensors;
    computeStructureTensorsRgba (tensors, *grey, 1.0f, 1.75f);
    // Three channels are needed, one each for jxx, jxy and jyy.
    if (tensors.is_empty() || tensors.spectrum() < 3)
        return nullptr;

    const int W = tensors.width(), H = tensors.height();
    auto field = std::make_unique<FloatField> (W, H);
    if (field->data == nullptr || field->width != W || field->height != H)
        return nullptr;
    // CImg stores its channels one after another, so the same index reaches the same pixel in all
    // three planes.
    const float* jxx = tensors.data (0, 0, 0, 0);
    const float* jxy = tensors.data (0, 0, 0, 1);
    const float* jyy = tensors.data (0, 0, 0, 2);
    auto* angles = field->data;
    runRowBands (H, W, [=] (int y0, int y1)
    {
        constexpr float halfPi = 1.57079632679489661923f;
        for (size_t i = (size_t) y0 * (size_t) W, n = (size_t) y1 * (size_t) W; i < n; ++i)
            angles[i] = 0.5f * std::atan2 (2.0f * jxy[i], jxx[i] - jyy[i]) + halfPi;
    });
    // Stored only once it is filled. The effect keeps ownership, and the returned pointer lasts
    // until the next call or freeCachedImages.
    orientationField = std::move (field);
    return orientationField.get();
}
