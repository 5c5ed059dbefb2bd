/*
 * Checks the colour source and canvas shade stages by driving one long-lived stage through a table
 * of steps and comparing its output with a reference worked out separately for each step. The
 * tables are sequences: what a stage may keep depends on the step before, so a row moved or
 * inserted changes what the rows after it must do. Two further tests cover a style's own enhance
 * step and the size a full render's source is given. Pictures are compared as copied pixel lists,
 * so width and height are checked on their own where a stage sets them.
 */
#include "layers/effect/pipeline/CanvasShadeStage.h"
#include "layers/effect/pipeline/ColourSourceStage.h"
#include "layers/effect/pipeline/StageImages.h"
#include "layers/RenderRequest.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "shading/EmbossShading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

/* The stages of a painting keep what they made while everything it is made from
   stays. A stage that keeps too much paints a stale picture after a change; one that
   keeps too little is only slower. Both keep rules are checked against a stage that
   makes everything afresh, byte for byte. */

namespace
{
    /** A 24 x 16 photo with a colour ramp, one pixel changed by `marker`. */
    SxRef<SxImageRgbaBytes> rampPhoto (int marker = 0)
    {
        // The largest ramp values are 23 * 10 = 230 and 15 * 15 = 225, so no channel wraps around
        // in its byte.
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (24, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                photo->setPixel (PackedArgb::fromArgb (255, (std::uint8_t) (x * 10), (std::uint8_t) (y * 15), 90), x, y);
        // Zero means no marked pixel; another marker becomes the blue of pixel 5, 5, which the
        // ramp had set to 50, 75, 90.
        if (marker != 0)
            photo->setPixel (PackedArgb::fromArgb (255, 250, 10, (std::uint8_t) marker), 5, 5);
        return photo;
    }

    std::vector<std::uint32_t> pixelsOf (const SxImageRgbaBytes& image)
    {
        // The copy lets two pictures be compared by content, but it drops their shape: 24 x 16 and
        // 16 x 24 give lists of the same length.
        return { image.pixels, image.pixels + image.getPixelCount() };
    }

    std::vector<std::uint8_t> pixelsOf (const SxImageAlphaByte& image)
    {
        return { image.pixels, image.pixels + image.getPixelCount() };
    }

    /** A 32 x 32 canvas of ridges, their period set by `period`. */
    SxRef<SxImageAlphaByte> ridgedCanvas (int period)
    {
        SxRef<SxImageAlphaByte> canvas (SxImageAlphaByte::createBlank (32, 32));
        // The remainder, 0 to period - 1, is spread over 0 to 255: period 5 gives 0, 63, 127, 191
        // and 255. A period of 1 would divide by zero.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                canvas->pixels[y * 32 + x] = (std::uint8_t) (((x + y) % period) * 255 / (period - 1));
        return canvas;
    }
}

TEST (PaintingStages, AKeepableColourSourceIsKeptOnlyWhilePhotoBaseSaturationAndRequestStay)
{
    RenderRequest preview;
    preview.preview = 1;
    RenderRequest full;   // fitted to the brush reference size
    const auto photo = rampPhoto();
    const auto markedPhoto = rampPhoto (77);
    SxRef<SxImageRgbaBytes> base (SxImageRgbaBytes::createBlank (24, 16));
    base->fill (PackedArgb::fromArgb (128, 0, 0, 0));

    struct Step
    {
        const char* name;
        const SxImageRgbaBytes* photo;
        const SxImageRgbaBytes* base;
        float saturation;
        bool keepable;
        const RenderRequest* request;
        bool made;   ///< a new colour source is made (else the one before is kept)
    };
    // Rows that repeat the inputs of the row before must keep the source, except the last: its
    // source isn't keepable, so it is made again although nothing changed.
    const Step steps[] = {
        { "first render", photo.get(), nullptr, 0.3f, true, &preview, true },
        { "nothing changed", photo.get(), nullptr, 0.3f, true, &preview, false },
        { "saturation", photo.get(), nullptr, 0.5f, true, &preview, true },
        { "one photo pixel", markedPhoto.get(), nullptr, 0.5f, true, &preview, true },
        { "same again", markedPhoto.get(), nullptr, 0.5f, true, &preview, false },
        { "a base picture", markedPhoto.get(), base.get(), 0.5f, true, &preview, true },
        { "a full render", markedPhoto.get(), base.get(), 0.5f, true, &full, true },
        { "the full render again", markedPhoto.get(), base.get(), 0.5f, true, &full, false },
        { "a style whose steps read more", markedPhoto.get(), base.get(), 0.5f, false, &full, true },
        { "and again", markedPhoto.get(), base.get(), 0.5f, false, &full, true },
    };

    ColourSourceStage stage;
    SxRef<SxImageRgbaBytes> kept;
    int styleStepsRun = 0;
    // The steps only count their runs and leave the pixels alone, so a source made without them
    // below can still be equal byte for byte.
    const auto styleSteps = [&styleStepsRun] (SxImageRgbaBytes&) { ++styleStepsRun; };
    for (const auto& step : steps)
    {
        // Both counters run on through the whole table, so each row is judged by how far they
        // moved.
        const int madeBefore = stage.made(), stepsBefore = styleStepsRun;
        const ColourSourceStage::Inputs inputs { *step.photo, step.base, step.saturation, step.keepable, *step.request };
        ASSERT_TRUE (stage.make (kept, inputs, styleSteps)) << step.name;
        EXPECT_EQ (stage.made() - madeBefore, step.made ? 1 : 0) << step.name;
        EXPECT_EQ (styleStepsRun - stepsBefore, step.made ? 1 : 0) << step.name << ": the style's steps run on a fresh source only";

        // A new stage has nothing to keep, so its result shows what these inputs must give,
        // whether the long-lived stage kept its source or made one.
        ColourSourceStage fresh;
        SxRef<SxImageRgbaBytes> made;
        ASSERT_TRUE (fresh.make (made, inputs, {})) << step.name;
        ASSERT_EQ (kept->width, made->width) << step.name;
        ASSERT_EQ (kept->height, made->height) << step.name;
        EXPECT_EQ (pixelsOf (*kept), pixelsOf (*made)) << step.name << ": the kept source is the one made afresh";
    }

    // A source the effect replaced by one of its own is never taken for the kept one.
    const ColourSourceStage::Inputs same { *markedPhoto, base.get(), 0.5f, true, full };
    // The count is read after this call, so it doesn't matter whether the call made a source or
    // kept one.
    ASSERT_TRUE (stage.make (kept, same, {}));
    const int made = stage.made();
    // The inputs stay the same and only the caller's reference changes, to a 3 x 3 picture. Going
    // by the inputs alone, the stage would leave that picture in place.
    kept.reset (SxImageRgbaBytes::createBlank (3, 3));
    ASSERT_TRUE (stage.make (kept, same, {}));
    EXPECT_EQ (stage.made(), made + 1);
}

// The enhance only counts its calls, so the source can equal the photo only if the 0.9 saturation
// wasn't applied as well. A preview is used because a full render would be fitted to another size
// and couldn't be compared with the photo.
TEST (PaintingStages, AStylesOwnColourEnhanceReplacesTheSaturationAdjustment)
{
    RenderRequest preview;
    preview.preview = 1;
    const auto photo = rampPhoto (77);
    int enhanced = 0;
    ColourSourceStage::Inputs inputs { *photo, nullptr, 0.9f, false, preview };
    inputs.enhance = [&enhanced] (SxImageRgbaBytes&) { ++enhanced; };

    ColourSourceStage stage;
    SxRef<SxImageRgbaBytes> source;
    ASSERT_TRUE (stage.make (source, inputs, {}));
    EXPECT_EQ (enhanced, 1);
    EXPECT_EQ (pixelsOf (*source), pixelsOf (*photo)) << "an enhance that changes nothing leaves the photo's colours";
}

TEST (PaintingStages, AFullRendersColourSourceIsFittedByItsPixelSpansIntoTheBrushReferenceBounds)
{
    // The default brush reference bounds span 1500 x 1500: the spans between first and
    // last pixels scale into them in whole pixels.
    struct Case
    {
        const char* name;
        int width, height;
        int fittedWidth, fittedHeight;
    };
    // For 24 x 16 the spans are 23 and 15: the longer becomes 1500, the shorter 15 * 1500 / 23 =
    // 978, and one more pixel each gives 1501 x 979. The single column has a span of zero and
    // keeps its size instead of growing to the full height.
    const Case cases[] = {
        { "landscape", 24, 16, 1501, 15 * 1500 / 23 + 1 },
        { "portrait", 16, 24, 15 * 1500 / 23 + 1, 1501 },
        { "square, larger", 2000, 2000, 1501, 1501 },
        { "already fitted", 1501, 1001, 1501, 1001 },
        { "one column", 1, 5, 1, 5 },
    };
    RenderRequest full, preview;
    preview.preview = 1;
    for (const auto& c : cases)
    {
        SxRef<SxImageRgbaBytes> source (SxImageRgbaBytes::createBlank (c.width, c.height));
        // One flat colour survives any scaling, so the middle pixel checked at the end shows that
        // the picture was drawn into the new size and not left blank.
        source->fill (PackedArgb::fromArgb (255, 40, 80, 120));
        // This pointer is only compared, never read, as the fitting may replace the picture it
        // points to.
        const auto* before = source.get();
        ColourSourceStage::fitToBrushReference (source, preview);
        EXPECT_EQ (source.get(), before) << c.name << ": a preview keeps its size";

        ColourSourceStage::fitToBrushReference (source, full);
        EXPECT_EQ (source->width, c.fittedWidth) << c.name;
        EXPECT_EQ (source->height, c.fittedHeight) << c.name;
        if (c.fittedWidth == c.width && c.fittedHeight == c.height)
            EXPECT_EQ (source.get(), before) << c.name << ": a source of the fitted size stays";
        EXPECT_EQ (source->getPixel (source->width / 2, source->height / 2), PackedArgb::fromArgb (255, 40, 80, 120)) << c.name;
    }
}

TEST (PaintingStages, TheCanvasShadeIsKeptForTheSameKeyAndShadedAfreshForAnother)
{
    const auto canvasA = ridgedCanvas (5);
    const auto canvasB = ridgedCanvas (9);
    // The reference shade is made straight from the canvas with the stage's light angles and with
    // the depth times 2.5, so 0.25 shades as 0.625. A change to that factor in the stage has to be
    // made here too.
    const auto shadeOf = [] (const SxImageAlphaByte& canvas, const CanvasShadeStage::Key& key)
    {
        SxRef<SxImageAlphaByte> shade (SxImageAlphaByte::createBlank (key.width, key.height));
        shadeFromHeight (*shade, canvas, key.scale, StageImages::kLightAzimuth, StageImages::kLightElevation, key.depth * 2.5f);
        return pixelsOf (*shade);
    };

    struct Step
    {
        const char* name;
        const SxImageAlphaByte* canvas;
        CanvasShadeStage::Key key;
        const SxImageAlphaByte* shadedFrom;   ///< the canvas the shade must show; null: mid grey
        CanvasShadeStage::Key shadedWith;
    };
    // Each key differs from the one before in a single value (depth, then width, then style), so a
    // row that fails points to the value that was overlooked.
    const CanvasShadeStage::Key k { 0, 40, 30, 0.5f, 0.25f };
    const CanvasShadeStage::Key deeper { 0, 40, 30, 0.5f, 0.6f };
    const CanvasShadeStage::Key larger { 0, 48, 30, 0.5f, 0.6f };
    const CanvasShadeStage::Key otherStyle { 1, 48, 30, 0.5f, 0.6f };
    // The last three rows share one key: losing the canvas must still turn the shade grey, and
    // getting one back must replace that grey.
    const Step steps[] = {
        { "first render", canvasA.get(), k, canvasA.get(), k },
        // The key names the canvas: the same key keeps the shade whatever picture comes.
        { "same key", canvasB.get(), k, canvasA.get(), k },
        { "deeper", canvasB.get(), deeper, canvasB.get(), deeper },
        { "larger picture", canvasB.get(), larger, canvasB.get(), larger },
        { "other canvas style", canvasA.get(), otherStyle, canvasA.get(), otherStyle },
        { "no canvas", nullptr, otherStyle, nullptr, otherStyle },
        { "a canvas again", canvasB.get(), otherStyle, canvasB.get(), otherStyle },
    };

    CanvasShadeStage stage;
    for (const auto& step : steps)
    {
        // The stage gets a counted reference to the test's canvas, which later rows use again; the
        // cast is there because the reference type isn't const.
        stage.start (step.canvas != nullptr ? sxRetain (const_cast<SxImageAlphaByte*> (step.canvas)) : SxRef<SxImageAlphaByte>(),
                     step.key);
        // The shade is read only after finish() has completed what start() began.
        stage.finish();
        const auto* shade = stage.shade();
        ASSERT_NE (shade, nullptr) << step.name;
        ASSERT_EQ (shade->width, step.shadedWith.width) << step.name;
        ASSERT_EQ (shade->height, step.shadedWith.height) << step.name;
        if (step.shadedFrom != nullptr)
            EXPECT_EQ (pixelsOf (*shade), shadeOf (*step.shadedFrom, step.shadedWith)) << step.name;
        else
            EXPECT_EQ (pixelsOf (*shade), std::vector<std::uint8_t> (shade->getPixelCount(), 127)) << step.name;
    }
}
