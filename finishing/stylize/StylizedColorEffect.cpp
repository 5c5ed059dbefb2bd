/*
 * Recolours a layer's source in flat colours and blends the result over the layers below. Changes
 * to controls, masks or palettes alter the settings and call invalidate(), which drops the
 * finished picture; getRenderedImage() then has stylize() make a new one and blendRegion() compose
 * the requested rectangle. stylize() either maps pixels straight to the palette or runs the
 * analysing renderer, whose analysis is kept for later passes over the same source. Picture,
 * effect mask, status text and analysis are shared under the layer's lock, while the slow work
 * runs outside it on local objects that are swapped in at the end.
 */
#include "finishing/stylize/StylizedColorEffect.h"

#include "finishing/stylize/PaletteQuantization.h"
#include "finishing/masking/SelectiveMaskWizardOpener.h"

#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/mask/EffectMask.h"
#include "layers/mask/ImageStamp.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/store/ColorHistoryAddon.h"
#include "core/system/SharedRandom.h"
#include "imaging/parallel/RowBands.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
    const juce::String kFailureText ("Unable to stylize this image. Source shown.");

    // A function-local static is built on first use, so a generator can be installed even while
    // other files' globals are still being initialised.
    std::mutex& generatorMutex()
    {
        static std::mutex m;
        return m;
    }

    // Empty until a generator is installed, in which case randomizePalette() leaves the colours as
    // they are. Access it with generatorMutex() held.
    StylizedPaletteGenerator& installedGenerator()
    {
        static StylizedPaletteGenerator generator;
        return generator;
    }

    // Rounds to the nearest byte: 10 moved halfway to 21 is 15.5 and gives 16. The clamp comes
    // before the cast because converting an out-of-range float to a byte is undefined.
    std::uint8_t roundedMix (std::uint8_t old, std::uint8_t target, float amount) noexcept
    {
        const float v = std::round ((float) old + ((float) target - (float) old) * amount);
        return (std::uint8_t) std::min (255.0f, std::max (0.0f, v));
    }

    /** red, green and blue of each pixel moved toward the target's by amount (alpha kept). */
    std::uint32_t mixColour (std::uint32_t old, std::uint32_t target, float amount) noexcept
    {
        return PackedArgb::fromArgb (PackedArgb::getAlpha (old),
                                     roundedMix (PackedArgb::getRed (old), PackedArgb::getRed (target), amount),
                                     roundedMix (PackedArgb::getGreen (old), PackedArgb::getGreen (target), amount),
                                     roundedMix (PackedArgb::getBlue (old), PackedArgb::getBlue (target), amount));
    }

    // Copies packed pixels into the R, G, B, A channel order that the renderer is given. Each band
    // writes its own rows, so the bands need no locking.
    cv::Mat toRgbaMat (const SxImageRgbaBytes& image)
    {
        cv::Mat mat (image.height, image.width, CV_8UC4);
        runRowBands (image.height, image.width, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow; y < endRow; ++y)
            {
                // Widened before multiplying, so the row offset of a very large image does not
                // overflow an int.
                const auto* in = image.pixels + (size_t) y * (size_t) image.width;
                auto* out = mat.ptr<cv::Vec4b> (y);
                for (int x = 0; x < image.width; ++x)
                    out[x] = { PackedArgb::getRed (in[x]), PackedArgb::getGreen (in[x]), PackedArgb::getBlue (in[x]),
                               PackedArgb::getAlpha (in[x]) };
            }
        });
        return mat;
    }

    // The matrix must be four-channel 8-bit and as large as the image, since rows are read without
    // a check; stylize() tests this before calling.
    void copyRgbaMatInto (const cv::Mat& mat, SxImageRgbaBytes& image)
    {
        runRowBands (image.height, image.width, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow; y < endRow; ++y)
            {
                const auto* in = mat.ptr<cv::Vec4b> (y);
                auto* out = image.pixels + (size_t) y * (size_t) image.width;
                for (int x = 0; x < image.width; ++x)
                    out[x] = PackedArgb::fromArgb (in[x][3], in[x][0], in[x][1], in[x][2]);
            }
        });
    }
}

void setStylizedPaletteGenerator (StylizedPaletteGenerator generator)
{
    // randomizePalette() copies the generator under this same mutex, so a replacement does not
    // disturb a call that is already running.
    const std::lock_guard<std::mutex> guard (generatorMutex());
    installedGenerator() = std::move (generator);
}

//==============================================================================
StylizedColorEffect::StylizedColorEffect()
{
    opacitySliderShown = true;
    // Runs during construction, so virtual calls made from here reach this class's versions and
    // not those of a derived layer.
    resetToDefaults();
}

StylizedColorEffect::~StylizedColorEffect()
{
    // The controls go first, while the settings and images they refer to still exist.
    if (! tabPages.empty())
        destroyControls();
    const juce::ScopedLock sl (lock);
    stylizedImage.reset();
    effectMask.reset();
    analysisCache.reset();
}

void StylizedColorEffect::destroyControls()
{
    Layer::destroyControls();
    deleteTools();
}

void StylizedColorEffect::resetToDefaults()
{
    settings = StylizedColorSettings();
    settings.palette = defaultStylizedPalette();
    resetSelectMaskRecipe (settings.maskRecipe);
    dependsOnLowerLayers = false;
    // front() needs at least one entry, so the default palette must not be empty.
    currentPaletteColour = settings.palette.front();
    invalidate (true);
    updateControls();
}

std::int32_t StylizedColorEffect::randomSeedOfAtLeastTwo() const
{
    // The offset keeps clear of 1, which ensureVariationSeed() takes as not yet drawn. The bound
    // leaves room for it: 0x7ffffffd + 2 is 0x7fffffff, the largest signed 32-bit value.
    return systemRandomInt (0x7ffffffe) + 2;
}

void StylizedColorEffect::advanceVariationSeed()
{
    settings.variationSeed = stepStylizedSeed (settings.variationSeed);
    // Should the step land on 1, the artistic mode still ends up with a drawn seed.
    ensureVariationSeed();
}

void StylizedColorEffect::ensureVariationSeed()
{
    // Seed 1 is replaced just for the artistic mode without a custom palette; the other modes keep
    // it. A seed that has already been drawn stays, so repeated calls do not change the picture.
    if (settings.colorMode == StylizedColorSettings::artisticPalette && ! settings.customPalette
         && settings.variationSeed == 1)
        settings.variationSeed = randomSeedOfAtLeastTwo();
}

void StylizedColorEffect::randomizePalette()
{
    // A locked palette leaves the seed and the colour mode untouched too.
    if (settings.keepPalette)
        return;
    // The seed is stepped before use, so repeated calls start from different random sequences, and
    // the seed in use is the one stored with the settings.
    settings.paletteSeed = stepStylizedSeed (settings.paletteSeed);
    juce::Random random ((juce::int64) (settings.paletteSeed ^ 0x17f3815d));
    StylizedPaletteGenerator generator;
    {
        // The generator is copied under the mutex and called outside it, so a slow generator
        // blocks nobody and one that installs another generator does not deadlock.
        const std::lock_guard<std::mutex> guard (generatorMutex());
        generator = installedGenerator();
    }
    if (generator)
    {
        auto palette = generator (settings.palette, random, settings.customPalette ? 20 : 12);
        if (palette.size() > (size_t) kMaxPaletteEntries)
            palette.resize ((size_t) kMaxPaletteEntries);
        // An empty result keeps the current palette, because an empty one would leave nothing to
        // map colours to.
        if (! palette.empty())
            settings.palette = std::move (palette);
    }
    settings.colorMode = StylizedColorSettings::artisticPalette;
    ensureVariationSeed();
    currentPaletteColour = settings.palette.empty() ? 0u : settings.palette.front();
}

void StylizedColorEffect::randomize()
{
    // Remembered before it is switched off: an analysis made with simplification no longer fits
    // and must be dropped below, while one made without it can be reused.
    const bool simplificationWas = settings.simplificationEnabled;
    settings.simplificationEnabled = false;

    const int current = settings.customPalette ? StylizedColorSettings::kStoredCustomPaletteMode : settings.colorMode;
    // Draws from the modes other than the current one by stepping over it. With mode 3 active, a
    // draw of 2 stays 2 and a draw of 3 becomes 4, so the mode always changes.
    int next = systemRandomInt (7);
    if (next >= current)
        ++next;
    settings.customPalette = next == StylizedColorSettings::kStoredCustomPaletteMode;
    // A custom palette is stored as the artistic mode plus the flag, which is why the palette is
    // also redrawn for it below.
    settings.colorMode = settings.customPalette ? (int) StylizedColorSettings::artisticPalette : next;

    advanceVariationSeed();
    if (settings.colorMode == StylizedColorSettings::artisticPalette)
        randomizePalette();
    invalidate (simplificationWas);
    updateControls();
}

//==============================================================================
juce::String StylizedColorEffect::getMaskStatusText() const
{
    const juce::ScopedLock sl (lock);
    // A missing mask is reported ahead of the last render's message, since the user has to act on
    // it first.
    if (settings.fillStyle == 1 && ! settings.hasSubjectMask)
        return "Choose a selective mask";
    if (statusText.isNotEmpty())
        return statusText;
    return settings.fillStyle == 1 ? "Effect applies inside the mask" : "Effect applies to the full image";
}

void StylizedColorEffect::chooseColorModeItem (int itemId)
{
    if (itemId == 8)
    {
        settings.customPalette = true;
        settings.colorMode = StylizedColorSettings::artisticPalette;
    }
    else
    {
        settings.customPalette = false;
        // An empty selection has id 0 and falls back to mode 0; larger ids stop at mode 6.
        settings.colorMode = std::min (6, std::max (0, itemId - 1));
        // Seed 1 is moved on when a source variation is first chosen. The artistic mode gets its
        // seed from ensureVariationSeed(), which controlChanged() calls afterwards.
        if ((settings.colorMode == StylizedColorSettings::sourceVariation
              || settings.colorMode == StylizedColorSettings::enhancedSourceVariation)
             && settings.variationSeed == 1)
            advanceVariationSeed();
    }
}

void StylizedColorEffect::varyColorAssignments()
{
    // The plain artistic mode keeps its palette and changes just the seed that assigns the
    // colours. It returns without invalidating because controlChanged() commits the change.
    if (settings.colorMode == StylizedColorSettings::artisticPalette && ! settings.customPalette)
    {
        advanceVariationSeed();
        return;
    }
    varyColors();
}

void StylizedColorEffect::varyColors()
{
    const bool simplificationWas = settings.simplificationEnabled;
    settings.simplificationEnabled = false;
    const int mode = settings.colorMode;
    // Modes that do not depend on the seed would show no change, so they are switched: mode 0
    // becomes the plain source variation, the others the enhanced one.
    if (mode != StylizedColorSettings::sourceVariation && mode != StylizedColorSettings::artisticPalette
         && mode != StylizedColorSettings::enhancedSourceVariation)
        settings.colorMode = mode != 0 ? (int) StylizedColorSettings::enhancedSourceVariation
                                       : (int) StylizedColorSettings::sourceVariation;
    advanceVariationSeed();
    if (settings.colorMode == StylizedColorSettings::artisticPalette)
        randomizePalette();
    invalidate (simplificationWas);
    updateControls();
}

StylizedColorEffect::StylizedResult StylizedColorEffect::getStylizedResult (const RenderRequest& request,
                                                                            const SxImageRgbaBytes* source)
{
    StylizedResult result;
    if (source == nullptr)
        return result;
    // Rendered at the source's own size and full strength. Strength goes into the returned amount
    // instead, so the caller's blend does not apply it twice: strength 0.5 and opacity 0.8 give
    // 0.4.
    stylize (request, source, source->width, source->height, false, true);
    dirty = false;
    // Infinite or NaN values count as 0, which leaves the source unchanged.
    const auto unit = [] (float v) { return std::isfinite (v) ? std::min (1.0f, std::max (0.0f, v)) : 0.0f; };
    result.image = getStylizedImage();
    result.mask = getEffectMask();
    result.amount = unit (settings.strength) * unit (opacity);
    return result;
}

void StylizedColorEffect::resetPaletteFromPicker()
{
    // Leaves before the undo step, so a locked palette does not record a change that did not
    // happen.
    if (settings.keepPalette)
        return;
    randomizePalette();
    invalidate (false);
    updateControls();
    pushUndoState();
    if (manager != nullptr)
        requestRender (nullptr);
}

void StylizedColorEffect::takePaletteFromColorHistory()
{
    settings.colorMode = StylizedColorSettings::artisticPalette;
    std::vector<std::uint32_t> palette;
    for (const auto colour : getSharedColorHistory().getColours())
    {
        // Fully transparent entries are the empty slots added by syncPaletteHistory().
        if (PackedArgb::getAlpha (colour) == 0)
            continue;
        // Alpha is the lowest byte of the packed colour; setting it makes every entry opaque.
        palette.push_back (colour | 0xffu);
        if ((int) palette.size() == kMaxPaletteEntries)
            break;
    }
    // If every slot was cleared, the default palette steps in so that the palette does not end up
    // empty.
    settings.palette = palette.empty() ? defaultStylizedPalette() : palette;
}

void StylizedColorEffect::controlChanged (juce::Component* component)
{
    if (component == nullptr)
        return;
    const juce::String id = component->getComponentID();
    bool clearAnalysis = false;

    // Opacity is applied while blending, so the finished picture stays valid and just the
    // composition is requested again.
    if (id == "layerOpacitySlider")
    {
        if (owner != nullptr)
            owner->pushUndoState();
        if (getParent() != nullptr || manager == nullptr)
            requestRender (nullptr);
        else
            manager->invalidateAbove (this, true);
        return;
    }
    if (id == "selectiveMaskButton")
    {
        openSelectiveMaskWizard();
        return;
    }
    if (id == "resetToolButton")
    {
        resetPaletteFromPicker();   // the palette picker's reset draws a new palette
        return;
    }
    if (id == "fillStyleSegment")
    {
        // A recipe mask is made for the photo it was computed on: painting in it
        // again asks the owner to make it for this photo (a no-op when it already is).
        if (settings.fillStyle == 1 && settings.maskRecipe.mode != 0 && owner != nullptr)
            owner->regenerateRecipe();
        // The mask is an input of the analysis, so a change of fill style or inversion makes the
        // kept one stale.
        clearAnalysis = true;
    }
    else if (id == "stylizedInvert")
    {
        if (auto* button = dynamic_cast<juce::Button*> (component))
            settings.invertSubject = button->getToggleState();
        clearAnalysis = true;
    }
    else if (id == "stylizedColorMode")
    {
        if (auto* combo = dynamic_cast<juce::ComboBox*> (component))
            chooseColorModeItem (combo->getSelectedId());
    }
    else if (id == "stylizedKeepPalette")
    {
        if (auto* button = dynamic_cast<juce::Button*> (component))
            settings.keepPalette = button->getToggleState();
    }
    else if (id == "v4Vary")
        varyColorAssignments();
    else if (id == "stylizedPalette")
        takePaletteFromColorHistory();
    else if (id == "stylizedColors")
        clearAnalysis = true;   // the shared colours are grouped by the analysis
    else if (id == "strengthControl")
    {
    }
    else
    {
        // Controls that are not this layer's own go to the base class alone, without invalidating
        // or committing here.
        Layer::controlChanged (component);
        return;
    }

    // A newly chosen artistic mode may still have seed 1; it must be drawn before the commit
    // records the undo state and requests a render.
    ensureVariationSeed();
    Layer::controlChanged (component);
    commitChange (clearAnalysis);
}

//==============================================================================
void StylizedColorEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveSettings (set, options);
    saveStylizedColorSettings (set, settings);
}

void StylizedColorEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::loadSettings (set, options);
    loadStylizedColorSettings (set, settings);
    // NaN needs its own test: the clamp would turn it into 0 and hide the layer, where full
    // opacity is wanted.
    opacity = std::isnan (opacity) ? 1.0f : std::min (1.0f, std::max (0.0f, opacity));
    dependsOnLowerLayers = false;
    ensureVariationSeed();
    // front() requires the loader to leave at least one palette entry.
    currentPaletteColour = settings.palette.front();
    invalidate (true);
    updateControls();
}

void StylizedColorEffect::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::sourceChanged (image, flag);
    settings.subjectMask.clear();
    destroySelectMaskList (settings.densityBands);
    // Outlines drawn for the old photo are dropped, but a recipe can be computed again for the new
    // one, so the layer still counts as masked. Clearing its stamp marks it as not made for this
    // photo; without a recipe the inversion is reset as well.
    settings.hasSubjectMask = settings.maskRecipe.mode != 0;
    if (settings.hasSubjectMask)
        settings.maskRecipe.sourceStamp = 0;
    else
        settings.invertSubject = false;
    invalidate (true);
    updateControls();
}

void StylizedColorEffect::freeCachedImages()
{
    Layer::freeCachedImages();
    // The analysis survives, so the next pass over the same source can skip that step.
    invalidate (false);
}

void StylizedColorEffect::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsFrom (a, b);
    // The mask is kept in unit coordinates and needs no rescaling; just the finished picture has
    // the wrong size.
    invalidate (false);
}

void StylizedColorEffect::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsTo (a, b);
    invalidate (false);
}

SxImageRgbaBytes* StylizedColorEffect::selectSourceImage (const RenderRequest& request)
{
    return request.baseImage != nullptr ? request.baseImage : request.belowImage;
}

//==============================================================================
void StylizedColorEffect::invalidate (bool clearAnalysis)
{
    setNeedsRender (true);
    const juce::ScopedLock sl (lock);
    // Picture, mask and status describe the same pass, so they are dropped together under one
    // lock.
    stylizedImage.reset();
    effectMask.reset();
    statusText.clear();
    if (clearAnalysis)
    {
        analysisCache.reset();
        // The stamp names the source the analysis was made from, so the two are cleared together;
        // 0 matches no source.
        cachedSourceStamp = 0;
    }
}

void StylizedColorEffect::commitChange (bool clearAnalysis)
{
    // The stale picture goes first, so that the render requested at the end cannot find and reuse
    // it.
    invalidate (clearAnalysis);
    updateControls();
    if (owner != nullptr)
        owner->pushUndoState();
    if (manager != nullptr)
        requestRender (nullptr);
}

SxRef<SxImageRgbaBytes> StylizedColorEffect::getStylizedImage() const
{
    // The extra reference is taken under the lock, so a caller's picture stays alive when
    // invalidate() drops the layer's own.
    const juce::ScopedLock sl (lock);
    return sxRetain (stylizedImage.get());
}

SxRef<SxImageAlphaByte> StylizedColorEffect::getEffectMask() const
{
    const juce::ScopedLock sl (lock);
    return sxRetain (effectMask.get());
}

bool StylizedColorEffect::hasCachedAnalysis() const
{
    const juce::ScopedLock sl (lock);
    return analysisCache != nullptr;
}

//==============================================================================
void StylizedColorEffect::setDensityBands (const DensityBandList& bands, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    settings.densityBands = bands;
    // The target size comes first and the source size second: on a 2000 pixel wide document, x =
    // 500 becomes 0.25. Sizes below 1 were turned away above because they cannot be scaled from.
    rescaleDensityBands (settings.densityBands, { 1.0f, 1.0f }, { (float) width, (float) height });
    if (settings.densityBands.empty())
        settings.subjectMask.clear();
    else
        settings.subjectMask = settings.densityBands.front();
    settings.hasSubjectMask = true;
    settings.fillStyle = 1;
    invalidate (true);
}

SxRef<SxImageAlphaByte> StylizedColorEffect::buildMask (int width, int height) const
{
    // No mask at all means the effect covers the full image; a blank mask, returned below when
    // none has been chosen yet, is a different answer.
    if (settings.fillStyle == 0 || width < 1 || height < 1)
        return {};
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::tryCreateBlank (width, height));
    if (mask == nullptr || ! settings.hasSubjectMask)
        return mask;

    // The subject mask and its bands are kept in unit coordinates: only the part
    // that forms the selection is mapped to the mask's size.
    constexpr auto rule = MaskBandRule::twoOrMoreBands;
    const StrokePoint size { (float) width, (float) height };
    const StrokePoint unit { 1.0f, 1.0f };
    SelectMaskData outlines;
    DensityBandList bands;
    // Either the bands or the outlines form the selection. Copies are scaled, since the settings
    // must stay in unit coordinates.
    if (bandsFormTheBase (settings.subjectMask, settings.densityBands, rule))
    {
        bands = settings.densityBands;
        rescaleDensityBands (bands, size, unit);
    }
    else
    {
        outlines = settings.subjectMask;
        outlines.rescale (size, unit);
    }
    paintMaskSelection (outlines, bands, rule, *mask);
    if (settings.invertSubject)
        mask->invert();
    return mask;
}

// Scales the source to the given size, recolours it and stores picture and mask. maskInside
// applies the mask within the picture, for callers that blend without one; fullStrength leaves the
// strength to the caller. An unusable source or a failed allocation returns early and keeps the
// earlier results.
void StylizedColorEffect::stylize (const RenderRequest& request, const SxImageRgbaBytes* source, int width, int height,
                                   bool maskInside, bool fullStrength)
{
    if (source == nullptr || source->pixels == nullptr || width < 1 || height < 1)
        return;

    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::tryCreateBlank (width, height));
    if (image == nullptr)
        return;
    image->drawScaled (*source, source->getPixelRect(), image->getPixelRect(), 1);
    SxRef<SxImageAlphaByte> mask = buildMask (width, height);

    if (settings.customPalette)
    {
        // Quantizing overwrites the image, so the original is cloned when the mask has to mix it
        // back in. A mask byte of 128 moves a pixel about half way to its palette colour.
        SxRef<SxImageRgbaBytes> before (maskInside && mask != nullptr ? image->clone() : nullptr);
        quantizeToPalette (*image, settings.palette, fullStrength ? 1.0f : settings.strength);
        if (before != nullptr)
        {
            const size_t n = image->getPixelCount();
            for (size_t i = 0; i < n; ++i)
                image->pixels[i] = mixColour (before->pixels[i], image->pixels[i], (float) mask->pixels[i] / 255.0f);
        }
        // The analysis is left alone on this path, so going back to another mode can still reuse
        // it.
        const juce::ScopedLock sl (lock);
        statusText = "Custom Color Palette";
        stylizedImage = std::move (image);
        effectMask = std::move (mask);
        return;
    }

    const cv::Mat imageMat = toRgbaMat (*image);
    cv::Mat maskMat;
    // The matrix header only borrows the mask's memory; the clone gives the renderer pixels of its
    // own.
    if (mask != nullptr)
        maskMat = cv::Mat (height, width, CV_8UC1, mask->pixels).clone();

    StylizedRenderer::Settings params;
    params.colorCount = settings.roundedColorCount();
    params.simplificationEnabled = settings.simplificationEnabled;
    params.simplification = settings.simplification;
    params.detailProtection = settings.detailProtection;
    params.variationSeed = settings.variationSeed;
    for (const auto colour : settings.palette)
        params.palette.push_back ({ PackedArgb::getRed (colour), PackedArgb::getGreen (colour), PackedArgb::getBlue (colour) });
    params.colorMode = settings.colorMode;
    params.strength = fullStrength ? 1.0f : settings.strength;
    params.maskWeightsBlend = maskInside;

    // Taken from the unscaled source, so the same photo is recognised whatever the working size.
    const std::int32_t stamp = computeImageStamp (source);
    std::shared_ptr<const StylizedRenderer::Output> previous;
    {
        const juce::ScopedLock sl (lock);
        // An ordinary request reuses the analysis just for a known, matching stamp. A
        // high-resolution request takes it without comparing, as its source may carry another
        // stamp. The shared pointer keeps the analysis alive if invalidate() runs meanwhile.
        if (request.highResolution != 0 || (stamp != 0 && stamp == cachedSourceStamp))
            previous = analysisCache;
    }

    // Previews and high-resolution passes use the kept analysis but neither replace it nor discard
    // it on failure.
    const bool keepsCache = request.highResolution == 0 && request.preview == 0;
    juce::String errorText, infoText;
    std::shared_ptr<StylizedRenderer::Output> result;
    try
    {
        result = std::make_shared<StylizedRenderer::Output> (StylizedRenderer::stylize (imageMat, maskMat, params, previous.get()));
        // The renderer hands back the same analysis object when it could reuse it, so comparing
        // pointers counts just the new ones.
        if (previous == nullptr || result->analysis != previous->analysis)
            ++analysisCount;
        const cv::Mat& out = result->image;
        if (! out.empty() && out.type() == CV_8UC4 && out.cols == width && out.rows == height)
        {
            copyRgbaMatInto (out, *image);
            if (keepsCache)
            {
                // The pixels are already in the output image, so the copy in the result is freed
                // before the result is kept. This must follow the copy above.
                result->image.release();
                if (result->analysis != nullptr)
                    infoText = (settings.simplificationEnabled ? juce::String (result->regionCount) + " regions / "
                                                               : juce::String ("Direct colors / "))
                             + juce::String ((int) result->analysis->statistics.entries.size()) + " source colors";
            }
        }
        else
            errorText = result->error.empty() ? kFailureText : juce::String (result->error);
    }
    catch (const cv::Exception&)
    {
        // Exceptions end here as a status text, so a failed pass does not break the rendering of
        // the other layers.
        errorText = kFailureText;
    }
    catch (const std::bad_alloc&)
    {
        errorText = kFailureText;
    }

    const juce::ScopedLock sl (lock);
    if (errorText.isNotEmpty())
    {
        statusText = errorText;
        if (keepsCache)
        {
            // The analysis goes with its stamp, so the next pass starts afresh.
            analysisCache.reset();
            cachedSourceStamp = 0;
        }
    }
    else
    {
        if (infoText.isNotEmpty())
            statusText = infoText;
        if (keepsCache)
        {
            analysisCache = std::move (result);
            cachedSourceStamp = stamp;
        }
    }
    // After a failure the image still holds the scaled source, because the renderer's pixels are
    // copied in just on success; that is what the failure text announces.
    stylizedImage = std::move (image);
    effectMask = std::move (mask);
}

//==============================================================================
void StylizedColorEffect::render (const RenderRequest& request)
{
    Layer::render (request);
    if (request.belowImage == nullptr)
        return;
    const SxImageRgbaBytes* source = getSourceImage (request);
    if (source == nullptr)
        source = request.belowImage;
    // The picture takes the size of the image below, even if the source differs, so blendRegion()
    // can use one index for both. The mask is left out here because blendRegion() applies it.
    stylize (request, source, request.belowImage->width, request.belowImage->height, false, false);
}

SxImageRgbaBytes* StylizedColorEffect::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr)
        return nullptr;

    auto stylized = getStylizedImage();
    // Also false when nothing has been made yet, so a missing picture, a changed size and a raised
    // render flag lead to the same new pass.
    const bool sizesMatch = stylized != nullptr && outputImage != nullptr
                         && stylized->width == below->width && stylized->height == below->height
                         && outputImage->width == below->width && outputImage->height == below->height;
    if (needsRender() || ! sizesMatch)
    {
        render (request);
        dirty = false;
        // The pass replaced the picture, so the reference taken earlier is out of date.
        stylized = getStylizedImage();
    }
    auto* output = outputImage.get();
    if (output == nullptr)
        return nullptr;

    PixelRect region = request.region;
    if (region.isExactlyUnset())
        region = output->getPixelRect();
    region.clipTo (output->getPixelRect());
    // The edges are inclusive: left 10 and right 10 is one column, and just a right edge below the
    // left one means nothing to draw.
    if (region.right < region.left || region.bottom < region.top)
        return output;

    // The lower layers are copied first, so they show through unchanged if no picture of the right
    // size exists.
    output->copyFrom (*below, region, { region.left, region.top });
    if (stylized != nullptr && stylized->width == output->width && stylized->height == output->height)
    {
        const auto mask = getEffectMask();
        blendRegion (request, region, *stylized, mask != nullptr && mask->width == output->width
                                                      && mask->height == output->height ? mask.get() : nullptr);
    }
    return output;
}

void StylizedColorEffect::blendRegion (const RenderRequest& request, const PixelRect& region,
                                       const SxImageRgbaBytes& stylized, const SxImageAlphaByte* mask)
{
    auto* output = outputImage.get();
    const auto* below = request.belowImage;
    const auto* layerMask = request.maskImage;
    // The loop uses one index for all images, so a mask of another size is ignored instead of
    // being read at wrong places.
    if (layerMask != nullptr && (layerMask->width != output->width || layerMask->height != output->height))
        layerMask = nullptr;
    const int x0 = (int) region.left, x1 = (int) region.right, y0 = (int) region.top, y1 = (int) region.bottom;
    const int W = output->width;
    const float layerOpacity = opacity;

    // Both edges belong to the region, hence the + 1: rows 0 to 99 are 100 rows.
    runRowBands (y1 - y0 + 1, x1 - x0 + 1, [&] (int firstRow, int endRow)
    {
        for (int y = y0 + firstRow; y < y0 + endRow; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const size_t i = (size_t) y * (size_t) W + (size_t) x;
                // The weight is the product of opacity, layer mask and effect mask: opacity 0.5
                // with one mask byte of 128 gives about 0.25. Strength is missing here because
                // stylize() has already applied it.
                float a = layerOpacity;
                if (layerMask != nullptr)
                    a *= (float) layerMask->pixels[i] / 255.0f;
                if (mask != nullptr)
                    a *= (float) mask->pixels[i] / 255.0f;
                const auto s = stylized.pixels[i], b = below->pixels[i];
                const auto mix = [a] (std::uint32_t sv, std::uint32_t bv) noexcept
                {
                    // Cuts off the fraction, unlike roundedMix(): 200 over 101 at half weight is
                    // 150.5 and gives 150.
                    const float v = (float) sv * a + (float) bv * (1.0f - a);
                    return (std::uint32_t) std::min (255, std::max (0, (int) v));
                };
                std::uint32_t word = 0;
                // All four bytes are mixed alike, alpha included, so the channel order does not
                // matter.
                for (int shift = 0; shift < 32; shift += 8)
                    word |= mix ((s >> shift) & 0xffu, (b >> shift) & 0xffu) << shift;
                output->pixels[i] = word;
            }
    });
}

//==============================================================================
void StylizedColorEffect::activatePanTool()
{
    activateTool (getPanTool());
}

void StylizedColorEffect::openSelectiveMaskWizard()
{
    auto* working = owner != nullptr ? owner->getWorkingImage() : nullptr;
    if (working == nullptr || getTabPages().empty())
        return;
    // Remembered for applySelectMask(), which needs the same size to turn the edited outlines back
    // into unit coordinates.
    documentWidth = (float) working->width;
    documentHeight = (float) working->height;

    SelectMaskData mask (settings.subjectMask);
    mask.rescale ({ documentWidth, documentHeight }, { 1.0f, 1.0f });
    SelectMaskRecipe recipe = settings.maskRecipe;
    // The inversion is worked into the copy passed to the wizard; the settings change when the
    // result is applied.
    if (settings.invertSubject)
        invertForEditing (mask, recipe, documentWidth, documentHeight);
    openSelectiveMaskWizardFor (*this, *this, mask, recipe);
}

void StylizedColorEffect::invertForEditing (SelectMaskData& mask, SelectMaskRecipe& recipe, float width, float height)
{
    // The wizard edits the region the effect applies to: every outline flips and a
    // rectangle wider than the document comes first as the filled ground.
    for (auto& curve : mask.curves)
        curve.positivePath = ! curve.positivePath;
    SxBezierCurve ground;
    ground.closed = true;
    ground.positivePath = true;
    // For a document 1000 wide and 800 high the ground spans x from -1000 to 2000 and y from 0 to
    // 808.
    const std::pair<float, float> corners[] { { -width, 0.0f }, { 2.0f * width, 0.0f },
                                              { 2.0f * width, 1.01f * height }, { -width, 1.01f * height } };
    for (const auto& corner : corners)
    {
        BezierAnchor a;
        a.anchor.x = corner.first;
        a.anchor.y = corner.second;
        // Handles lying on their anchor make the edges straight lines.
        a.handle1 = a.handle2 = a.anchor;
        ground.anchors.push_back (a);
    }
    mask.curves.insert (mask.curves.begin(), ground);
    mask.strokes.clear();

    // For these recipes flipping the invert flag expresses the opposite selection. Other recipes
    // are reset, since one flag is not taken to describe their complement.
    if (recipe.mode == 1 || (recipe.mode == 2 && recipe.bandCount == 1 && recipe.intersect == 0))
        recipe.invert = ! recipe.invert;
    else
        resetSelectMaskRecipe (recipe);
}

void StylizedColorEffect::applySelectMask (const SelectMaskData& mask)
{
    settings.subjectMask = mask;
    // Old bands have to go, or buildMask() could paint them in place of the new outlines.
    destroySelectMaskList (settings.densityBands);
    settings.subjectMask.rescale ({ 1.0f, 1.0f }, { documentWidth, documentHeight });
    settings.hasSubjectMask = true;
    // The wizard was given the region as it takes effect, so the inversion is already part of the
    // outlines and would otherwise be applied twice.
    settings.invertSubject = false;
    settings.fillStyle = 1;
    // Resets the recipe, so one that belongs to the new mask must be set after this call.
    resetSelectMaskRecipe (settings.maskRecipe);
    activatePanTool();
    invalidate (true);
    updateControls();
}

void StylizedColorEffect::setSelectMaskRecipe (const SelectMaskRecipe& recipe)
{
    settings.maskRecipe = recipe;
    // The recipe is stored before this, so the undo state and the render requested below both see
    // it.
    invalidate (true);
    updateControls();
    if (owner != nullptr)
        owner->pushUndoState();
    if (manager != nullptr)
        requestRender (nullptr);
}

void StylizedColorEffect::selectMaskCancelled()
{
    activatePanTool();
}

//==============================================================================
void StylizedColorSubLayer::applyBefore (const RenderRequest& request, SxImageRgbaBytes* image)
{
    // Written as a negated comparison so that a NaN opacity also leaves the image alone.
    if (image == nullptr || image->pixels == nullptr || ! (opacity > 0.0f))
        return;
    // The mask is applied inside the picture because the loop below blends by opacity alone. The
    // image can serve as source and target, since stylize() draws into its own copy.
    stylize (request, image, image->width, image->height, true, false);
    const auto stylized = getStylizedImage();
    if (stylized == nullptr || stylized->width != image->width || stylized->height != image->height)
        return;
    const float b = std::min (opacity, 1.0f);
    const size_t n = image->getPixelCount();
    // Fully transparent pixels keep their stored colour; the others keep their alpha through
    // mixColour().
    for (size_t i = 0; i < n; ++i)
        if (PackedArgb::getAlpha (image->pixels[i]) != 0)
            image->pixels[i] = mixColour (image->pixels[i], stylized->pixels[i], b);
    dirty = false;
}
