#include "ImpressionismTestLook.h"
#include "NaturePhotoRender.h"

#include "effects/finedetail/MacchiaDetailEffect.h"
#include "effects/impressionism/Impressionism.h"

#include "core/raster/SxImageAlphaByte.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    /** Effects that trace the photo's detail lines, each over a photo of its own. */
    class SharedDetailLines : public NaturePhotoRender
    {
    protected:
        using Make = std::function<std::unique_ptr<Impressionism>()>;

        static std::unique_ptr<Impressionism> impressionism()   { return std::make_unique<Impressionism>(); }
        static std::unique_ptr<Impressionism> macchiaDetail()   { return std::make_unique<MacchiaDetailEffect>(); }

        /** One look for every effect; extra detail 0 is what the fine-detail class holds,
            so both classes trace the same lines from the same photo. */
        static void setLook (Impressionism& e, float extraDetail = 0.0f)
        {
            setImpressionismTestLook (e, extraDetail);
            e.opacity = 1.0f;
        }

        /** The nature photo at a side no other test renders, mirrored: no lines another
            test left behind were traced from it. */
        static SxRef<SxImageRgbaBytes> photoOfItsOwn (int side)
        {
            auto photo = cachedNaturePhoto (side);
            for (int y = 0; y < photo->height; ++y)
                std::reverse (photo->pixels + (size_t) y * (size_t) photo->width,
                              photo->pixels + (size_t) (y + 1) * (size_t) photo->width);
            return photo;
        }

        static std::vector<std::uint8_t> maskBytes (const SxImageAlphaByte* mask)
        {
            return mask == nullptr ? std::vector<std::uint8_t>()
                                   : std::vector<std::uint8_t> (mask->pixels, mask->pixels + (size_t) mask->width * (size_t) mask->height);
        }

        /** A scene over a copy of the photo with one new effect of the kind. */
        struct Rendered
        {
            Rendered (const SxImageRgbaBytes& photo, const Make& make, float extraDetail)
                : scene (SxRef<SxImageRgbaBytes> (photo.clone()))
            {
                effect = scene.add (make());
                setLook (*effect, extraDetail);
            }

            SxRef<SxImageRgbaBytes> render()
            {
                scene.manager.invalidateAll();
                const int before = effect->getDetailLineMasksTraced();
                auto painted = scene.render();
                traced = effect->getDetailLineMasksTraced() - before;
                return painted;
            }

            PaintingScene scene;
            Impressionism* effect = nullptr;
            int traced = 0;
        };
    };
}

TEST_F (SharedDetailLines, ANewEffectFindsTheLinesAnotherTracedFromTheSameAndPaintsAsAFreshOne)
{
    // A preset or an undo brings new effect objects over the same photo: the lines
    // another object traced from exactly the same inputs serve them, byte for byte
    // what a trace of their own gives, also after the tracer is gone.
    struct Case { const char* what; int side; Make tracer; Make next; float extraDetail; bool tracerGoneFirst; };
    const Case cases[] = {
        { "Impressionism after Impressionism",                520, impressionism, impressionism, 1.0f, false },
        { "Impressionism after its deleted twin",             480, impressionism, impressionism, 1.0f, true },
        { "fine detail after fine detail",                    336, macchiaDetail, macchiaDetail, 0.0f, false },
        { "fine detail after Impressionism, same threshold",  368, impressionism, macchiaDetail, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto photo = photoOfItsOwn (c.side);
        ASSERT_NE (photo, nullptr);

        // What the next effect paints with lines of its own: traced, then its kept
        // images freed (the lines it left for others go with them).
        std::vector<std::uint8_t> freshLines;
        SxRef<SxImageRgbaBytes> freshPainted;
        {
            Rendered fresh (*photo, c.next, c.extraDetail);
            freshPainted = fresh.render();
            ASSERT_NE (freshPainted, nullptr);
            ASSERT_EQ (fresh.traced, 1);
            freshLines = maskBytes (fresh.effect->getDetailLineMask());
            ASSERT_FALSE (freshLines.empty());
            // The coarsest threshold (the fine-detail class's) keeps no outline of this
            // photo at these sizes; the finest keeps some, whose bytes are compared.
            if (c.extraDetail > 0.5f)
                ASSERT_TRUE (std::any_of (freshLines.begin(), freshLines.end(), [] (std::uint8_t v) { return v != 0; }));
            fresh.effect->freeCachedImages();
        }

        auto tracer = std::make_unique<Rendered> (*photo, c.tracer, c.extraDetail);
        ASSERT_NE (tracer->render(), nullptr);
        EXPECT_EQ (tracer->traced, 1) << "freed lines were still handed out";
        EXPECT_EQ (maskBytes (tracer->effect->getDetailLineMask()), freshLines);
        if (c.tracerGoneFirst)
            tracer.reset();

        Rendered next (*photo, c.next, c.extraDetail);
        const auto painted = next.render();
        ASSERT_NE (painted, nullptr);
        EXPECT_EQ (next.traced, 0) << "the lines were traced again for the same photo, sizes and threshold";
        EXPECT_EQ (maskBytes (next.effect->getDetailLineMask()), freshLines);
        EXPECT_TRUE (painted->equals (*freshPainted)) << "the painting differs from a fresh effect's";
        if (tracer != nullptr)
            EXPECT_EQ (maskBytes (tracer->effect->getDetailLineMask()), freshLines) << "the shared lines were written over";
    }
}

TEST_F (SharedDetailLines, AnyChangedInputIsTracedAgainAndLinesOfOtherPhotosAreNeverRead)
{
    // Lines traced for other inputs never serve a new effect: each change below makes
    // the new effect trace its own (the same as the effect that made the change holds),
    // and an effect over another photo keeps to its own lines while the two alternate.
    const auto photo = photoOfItsOwn (248);
    ASSERT_NE (photo, nullptr);
    SxRef<SxImageRgbaBytes> mirrored (photo->clone());
    for (int y = 0; y < mirrored->height; ++y)
        std::reverse (mirrored->pixels + (size_t) y * (size_t) mirrored->width,
                      mirrored->pixels + (size_t) (y + 1) * (size_t) mirrored->width);
    const auto otherSize = photoOfItsOwn (200);
    ASSERT_NE (otherSize, nullptr);

    struct Change { const char* what; const SxImageRgbaBytes* photo; float extraDetail; };
    const Change changes[] = {
        { "the starting state",            photo.get(),     1.0f },
        { "the photo's pixels",            mirrored.get(),  1.0f },
        { "the size",                      otherSize.get(), 1.0f },
        { "the threshold",                 otherSize.get(), 0.8f },
        { "back to the start",             photo.get(),     1.0f },
    };
    std::vector<std::uint8_t> before;
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        Rendered changed (*change.photo, impressionism, change.extraDetail);
        ASSERT_NE (changed.render(), nullptr);
        EXPECT_EQ (changed.traced, 1) << "lines traced from other inputs were handed out";
        const auto lines = maskBytes (changed.effect->getDetailLineMask());
        EXPECT_NE (lines, before) << "the change leaves the lines as they were: a stale mask could not show";

        Rendered next (*change.photo, impressionism, change.extraDetail);
        ASSERT_NE (next.render(), nullptr);
        EXPECT_EQ (next.traced, 0);
        EXPECT_EQ (maskBytes (next.effect->getDetailLineMask()), lines);
        before = lines;
    }

    // Two documents on different photos of one size, rendered in turn.
    Rendered a (*photo, impressionism, 1.0f), b (*mirrored, impressionism, 1.0f);
    ASSERT_NE (a.render(), nullptr);
    const auto linesA = maskBytes (a.effect->getDetailLineMask());
    ASSERT_NE (b.render(), nullptr);
    EXPECT_EQ (b.traced, 1);
    const auto linesB = maskBytes (b.effect->getDetailLineMask());
    ASSERT_NE (linesA, linesB);
    ASSERT_NE (a.render(), nullptr);
    EXPECT_EQ (a.traced, 0);
    EXPECT_EQ (maskBytes (a.effect->getDetailLineMask()), linesA) << "the other photo's lines were read";

    // A new effect over each photo while the other photo's lines are the last traced.
    Rendered newA (*photo, impressionism, 1.0f);
    ASSERT_NE (newA.render(), nullptr);
    EXPECT_EQ (newA.traced, 1);
    EXPECT_EQ (maskBytes (newA.effect->getDetailLineMask()), linesA);
    ASSERT_NE (b.render(), nullptr);
    EXPECT_EQ (b.traced, 0);
    EXPECT_EQ (maskBytes (b.effect->getDetailLineMask()), linesB) << "the other photo's lines were read";
    Rendered newB (*mirrored, impressionism, 1.0f);
    ASSERT_NE (newB.render(), nullptr);
    EXPECT_EQ (newB.traced, 1);
    EXPECT_EQ (maskBytes (newB.effect->getDetailLineMask()), linesB);
}
