#include "effects/oilcontours/OilContoursEffect.h"

#include "layers/LayerControls.h"
#include "layers/RenderRequest.h"
#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "core/system/RowBands.h"
#include "imaging/TensorFields.h"
#include "imaging/fields/FloatField.h"

#include <CImg.h>

#include <algorithm>
#include <cmath>

namespace
{
    OilContourGuideMaker& guideMaker()
    {
        static OilContourGuideMaker maker;
        return maker;
    }

    /** A stored outline value: the key, else the contour-only layout's key, else the
        default; kept to 0..1 (no number reads as the default). */
    float outlineValue (const SxPropertySet& set, const char* key, const char* olderKey)
    {
        constexpr double fallback = 0.65;
        const char* from = set.containsKey (key) ? key : (set.containsKey (olderKey) ? olderKey : nullptr);
        const double v = from != nullptr ? set.getDoubleValue (from, fallback) : fallback;
        return std::isfinite (v) ? (float) std::clamp (v, 0.0, 1.0) : (float) fallback;
    }

    template <float OilContoursEffect::* Member>
    void saveOutline (const OilContoursEffect& e, SxPropertySet& set, const char* key)
    {
        set.setFloat (key, e.*Member);
    }

    /** The outline keys, written after the oil-fusion keys. */
    const SettingKeyTable<OilContoursEffect>& outlineKeys()
    {
        using E = OilContoursEffect;
        static const SettingKeyTable<E> table { {
            { "oilContourRendererVersion", nullptr, StoredAs::integer, (double) E::kRendererVersion },
            { "contourDetail", nullptr, StoredAs::custom, 0.65, 0.65, 0.0, 1.0, false, "", false, false, false, nullptr,
              saveOutline<&E::contourDetail>,
              [] (E& e, const SxPropertySet& set, const char* key) { e.contourDetail = outlineValue (set, key, "smoothing"); } },
            { "contourWidth", nullptr, StoredAs::custom, 0.65, 0.65, 0.0, 1.0, false, "", false, false, false, nullptr,
              saveOutline<&E::contourWidth>,
              [] (E& e, const SxPropertySet& set, const char* key) { e.contourWidth = outlineValue (set, key, "outlineSize"); } },
            { "strokeVariationSeed", settingMember<E, &E::strokeVariationSeed>, StoredAs::integer, 0.0, 0.0, 0.0,
              (double) E::kMaxStrokeVariation },
        } };
        return table;
    }
}

//==============================================================================
PaintingEffectTraits OilContoursEffect::traitsRow()
{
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
    detail.firstSizeSpan = detail.maxSize - detail.minSize;
    detail.heldFillStyle = 2;   // strokes go where the outline allows
    return row;
}

OilContoursEffect::OilContoursEffect()
{
    useTraits (traitsRow());
    applyOutlineDefaults();
    enforceDetailSettings();
}

OilContoursEffect::~OilContoursEffect()
{
    sourceImage.reset();
    orientationField.reset();
    contourGuide.reset();
}

void OilContoursEffect::setContourGuideMaker (OilContourGuideMaker maker)
{
    guideMaker() = std::move (maker);
}

void OilContoursEffect::applyOutlineDefaults() noexcept
{
    contourDetail = 0.65f;
    contourWidth = 0.65f;
    strokeVariationSeed = 0;
}

//==============================================================================
void OilContoursEffect::resetToDefaults()
{
    OilDetailEffect::resetToDefaults();   // the oil-fusion reset, then a new detail look
    applyOutlineDefaults();
    enforceDetailSettings();
}

void OilContoursEffect::randomize()
{
    OilDetailEffect::randomize();         // the oil-fusion random look, then a new detail look
    contourDetail = 0.45f + 0.4f * systemRandomFloat();
    contourWidth = 0.35f + 0.45f * systemRandomFloat();
    enforceDetailSettings();
    Layer::updateControls();
}

int OilContoursEffect::strokeSeed() const
{
    // Halves round away from zero; the sum stays far inside the int range.
    return Impressionism::strokeSeed() + strokeVariationSeed;
}

//==============================================================================
void OilContoursEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    OilDetailEffect::saveSettings (set, options);   // the detail values fixed, then the oil-fusion keys
    outlineKeys().save (*this, set);
}

void OilContoursEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    SxPropertySet copy (set);
    if (! set.containsKey ("mBrushSize"))
    {
        // A contour-only layout: a new oil-detail pass gives every key it lacks.
        SxPropertySet detailKeys;
        {
            OilDetailEffect detail;
            detail.visitOwner (owner);
            detail.enforceDetailSettings();
            detail.saveSettings (detailKeys, nullptr);
            detail.visitOwner (nullptr);
        }
        for (const auto& [key, value] : detailKeys.getPairMap())
            if (! copy.containsKey (key))
                copy.setString (key, value);

        const double contourSeed = set.getDoubleValue ("contourSeed", 104729.0);
        copy.setFloat ("seed", std::isfinite (contourSeed) ? (float) contourSeed : 104729.0f);
        copy.setFloat ("mVariation", 0.5f);
        copy.setFloat ("mBrushSize", 0.12f);
        copy.setFloat ("bristleDepth", 0.18f);
    }

    outlineKeys().load (*this, copy);
    OilDetailEffect::loadSettings (copy, options);   // the oil-fusion keys, the detail values fixed
    enforceDetailSettings();
    Layer::updateControls();
    enforceDetailSettings();
}

void OilContoursEffect::freeCachedImages()
{
    OilDetailEffect::freeCachedImages();
    contourGuide.reset();
    orientationField.reset();
    sourceImage.reset();
}

//==============================================================================
void OilContoursEffect::controlChanged (juce::Component* component)
{
    if (component != nullptr && component->getComponentID() == "varyBrushStrokesButton")
    {
        strokeVariationSeed = (strokeVariationSeed + 1) % (kMaxStrokeVariation + 1);
        pushUndoState();
        requestRender (nullptr);
        return;
    }
    OilDetailEffect::controlChanged (component);
}

void OilContoursEffect::addLeadingControls (juce::Component& pageComponent)
{
    if (auto* page = asLayerTabPage (&pageComponent))
    {
        page->addRow (LayerControlRow::single (LayerControlSpec::slider ("contourDetailSlider", "Contour Detail", contourDetail,
                                                                         "Detail in the outline guiding brush opacity and direction")),
                      *this);
        page->addRow (LayerControlRow::single (LayerControlSpec::slider ("contourWidthSlider", "Contour Width", contourWidth,
                                                                         "Width of the outline guide; Detail Size controls the brush footprint")),
                      *this);
    }
}

void OilContoursEffect::addTrailingControls (juce::Component& pageComponent)
{
    if (auto* page = asLayerTabPage (&pageComponent))
    {
        const auto button = LayerControlSpec::button ("varyBrushStrokesButton", "Vary Brush Strokes",
                                                      "Reshuffle brush marks while keeping the current contour, size, color, and bristle settings",
                                                      juce::Colour (69, 69, 69), juce::Colour (129, 129, 129),
                                                      juce::Colour (79, 195, 212), juce::Colour (59, 59, 59));
        page->addRow (LayerControlRow::single (button.at ("0, 0, left + 220, top + 30")), *this);
    }
}

//==============================================================================
SxImageRgbaBytes* OilContoursEffect::selectSourceImage (const RenderRequest& request)
{
    const auto* photo = request.baseImage;
    if (photo == nullptr || photo->pixels == nullptr || photo->width < 1 || photo->height < 1)
        return nullptr;

    const auto* target = request.belowImage != nullptr ? request.belowImage : photo;
    if (target->width < 1 || target->height < 1)
        return nullptr;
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

    if (contourGuide == nullptr && guideMaker() != nullptr)
        contourGuide = guideMaker()();

    const SxImageAlphaByte* outline = nullptr;
    if (contourGuide != nullptr)
    {
        contourGuide->setOutline (contourDetail, contourWidth);
        contourGuide->updateOutline (request);
        outline = contourGuide->getOutlineMask();
    }

    auto* mask = SxImageAlphaByte::tryCreateBlank (below->width, below->height);
    if (mask == nullptr)
        return nullptr;
    if (outline != nullptr && outline->pixels != nullptr && outline->width > 0 && outline->height > 0)
        mask->drawScaled (*outline, outline->getPixelRect(), mask->getPixelRect(), 1);
    return mask;
}

const FloatField* OilContoursEffect::getOrientationField (const SxImageAlphaByte* mask, const RenderRequest&)
{
    orientationField.reset();
    if (mask == nullptr || mask->pixels == nullptr || mask->width < 1 || mask->height < 1)
        return nullptr;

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
    if (tensors.is_empty() || tensors.spectrum() < 3)
        return nullptr;

    const int W = tensors.width(), H = tensors.height();
    auto field = std::make_unique<FloatField> (W, H);
    if (field->data == nullptr || field->width != W || field->height != H)
        return nullptr;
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
    orientationField = std::move (field);
    return orientationField.get();
}
