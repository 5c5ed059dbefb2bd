/*
 * Checks that layers are created by name from two registries, that class names come from the
 * registry or else from the run-time type, and that the box mean and the global render lock hold
 * at their edges. The registries are shared by the whole process, so lookups and reported names
 * depend on what is registered at that moment. Tests that register classes themselves therefore
 * clear the prototypes before and after.
 */
#include "RenamedClassFakes.h"

#include "layers/BoxMeanGrid.h"
#include "layers/GlobalRenderLock.h"

#include <thread>

namespace Outer
{
    class Inner : public SubLayer
    {
    public:
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<Inner>(); }
    };
}

TEST_F (RegisteredLayersTest, CreatesByClassNameThroughBothRegistries)
{
    // The name is looked up, and made is the class name the new layer then reports, or null when
    // the lookup must fail. The two can differ: StylizedColorV4Effect yields a layer that reports
    // StylizedColorEffect.
    struct Case { const char* name; const char* made; };
    const Case cases[] = {
        { "PaintLayer", "PaintLayer" },
        { "StylizedColorV4Effect", "StylizedColorEffect" },
        { "StylizedColorV4SubLayer", "StylizedColorSubLayer" },
        { "GreenAfterSubLayer", "GreenAfterSubLayer" },      // sub-layer registry reached by the layer lookup
        { "paintlayer", nullptr },                           // names are case-sensitive
        { "", nullptr },
        { "Unknown", nullptr },
    };
    for (const auto& c : cases)
    {
        auto layer = createLayerByClassName (c.name);
        if (c.made == nullptr)
        {
            EXPECT_EQ (layer, nullptr) << c.name;
            EXPECT_FALSE (isRegisteredLayerClassName (c.name));
            continue;
        }
        ASSERT_NE (layer, nullptr) << c.name;
        EXPECT_EQ (getLayerClassName (*layer), c.made);
        EXPECT_EQ (layer->getManager(), nullptr);
        EXPECT_EQ (layer->getParent(), nullptr);
    }

    // The fallback runs one way: the layer lookup reaches sub-layers, but the sub-layer lookup
    // does not return a plain layer.
    EXPECT_EQ (createSubLayerByClassName ("PaintLayer"), nullptr);
    EXPECT_NE (createSubLayerByClassName ("StylizedColorV4SubLayer"), nullptr);
    EXPECT_EQ (getLayerPrototypes().size(), 3u);
    EXPECT_EQ (getSubLayerPrototypes().size(), 4u);
}

TEST_F (RegisteredLayersTest, NewInstancesAreDefaultsNotCopiesOfThePrototype)
{
    // The unchecked cast needs a PaintLayer at index 1, so it depends on registration order. The
    // new layer's colour is 0 although the prototype now holds 42.
    static_cast<PaintLayer*> (getLayerPrototypes()[1])->colour = 42;
    auto made = createLayerByClassName ("PaintLayer");
    EXPECT_EQ (static_cast<PaintLayer*> (made.get())->colour, 0u);
}

TEST (LayerClassName, RunTimeNameDemangledWithoutPrefix)
{
    Outer::Inner inner;
    Layer& asLayer = inner;
    EXPECT_EQ (getLayerClassName (asLayer), "Outer::Inner");
    EXPECT_EQ (getLayerClassName (Layer()), "Layer");
    SolidFinish finish;
    EXPECT_EQ (getLayerClassName (finish), "SolidFinish");
    EXPECT_EQ (finish.getTypeKey(), "Solid FX");
    EXPECT_EQ (finish.getDisplayName(), "Layer");
}

TEST (LayerClassName, ARegisteredClassIsStoredUnderItsRegisteredName)
{
    clearLayerPrototypes();
    registerLayerPrototype (std::make_unique<Outer::Inner>(), "Inner");
    Outer::Inner inner;
    EXPECT_EQ (getLayerClassName (inner), "Inner");
    EXPECT_EQ (getRunTimeClassName (inner), "Outer::Inner");
    auto made = createLayerByClassName ("Inner");
    ASSERT_NE (made, nullptr);
    EXPECT_TRUE (typeid (*made) == typeid (inner));
    EXPECT_EQ (createLayerByClassName ("Outer::Inner"), nullptr) << "only the registered name finds the class";
    EXPECT_EQ (getLayerClassName (Layer()), "Layer") << "an unregistered class keeps its run-time name";

    registerLayerPrototype (std::make_unique<Outer::Inner>(), "");
    EXPECT_EQ (getLayerPrototypes().size(), 1u) << "no prototype without a name";
    clearLayerPrototypes();
    EXPECT_EQ (getLayerClassName (inner), "Outer::Inner");
}

TEST (BoxMeanGrid, ClippedWindowMeansLimitedToUnitRange)
{
    EXPECT_EQ (boxMeanGrid ({ 3.0f }, 1, 1, 5), (std::vector<float> { 1.0f }));
    EXPECT_EQ (boxMeanGrid ({ -2.0f }, 1, 1, 0), (std::vector<float> { 0.0f }));
    EXPECT_EQ (boxMeanGrid ({ 0.25f }, 1, 1, -3), (std::vector<float> { 0.25f }));

    const std::vector<float> grid { 0.0f, 0.3f, 0.6f,
                                    0.9f, 0.0f, 0.3f };
    // The grid is row by row, 3 wide and 2 high, with radius 1. Windows are cut at the edges and
    // divided by the cells left: cell 0 averages 4 cells to 0.3, cell 1 sees all 6 and gives 2.1 /
    // 6 = 0.35.
    const auto mean = boxMeanGrid (grid, 3, 2, 1);
    ASSERT_EQ (mean.size(), 6u);
    EXPECT_NEAR (mean[0], (0.0f + 0.3f + 0.9f + 0.0f) / 4.0f, 1e-6f);
    EXPECT_NEAR (mean[1], (0.0f + 0.3f + 0.6f + 0.9f + 0.0f + 0.3f) / 6.0f, 1e-6f);
    EXPECT_NEAR (mean[5], (0.3f + 0.6f + 0.0f + 0.3f) / 4.0f, 1e-6f);
    // Width times height must match the 6 values: 0, 8 and 5 cells give an empty result.
    EXPECT_EQ (boxMeanGrid (grid, 0, 6, 1), (std::vector<float> {}));
    EXPECT_EQ (boxMeanGrid (grid, 4, 2, 1), (std::vector<float> {}));
    EXPECT_EQ (boxMeanGrid (grid, 5, 1, 1), (std::vector<float> {}));
}

TEST (GlobalRenderLock, ScopedRenderHoldsTheReentrantLock)
{
    bool otherThreadGotIt = true;
    {
        ScopedLayerRender outer;
        ScopedLayerRender inner;     // re-entrant on the same thread
        // A second thread is needed because this one could enter again. Joining it before the
        // scopes close makes its attempt meet a held lock.
        std::thread other ([&] { otherThreadGotIt = getGlobalRenderLock().tryEnter();
                                 if (otherThreadGotIt) getGlobalRenderLock().exit(); });
        other.join();
    }
    EXPECT_FALSE (otherThreadGotIt);
    EXPECT_TRUE (getGlobalRenderLock().tryEnter());
    getGlobalRenderLock().exit();
}
