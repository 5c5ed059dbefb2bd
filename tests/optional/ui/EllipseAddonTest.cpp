// The detail-ellipse add-on on a landed layer: the default ellipse, the add and
// remove buttons against the tool's maximum, the stored keys (round trip, the
// empty list, a stored count bounded by the ellipses actually stored), the mask
// built before each render, and rescaling there and back.

#include "AddonTestLayer.h"

#include "optional/ui/addons/EllipseAddon.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "layers/RenderRequest.h"
#include "tools/SxEllipseTool.h"

namespace
{
    class DetailEllipses : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Constructing the add-on with the layer is what connects the two: the tests then
            // drive it through bench.layer, whose createToolStrip fills the add-on's tool and
            // buttons.
            addon = new EllipseAddon (*bench.layer);
            bench.setWorkingSize (1000, 800);
        }

        // Hands the named control straight to the layer's controlChanged, so the button's enabled
        // state plays no part. createToolStrip must have run first, because ellipseTool is
        // dereferenced here.
        void click (const juce::String& name)
        {
            bench.layer->controlChanged (AddonTestBench::find (*addon->ellipseTool->getOptionsPanel(), name));
        }

        static SxEllipse ellipseAt (float x, float y, float rx, float ry, double rotation)
        {
            SxEllipse e;
            e.center = { x, y, 1.0f, 0.0f, 0.0f, 0.0f };
            e.radii = { rx, ry, 1.0f, 0.0f, 0.0f, 0.0f };
            e.rotation = rotation;
            e.inner = 0.4;
            // Has to follow the assignment of rotation, from which the trigonometric values are
            // derived.
            e.updateTrig();
            return e;
        }

        AddonTestBench bench;
        EllipseAddon* addon = nullptr;
    };
}

TEST_F (DetailEllipses, AddDetailCentresAnEllipseOnTheWorkingImage)
{
    // The centre is half the working size and each radius a fifth of its own side: 1000 x 800
    // gives 500, 400 and 200, 160.
    const auto e = addon->makeDefaultEllipse();
    EXPECT_FLOAT_EQ (e.center.x, 500.0f);
    EXPECT_FLOAT_EQ (e.center.y, 400.0f);
    EXPECT_FLOAT_EQ (e.radii.x, 200.0f);
    EXPECT_FLOAT_EQ (e.radii.y, 160.0f);
    EXPECT_DOUBLE_EQ (e.inner, 0.4);
    EXPECT_TRUE (e.selected);
    // The rotation is checked against a range, not a value; the upper bound is excluded.
    EXPECT_GE (e.rotation, -0.1);
    EXPECT_LT (e.rotation, 0.1);
}

TEST_F (DetailEllipses, ButtonsFollowTheCountUpToTheToolsMaximum)
{
    bench.layer->createToolStrip();
    ASSERT_NE (addon->ellipseTool, nullptr);
    EXPECT_EQ (bench.layer->getTools().front()->getToolName(), "ellipseTool");
    EXPECT_EQ (addon->ellipseTool->getBounds(), juce::Rectangle<int> (115, 0, 50, 27));
    EXPECT_EQ (AddonTestBench::childNames (*addon->ellipseTool->getOptionsPanel()),
               (std::vector<juce::String> { "Add Detail", "addEllipseTool", "Delete Detail", "removeEllipseTool",
                                            "invertEllipseButton", "applyButton" }));

    // Four additions reach the maximum, and each one takes its own undo snapshot.
    for (int i = 0; i < 4; ++i)
        click ("addEllipseTool");
    EXPECT_EQ (addon->getEllipses().size(), 4u);
    EXPECT_FALSE (addon->addButton->isEnabled());
    EXPECT_EQ (bench.owner.undoSnapshots, 4);
    EXPECT_EQ (bench.owner.currentTool, static_cast<LayerTool*> (addon->ellipseTool));
    // This click arrives although the button is disabled, so the limit has to hold in the handler
    // too: the count stays at 4.
    click ("addEllipseTool");
    EXPECT_EQ (addon->getEllipses().size(), 4u);

    click ("removeEllipseTool");
    EXPECT_EQ (addon->getEllipses().size(), 3u);
    EXPECT_TRUE (addon->addButton->isEnabled());
    for (int i = 0; i < 3; ++i)
        click ("removeEllipseTool");
    EXPECT_TRUE (addon->getEllipses().empty());
    EXPECT_FALSE (addon->removeButton->isEnabled());

    // The list is empty by now, so inverting does not depend on having an ellipse.
    click ("invertEllipseButton");
    EXPECT_TRUE (addon->isInverted());
}

TEST_F (DetailEllipses, StoredKeysRoundTripInTheThousandFrame)
{
    addon->getEllipses() = { ellipseAt (500, 400, 200, 160, 0.05), ellipseAt (100, 80, 50, 40, -0.02) };
    SxPropertySet set;
    addon->saveSettings (set, nullptr);
    struct Key { const char* key; double value; };
    // Each axis is stored as if its side were 1000 long. With a height of 800 the factor is 1.25,
    // so y 400 becomes 500 and radius 160 becomes 200, while x is unchanged at width 1000. The
    // first ellipse's keys have no suffix, the second's end in 1. The fallback of -999 makes a
    // missing key fail.
    const Key keys[] = { { "numberEllipses", 2 },      { "ellipseXValue", 500 },  { "ellipseYValue", 500 },
                         { "ellipseRadiusXValue", 200 }, { "ellipseRadiusYValue", 200 }, { "ellipseXValue1", 100 },
                         { "ellipseYValue1", 100 },     { "ellipseRadiusXValue1", 50 }, { "mOrientation1", -0.02 } };
    for (const auto& k : keys)
        EXPECT_NEAR (set.getDoubleValue (k.key, -999.0), k.value, 1e-6) << k.key;
    // The list itself stays at the working image's size.
    EXPECT_FLOAT_EQ (addon->getEllipses()[0].center.y, 400.0f);

    // Loading at another size shows that the stored frame is independent of the image: y 80 was
    // stored as 100 and returns as 100 * 1600 / 1000 = 160. Rotation is not scaled.
    bench.setWorkingSize (2000, 1600);
    addon->getEllipses().clear();
    addon->loadSettings (set, nullptr);
    ASSERT_EQ (addon->getEllipses().size(), 2u);
    const auto& second = addon->getEllipses()[1];
    EXPECT_FLOAT_EQ (second.center.x, 200.0f);
    EXPECT_FLOAT_EQ (second.center.y, 160.0f);
    EXPECT_FLOAT_EQ (second.radii.y, 80.0f);
    EXPECT_NEAR (second.rotation, -0.02, 1e-6);
    // The inner value was 0.4 when saved and is 0 after loading, so it does not survive the round
    // trip; neither does selection.
    EXPECT_DOUBLE_EQ (second.inner, 0.0);
    EXPECT_FALSE (addon->getEllipses()[0].selected);

    SxPropertySet empty;
    addon->getEllipses().clear();
    addon->saveSettings (empty, nullptr);
    EXPECT_TRUE (empty.getPairMap().empty());
    // One ellipse is put back so that loading a set without keys can be seen to empty the list.
    addon->getEllipses().push_back (ellipseAt (1, 1, 1, 1, 0));
    addon->loadSettings (empty, nullptr);
    EXPECT_TRUE (addon->getEllipses().empty());
}

TEST_F (DetailEllipses, AStoredCountIsBelievedOnlyAsFarAsEllipsesAreStored)
{
    SxPropertySet two;
    addon->getEllipses() = { ellipseAt (500, 400, 200, 160, 0), ellipseAt (100, 80, 50, 40, 0) };
    addon->saveSettings (two, nullptr);
    struct Case { int storedCount; size_t loaded; };
    // The smaller of the stored count and the ellipses found wins, and a negative count loads
    // none. The list is not cleared between cases, so each load must also replace what the
    // previous one left.
    for (const auto& c : { Case { 2, 2 }, Case { 3, 2 }, Case { 1, 1 }, Case { -5, 0 }, Case { 2000000000, 2 } })
    {
        SxPropertySet set (two);
        set.setInt ("numberEllipses", c.storedCount);
        addon->loadSettings (set, nullptr);
        EXPECT_EQ (addon->getEllipses().size(), c.loaded) << c.storedCount;
    }
}

TEST_F (DetailEllipses, TheRenderBuildsTheMaskAndInvertReversesIt)
{
    // The request holds only a plain pointer to this image, so the reference must outlive each
    // renderHook call. The mask takes its size from here, 200 x 160, not from the 1000 x 800
    // working size.
    SxRef<SxImageRgbaBytes> below (SxImageRgbaBytes::createBlank (200, 160));
    RenderRequest request;
    request.belowImage = below.get();
    addon->getEllipses() = { ellipseAt (100, 80, 40, 30, 0.0) };

    for (bool inverted : { false, true })
    {
        addon->setInvert (inverted);
        addon->renderHook (request);
        auto* mask = addon->getDetailMask();
        ASSERT_NE (mask, nullptr);
        EXPECT_EQ (mask->width, 200);
        // Pixels are indexed as row * width + column, so the ellipse's centre at (100, 80) is
        // entry 80 * 200 + 100 = 16100.
        const int centre = mask->pixels[80 * 200 + 100], corner = mask->pixels[0];
        // Without inversion the mask is near 0 inside the ellipse and near 255 outside; inversion
        // swaps them. Taking 255 minus the value lets one bound serve both passes, with a
        // tolerance of 2 levels.
        EXPECT_LE (inverted ? 255 - centre : centre, 2) << inverted;
        EXPECT_GE (inverted ? 255 - corner : corner, 253) << inverted;
    }

    // Two ellipses merge as a soft union: each centre stays open.
    addon->setInvert (true);
    // Neither centre lies within the other ellipse: they are 70 apart in x, against radii of 40
    // and 20. Both can read 253 or more only if both ellipses reach the mask.
    addon->getEllipses().push_back (ellipseAt (30, 30, 20, 20, 0.0));
    addon->renderHook (request);
    EXPECT_GE (addon->getDetailMask()->pixels[80 * 200 + 100], 253);
    EXPECT_GE (addon->getDetailMask()->pixels[30 * 200 + 30], 253);

    // With the mask disabled, renderHook leaves the existing one alone. Emptying the list as well
    // means the open pixel at (30, 30) cannot come from a fresh build.
    addon->maskEnabled = false;
    addon->getEllipses().clear();
    addon->renderHook (request);
    EXPECT_GE (addon->getDetailMask()->pixels[30 * 200 + 30], 253);   // kept from the last render
}

TEST_F (DetailEllipses, RescalingThereAndBackReturnsTheEllipses)
{
    addon->getEllipses() = { ellipseAt (321.5f, 97.25f, 40.5f, 30.75f, 0.03), ellipseAt (7, 9, 3, 2, 0.0) };
    // A copy, not a reference, because both rescales change the add-on's list in place.
    const auto before = addon->getEllipses();
    SxRef<SxImageRgbaBytes> preview (SxImageRgbaBytes::createBlank (1000, 800));
    // The two axes scale differently: x by exactly 3, so 321.5 becomes 964.5, and y by 2003 / 800
    // = 2.50375. The uneven factor is what makes the return trip a real test of precision.
    SxRef<SxImageRgbaBytes> full (SxImageRgbaBytes::createBlank (3000, 2003));
    bench.layer->rescaleEditsFrom (preview.get(), full.get());
    EXPECT_NEAR (addon->getEllipses()[0].center.x, 964.5f, 1e-3);
    // The images are passed in the same order as before, preview then full; the method chosen sets
    // the direction.
    bench.layer->rescaleEditsTo (preview.get(), full.get());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_NEAR (addon->getEllipses()[i].center.x, before[i].center.x, 1e-3);
        EXPECT_NEAR (addon->getEllipses()[i].center.y, before[i].center.y, 1e-3);
        EXPECT_NEAR (addon->getEllipses()[i].radii.x, before[i].radii.x, 1e-3);
        EXPECT_NEAR (addon->getEllipses()[i].radii.y, before[i].radii.y, 1e-3);
    }
}
