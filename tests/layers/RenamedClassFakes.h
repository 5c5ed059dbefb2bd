#pragma once

#include "LayerFakes.h"

/* Stand-ins for the current classes of renamed predecessors, for the stack and
   registry tests of the layer library (the real classes live in a later library,
   whose own tests use them instead), and the fixture that registers the fakes. */

class StylizedColorEffect : public SubLayer
{
public:
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<StylizedColorEffect>(); }
};

class StylizedColorSubLayer : public SubLayer
{
public:
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<StylizedColorSubLayer>(); }
};

/** Registers the fake classes for one test and empties the registries after it. */
class RegisteredLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerLayerPrototype (std::make_unique<FinalPassLayer>());
        registerLayerPrototype (std::make_unique<PaintLayer>());
        registerLayerPrototype (std::make_unique<StylizedColorEffect>());
        registerSubLayerPrototype (std::make_unique<StylizedColorSubLayer>());
        registerSubLayerPrototype (std::make_unique<InvertBeforeSubLayer>());
        registerSubLayerPrototype (std::make_unique<GreenAfterSubLayer>());
        registerSubLayerPrototype (std::make_unique<SolidFinish>());
    }

    void TearDown() override
    {
        clearLayerPrototypes();
        setLayerHost (nullptr);
    }
};

