#include "layers/mask/EffectMask.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    constexpr int side = 48;

    /** A closed square outline from (x0, y0) to (x1, y1) with its handles on the anchors. */
    SxBezierCurve square (float x0, float y0, float x1, float y1, bool positive = true)
    {
        SxBezierCurve curve;
        curve.closed = true;
        curve.positivePath = positive;
        for (const auto& p : { StrokePoint { x0, y0 }, StrokePoint { x1, y0 }, StrokePoint { x1, y1 }, StrokePoint { x0, y1 } })
            curve.anchors.push_back (BezierAnchor { p, p, p });
        return curve;
    }

    /** A mask of the test size, every value 77 (so a base that writes nothing shows). */
    SxRef<SxImageAlphaByte> dirtyMask()
    {
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (side, side));
        mask->fill (77);
        return mask;
    }

    bool sameBytes (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        return a.width == b.width && a.height == b.height
            && std::memcmp (a.pixels, b.pixels, a.getPixelCount()) == 0;
    }

    /** An effect mask with the outline (left part) and n bands (each a top strip of its own height). */
    EffectMask maskWith (MaskBandRule rule, bool outline, int bands)
    {
        EffectMask mask (rule);
        mask.initialFill = false;
        if (outline)
            mask.selectMask.curves = { square (2, 2, 20, 45) };
        for (int i = 0; i < bands; ++i)
        {
            SelectMaskData band;
            band.curves = { square (0, 0, 47, (float) (10 + 12 * i)) };
            mask.densityBands.push_back (band);
        }
        return mask;
    }

    /** The base as its definition gives it: the bands summed by renderDensityBands,
        the outlines filled into a cleared mask, or the initial fill. */
    enum class Base { fill, outlines, bands };

    SxRef<SxImageAlphaByte> expectedBase (const EffectMask& mask, Base base)
    {
        SxRef<SxImageAlphaByte> expected (SxImageAlphaByte::createBlank (side, side));
        if (base == Base::bands)
            renderDensityBands (mask.densityBands, *expected);
        else if (base == Base::outlines)
            fillMaskCurves (mask.selectMask.curves, *expected);
        else
            expected->fill (mask.initialFill ? 255 : 0);
        return expected;
    }
}

//==============================================================================
// Each masked layer class names its band rule; the rules differ in which part of a
// selective mask forms the base of the mask, and stored documents depend on that.
TEST (EffectMask, EachBandRulePicksItsBase)
{
    struct Case { MaskBandRule rule; bool outline; int bands; Base base; };
    const Case cases[] = {
        { MaskBandRule::anyBand,                  false, 0, Base::fill },
        { MaskBandRule::anyBand,                  true,  0, Base::outlines },
        { MaskBandRule::anyBand,                  false, 1, Base::bands },
        { MaskBandRule::anyBand,                  true,  1, Base::bands },
        { MaskBandRule::twoOrMoreBands,           true,  1, Base::outlines },
        { MaskBandRule::twoOrMoreBands,           false, 1, Base::fill },
        { MaskBandRule::twoOrMoreBands,           false, 2, Base::bands },
        { MaskBandRule::twoOrMoreBands,           true,  3, Base::bands },
        { MaskBandRule::twoOrMoreBandsInOutlines, true,  1, Base::outlines },
        { MaskBandRule::twoOrMoreBandsInOutlines, false, 2, Base::fill },
        { MaskBandRule::twoOrMoreBandsInOutlines, true,  2, Base::bands },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rule " << (int) c.rule << ", outline " << c.outline << ", bands " << c.bands);
        const auto mask = maskWith (c.rule, c.outline, c.bands);
        EXPECT_EQ (mask.bandsFormTheBase(), c.base == Base::bands);
        EXPECT_EQ (mask.hasSelectMask(), c.base != Base::fill);

        const auto expected = expectedBase (mask, c.base);
        auto built = dirtyMask();
        mask.buildMask (*built);
        EXPECT_TRUE (sameBytes (*built, *expected)) << "buildMask";

        // The selection alone: the same picture where a selection forms the base, an
        // empty mask where none does (not the initial fill).
        auto selection = dirtyMask();
        mask.paintSelection (*selection);
        if (c.base == Base::fill)
            EXPECT_EQ (selection->pixels[(side / 2) * side + side / 2], 0);
        else
            EXPECT_TRUE (sameBytes (*selection, *expected)) << "paintSelection";

        auto free = dirtyMask();
        paintMaskSelection (mask.selectMask, mask.densityBands, c.rule, *free);
        EXPECT_TRUE (sameBytes (*free, *selection)) << "the free function is the part's";
    }
}

TEST (EffectMask, BandsAreInvertedAsTheInversionRuleSays)
{
    for (const bool startsFull : { false, true })
        for (const bool storedInverted : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "initial fill " << startsFull << ", stored inversion " << storedInverted);
            auto stored = maskWith (MaskBandRule::anyBand, false, 2);
            stored.initialFill = startsFull;
            stored.densityBandsInverted = storedInverted;
            auto followsFill = stored;
            followsFill.bandInversion = MaskBandInversion::withInitialFill;

            auto bands = expectedBase (stored, Base::bands);
            auto inverted = expectedBase (stored, Base::bands);
            inverted->invert();

            auto a = dirtyMask(), b = dirtyMask();
            stored.buildMask (*a);
            followsFill.buildMask (*b);
            EXPECT_TRUE (sameBytes (*a, storedInverted ? *inverted : *bands));
            EXPECT_TRUE (sameBytes (*b, startsFull ? *inverted : *bands)) << "soft paint: bands inverted when the mask starts full";
        }

    // Without bands the inversion rule does not touch the initial fill.
    EffectMask empty (MaskBandRule::anyBand, MaskBandInversion::withInitialFill);
    auto full = dirtyMask();
    empty.buildMask (*full);
    EXPECT_EQ (full->pixels[5 * side + 5], 255);
}

TEST (EffectMask, TheSelectionRoundTripsAndMapsToTheWorkingSize)
{
    auto mask = maskWith (MaskBandRule::twoOrMoreBands, true, 2);
    mask.recipe.mode = 3;
    mask.strokes.push_back ({ { StrokePoint { 5.0f, 5.0f } }, 8.0f, 1.0f, false });
    SxPropertySet set;
    mask.saveSelection (set);
    EXPECT_FALSE (set.containsKey ("pointMaskListCount")) << "the selection form leaves the strokes to their owner";
    EXPECT_FALSE (set.containsKey ("DensityBandsInverted"));

    EffectMask same (MaskBandRule::twoOrMoreBands);
    same.loadSelection (set, { 0.0f, 0.0f }, { 96.0f, 96.0f });
    EXPECT_EQ (same.recipe.mode, 3);
    ASSERT_EQ (same.densityBands.size(), 2u);
    ASSERT_EQ (same.selectMask.curves.size(), 1u);
    EXPECT_FLOAT_EQ (same.selectMask.curves[0].anchors[1].anchor.x, 20.0f) << "no stored size: kept as stored";
    EXPECT_TRUE (same.strokes.empty());

    EffectMask doubled (MaskBandRule::twoOrMoreBands);
    doubled.loadSelection (set, { (float) side, (float) side }, { 2.0f * side, 2.0f * side });
    EXPECT_FLOAT_EQ (doubled.selectMask.curves[0].anchors[1].anchor.x, 40.0f);
    EXPECT_FLOAT_EQ (doubled.densityBands[1].curves[0].anchors[2].anchor.y, 44.0f);
}
