/*
 * Drives the mask brushes of three layer classes through the same templated scenarios and checks
 * the mask, the stored edits and the undo count. A scenario paints through the layer's tool calls,
 * then compares the live mask with one rebuilt from the recorded edits, since the two must
 * describe the same painting. Overloaded helpers hide the different accessor names of the classes.
 * The brush values are shared statics, so a scenario saves them before changing them and puts them
 * back at its end.
 */
#include "TrattoTestSupport.h"

#include "finishing/FinishingRegistration.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedGenerateThread.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/contours/Tratto.h"
#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

/* The mask brushes of the three masked finishing layers, driven the way the tool
   strip drives them: dabs, steps, a finished stroke, the brush keys and sliders. */

namespace
{
    // Each byte is mixed in before the multiplication, so the order of the bytes matters. Passing
    // an earlier result as h continues that hash over more data, and a size of zero returns h
    // unchanged.
    std::uint64_t fnv1a (const void* data, size_t size, std::uint64_t h = 1469598103934665603ull)
    {
        const auto* p = static_cast<const std::uint8_t*> (data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return h;
    }

    /** The stored edit keys, in key order, as one hash. */
    std::uint64_t hashOfSavedEdits (const EffectMask& edits, int width, int height)
    {
        SxPropertySet set;
        edits.save (set, width, height);
        std::vector<std::pair<juce::String, juce::String>> pairs;
        for (const auto& [key, value] : set.getPairMap())
            pairs.emplace_back (key, value);
        // Sorting makes the hash independent of the order in which the map hands out its pairs.
        std::sort (pairs.begin(), pairs.end());
        std::uint64_t h = 1469598103934665603ull;
        for (const auto& [key, value] : pairs)
        {
            // The separators keep neighbouring texts apart: key "ab" with value "c" and key "a"
            // with value "bc" would otherwise feed the same bytes to the hash.
            const auto line = key + "=" + value + "\n";
            h = fnv1a (line.toRawUTF8(), (size_t) line.getNumBytesAsUTF8(), h);
        }
        return h;
    }

    SxImageAlphaByte* maskOf (AgedPaint& layer)      { return layer.getEffectMask(); }
    SxImageAlphaByte* maskOf (AbrasionEffect& layer) { return layer.getAbrasionMask(); }
    SxImageAlphaByte* maskOf (Tratto& layer)         { return layer.getPenMask(); }

    // The argument only selects the overload. The reference leads to the class's shared brush, so
    // writing through it changes the values for the whole class, not for one layer.
    MaskBrushValues& brushOf (AgedPaint&)          { return AgedPaint::sharedBrush(); }
    MaskBrushValues& brushOf (AbrasionEffect&)     { return AbrasionEffect::sharedBrush(); }
    MaskBrushValues& brushOf (Tratto&)             { return Tratto::sharedBrush(); }

    // Holds copies, so it can be examined after the document is gone. If the layer has no mask,
    // mergedEqualsRebuilt stays false and the expectations fail.
    struct StrokeOutcome
    {
        std::uint64_t maskHash = 0, editsHash = 0;
        int undoSnapshots = 0;
        bool mergedEqualsRebuilt = false;
        std::vector<ManualMaskStroke> edits;
    };

    /** Clears the mask, paints a stroke on and a crossing stroke off, and reports;
        afterStrokes, when given, looks at the document once the strokes are done. */
    template <typename T>
    StrokeOutcome paintTwoStrokes (const std::function<void (ContourDocument<T>&)>& afterStrokes = {})
    {
        ContourDocument<T> doc (discPhoto (120, 30.0f));
        auto& layer = *doc.layer;
        FakeTool on (nullptr, true), off;
        layer.setBrushTools (&on, &off);
        doc.render();

        auto& shared = brushOf (layer);
        const auto kept = shared;
        shared.brushSize = 24.0f;
        shared.paintOnOpacity = 0.75f;
        shared.paintOffOpacity = 0.5f;

        juce::TextButton clear;
        clear.setComponentID ("clearButton1");
        layer.controlChanged (&clear);

        std::vector<StrokePoint> across, down;
        // The spacing is a fifth of the brush size: 24 / 5 = 4.8, which gives 19 dabs from x = 10
        // to about 96.4. The second stroke has the same spacing and crosses this one near (60,
        // 50).
        for (float x = 10.0f; x <= 100.0f; x += shared.brushSize / 5.0f)
            across.push_back ({ x, 50.0f });
        for (float y = 20.0f; y <= 110.0f; y += shared.brushSize / 5.0f)
            down.push_back ({ 60.0f, y });

        // The first dab has no predecessor, so it is passed as its own previous point. A step
        // follows each dab here, while the removing stroke below takes a single step after all its
        // dabs; the live mask has to agree with the edits either way.
        for (size_t i = 0; i < across.size(); ++i)
        {
            layer.paintSegment (&on, across[i], across[i > 0 ? i - 1 : 0], nullptr, false);
            layer.strokeStep();
        }
        layer.strokeFinished (&on, across);

        on.selectedTool = false;
        off.selectedTool = true;
        for (size_t i = 0; i < down.size(); ++i)
            layer.paintSegment (&off, down[i], down[i > 0 ? i - 1 : 0], nullptr, true);
        layer.strokeStep();
        layer.strokeFinished (&off, down);

        StrokeOutcome r;
        auto* mask = maskOf (layer);
        if (mask != nullptr)
        {
            r.maskHash = fnv1a (mask->pixels, (size_t) mask->width * (size_t) mask->height);
            SxRef<SxImageAlphaByte> rebuilt (SxImageAlphaByte::createBlank (mask->width, mask->height));
            layer.maskEdits.buildMask (*rebuilt);
            int differing = 0;
            // A difference of one level is allowed between live merging and rebuilding: 191
            // against 190 counts as equal, 191 against 189 does not.
            for (size_t i = 0; i < (size_t) mask->width * (size_t) mask->height; ++i)
                differing += std::abs ((int) mask->pixels[i] - (int) rebuilt->pixels[i]) > 1 ? 1 : 0;
            r.mergedEqualsRebuilt = differing == 0;
        }
        r.editsHash = hashOfSavedEdits (layer.maskEdits, 120, 120);
        r.undoSnapshots = doc.scene.undoSnapshots;
        r.edits = layer.maskEdits.strokes;
        // Runs while the document is alive and the test's brush values and tools are still in
        // place. A failed ASSERT inside the callback leaves only the callback, so the restoring
        // lines below still run.
        if (afterStrokes)
            afterStrokes (doc);

        shared = kept;
        // The tools are locals declared after the document, so they are destroyed before its
        // layer. Detaching them keeps the layer from holding dangling pointers.
        layer.setBrushTools (nullptr, nullptr);
        return r;
    }

    // The size is asserted first because the next lines index both strokes. The opacities show
    // that each stroke recorded the value for its own direction, 0.75 for painting on and 0.5 for
    // painting off.
    void expectTwoStrokes (const StrokeOutcome& r, std::uint64_t maskHash, std::uint64_t editsHash)
    {
        ASSERT_EQ (r.edits.size(), 2u);
        EXPECT_FALSE (r.edits[0].shouldRemove);
        EXPECT_FLOAT_EQ (r.edits[0].brushOpacity, 0.75f);
        EXPECT_TRUE (r.edits[1].shouldRemove);
        EXPECT_FLOAT_EQ (r.edits[1].brushOpacity, 0.5f);
        EXPECT_FLOAT_EQ (r.edits[1].brushSize, 24.0f);
        EXPECT_TRUE (r.mergedEqualsRebuilt) << "the merged live strokes equal the mask rebuilt from the edits";
        EXPECT_EQ (r.undoSnapshots, 3) << "the clear and each finished stroke";
        EXPECT_EQ (r.maskHash, maskHash) << "mask bytes changed: 0x" << std::hex << r.maskHash;
        EXPECT_EQ (r.editsHash, editsHash) << "stored edits changed: 0x" << std::hex << r.editsHash;
    }
}

// All three calls are held to the same two constants, so a layer that departs from the others
// fails even if its own output is stable.
TEST (MaskBrushPainterTest, StrokesGiveTheSameMaskAndStoredEditsInEveryLayer)
{
    // The bytes the layers' mask brushes gave before they shared one painter: the
    // same strokes give the same mask and the same stored edits in every layer.
    constexpr std::uint64_t maskBytes = 0xcd4e0d6060e3a7e6ull, storedEdits = 0xd28f0781176cd324ull;
    {
        SCOPED_TRACE ("aged paint");
        expectTwoStrokes (paintTwoStrokes<AgedPaint>(), maskBytes, storedEdits);
    }
    {
        SCOPED_TRACE ("abrasion");
        expectTwoStrokes (paintTwoStrokes<AbrasionEffect>(), maskBytes, storedEdits);
    }
    {
        SCOPED_TRACE ("pen contours");
        expectTwoStrokes (paintTwoStrokes<Tratto>(), maskBytes, storedEdits);
    }
}

namespace
{
    void releaseWorkers (Layer&) {}
    // Overload resolution prefers this exact match for AgedPaint; the other layer classes convert
    // to Layer& and do nothing.
    void releaseWorkers (AgedPaint& layer) { releaseAgedWorkerFor (layer); }

    /** Saves the painted layer, loads the keys into a layer made by its class name and
        renders it over the same image: the mask and the pixels are the painted ones. */
    template <typename T>
    void expectStrokesSurviveSaveAndLoad (const char* className)
    {
        BuiltContentBundle::install();
        registerFinishingLayerPrototypes();
        // An ASSERT that fails in the callback returns from the callback alone. The flag is set on
        // its last line, so an early exit, or a callback that never ran, is reported after the
        // strokes.
        bool checked = false;
        paintTwoStrokes<T> ([&] (ContourDocument<T>& doc)
        {
            auto& layer = *doc.layer;
            const auto original = doc.render();
            ASSERT_NE (original, nullptr);
            const auto* mask = maskOf (layer);
            ASSERT_NE (mask, nullptr);
            SxRef<SxImageAlphaByte> painted (SxImageAlphaByte::createBlank (mask->width, mask->height));
            painted->copyPixelsFrom (*mask);

            SxPropertySet saved;
            layer.saveSettings (saved, nullptr);
            auto made = createLayerByClassName (className);
            // The cast gives null both when no layer was made and when it has another class, so
            // one assertion covers both. Ownership stays with made.
            auto* copy = dynamic_cast<T*> (made.get());
            ASSERT_NE (copy, nullptr);
            copy->visitOwner (&doc.scene);
            copy->loadSettings (saved, nullptr);
            // Opacity is carried over by hand, so the pixel comparison does not rest on its being
            // among the saved settings.
            copy->opacity = layer.opacity;
            EXPECT_EQ (copy->maskEdits.strokes.size(), 2u);
            auto* result = copy->getRenderedImage (requestOver (doc.scene, doc.below.get()));
            ASSERT_NE (result, nullptr);
            ASSERT_NE (maskOf (*copy), nullptr);
            // Unlike the check in paintTwoStrokes, this one is exact and allows no difference of
            // one level.
            EXPECT_TRUE (sameBytes (*painted, *maskOf (*copy))) << "the mask rebuilt from the loaded edits";
            EXPECT_TRUE (sameBytes (*original, *result)) << "the loaded layer's pixels";
            releaseWorkers (*copy);
            checked = true;
        });
        EXPECT_TRUE (checked);
    }

    /** Paints a stroke on, then presses Invert, Fill and Clear, checking the mask and
        the edits after each against the mask rebuilt from the edits. */
    template <typename T>
    void pressMaskButtons()
    {
        ContourDocument<T> doc (discPhoto (120, 30.0f));
        auto& layer = *doc.layer;
        FakeTool on (nullptr, true), off;
        layer.setBrushTools (&on, &off);
        doc.render();

        auto& shared = brushOf (layer);
        const auto kept = shared;
        shared.brushSize = 24.0f;
        shared.paintOnOpacity = 1.0f;

        // The button lives only for the call, and its component ID is all that tells the presses
        // apart.
        const auto press = [&layer] (const char* id)
        {
            juce::TextButton button;
            button.setComponentID (id);
            layer.controlChanged (&button);
        };
        const auto rebuiltEqualsMask = [&layer]
        {
            auto* mask = maskOf (layer);
            if (mask == nullptr)
                return false;
            SxRef<SxImageAlphaByte> rebuilt (SxImageAlphaByte::createBlank (mask->width, mask->height));
            layer.maskEdits.buildMask (*rebuilt);
            for (size_t i = 0; i < (size_t) mask->width * (size_t) mask->height; ++i)
                if (std::abs ((int) mask->pixels[i] - (int) rebuilt->pixels[i]) > 1)
                    return false;
            return true;
        };
        // A missing mask gives -1, which no expected pixel count can equal.
        const auto countOf = [&layer] (std::uint8_t value)
        {
            auto* mask = maskOf (layer);
            return mask == nullptr ? -1 : (int) std::count (mask->pixels, mask->pixels + (size_t) mask->width * (size_t) mask->height, value);
        };

        // Clear is pressed as clearButton2 here and as clearButton1 further down, so both IDs have
        // to work.
        press ("clearButton2");
        std::vector<StrokePoint> across;
        for (float x = 10.0f; x <= 100.0f; x += 4.0f)
            across.push_back ({ x, 50.0f });
        for (size_t i = 0; i < across.size(); ++i)
            layer.paintSegment (&on, across[i], across[i > 0 ? i - 1 : 0], nullptr, false);
        // No strokeStep was called for these dabs, so finishing the stroke has to be enough to
        // leave them in the mask.
        layer.strokeFinished (&on, across);
        ASSERT_NE (maskOf (layer), nullptr);
        // Counts the pixels above 0, soft edges included. The lower bound keeps a nearly empty
        // mask from passing the inversion check trivially.
        const int painted = 120 * 120 - countOf (0);
        ASSERT_GT (painted, 1000);

        press ("invertButton1");
        EXPECT_TRUE (layer.maskEdits.initialFill) << "the empty base turns full";
        ASSERT_EQ (layer.maskEdits.strokes.size(), 1u);
        EXPECT_TRUE (layer.maskEdits.strokes[0].shouldRemove) << "the stroke on turns into a stroke off";
        // Inverting takes 0 to 255, so the pixels that are no longer full must be as many as those
        // that were painted: 2000 painted would leave 12400 full out of 14400.
        EXPECT_EQ (120 * 120 - countOf (255), painted) << "the painted band is the only part not full";
        EXPECT_TRUE (rebuiltEqualsMask());

        press ("fillButton2");
        // The base was already full after Invert, so it is the empty stroke list and the full
        // pixel count that show Fill did its work.
        EXPECT_TRUE (layer.maskEdits.initialFill);
        EXPECT_TRUE (layer.maskEdits.strokes.empty());
        EXPECT_EQ (countOf (255), 120 * 120);
        EXPECT_TRUE (rebuiltEqualsMask());

        press ("clearButton1");
        EXPECT_FALSE (layer.maskEdits.initialFill);
        EXPECT_EQ (countOf (0), 120 * 120);
        EXPECT_TRUE (rebuiltEqualsMask());

        press ("someOtherButton");   // not a mask button: the mask stays as it is
        EXPECT_EQ (countOf (0), 120 * 120);

        // The first clear, the stroke, then Invert, Fill and Clear (the other button
        // records its own undo state as a settings change).
        EXPECT_EQ (doc.scene.undoSnapshots, 6);
        shared = kept;
        layer.setBrushTools (nullptr, nullptr);
    }
}

// The string has to name the same class as the template argument, or the cast in the helper gives
// null and the test fails.
TEST (MaskBrushPainterTest, PaintedStrokesSurviveSaveAndLoadIntoALayerMadeByClassName)
{
    {
        SCOPED_TRACE ("aged paint");
        expectStrokesSurviveSaveAndLoad<AgedPaint> ("AgedPaint");
    }
    {
        SCOPED_TRACE ("abrasion");
        expectStrokesSurviveSaveAndLoad<AbrasionEffect> ("AbrasionEffect");
    }
    {
        SCOPED_TRACE ("pen contours");
        expectStrokesSurviveSaveAndLoad<Tratto> ("Tratto");
    }
}

TEST (MaskBrushPainterTest, FillClearAndInvertActAlikeInAgedPaintAndPenContours)
{
    {
        SCOPED_TRACE ("aged paint");
        pressMaskButtons<AgedPaint>();
    }
    {
        SCOPED_TRACE ("pen contours");
        pressMaskButtons<Tratto>();
    }
}
