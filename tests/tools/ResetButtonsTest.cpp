// The reset buttons on the tools' own panels: the relief light's "resetLightButton"
// and the placement tools' "resetImageToolButton" of the painted edge and the
// signature put the light and the placements back to their defaults.

#include "CanvasDocument.h"

#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/signature/SignatureSettings.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"
#include "tools/SxLightTool.h"
#include "widgets/base/WidgetImages.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // Holds the shared GUI once for the whole suite and releases it after the last test, so the
    // two calls must stay paired. The member below is built before each test body and destroyed
    // after it, so the components a body creates die while JUCE is still running.
    class ResetButtonsTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
    };

    /** What a reset puts back, as numbers. */
    using State = std::vector<float>;

    // The order is centre x, centre y, scale x, scale y, orientation. The painted edge's expected
    // list further down is written by hand in this same order, so both have to change together.
    State placementState (const SxPlacement& p)
    {
        return { p.center.x, p.center.y, p.scale.x, p.scale.y, (float) p.orientation };
    }

    // One row of the table. The test calls make, then moveAway, then defaults, and reads state
    // twice: before the click to prove the change, and after it to compare with the defaults.
    struct ResetCase
    {
        const char* layer;
        std::function<std::unique_ptr<Layer>()> make;
        // The tool is looked up by this name on the layer, the button by its component ID among
        // the children of that tool's options panel.
        const char* tool;
        const char* button;
        std::function<void (Layer&)> moveAway;          ///< changes what the button resets
        std::function<State (Layer&)> state;
        // Receives the size of the working image, because a default placement depends on it; the
        // light case ignores both numbers.
        std::function<State (Layer&, float w, float h)> defaults;
    };
}

TEST_F (ResetButtonsTest, EachResetButtonPutsItsThingBackToTheDefault)
{
    const ResetCase cases[] {
        { "relief light", [] { return std::unique_ptr<Layer> (std::make_unique<AbrasionEffect>()); }, "lightTool", "resetLightButton",
          [] (Layer& l)
          {
              // Changes only fields that the state function reads; a field changed here but not
              // read there would go unchecked.
              auto& light = *dynamic_cast<AbrasionEffect&> (l).getShading()->lights.front();
              light.azimuth = 0.2f;
              light.elevation = 0.9f;
              light.shadowHeight = 33.0f;
          },
          [] (Layer& l)
          {
              const auto& lights = dynamic_cast<AbrasionEffect&> (l).getShading()->lights;
              return State { (float) lights.size(), lights.front()->azimuth, lights.front()->elevation, lights.front()->shadowHeight };
          },
          [] (Layer&, float, float)
          {
              // The expected light comes from a newly built effect instead of written numbers, so
              // this case keeps passing when the constructor's defaults change.
              AbrasionEffect fresh;
              const auto& lights = fresh.getShading()->lights;
              return State { (float) lights.size(), lights.front()->azimuth, lights.front()->elevation, lights.front()->shadowHeight };
          } },
        { "painted edge", []
          {
              auto edge = std::make_unique<CanvasEffectV2>();
              edge->settings.edgeStyle = 1;   // the placement tool works only on a painted edge
              return std::unique_ptr<Layer> (std::move (edge));
          }, "placementTool", "resetImageToolButton",
          [] (Layer& l)
          {
              auto& p = dynamic_cast<CanvasEffectV2&> (l).settings.edgePlacement;
              p.createFromCentreScale ({ 30.0f, 40.0f }, { 50.0f, 20.0f }, 0.4);
              p.updateCorners();
          },
          [] (Layer& l) { return placementState (dynamic_cast<CanvasEffectV2&> (l).settings.edgePlacement); },
          [] (Layer&, float w, float h) { return State { w / 2.0f, h / 2.0f, w, h, 0.0f }; } },
        { "signature", [] { return std::unique_ptr<Layer> (std::make_unique<VelmoriaSignatureLayer>()); }, "placementTool", "resetImageToolButton",
          [] (Layer& l)
          {
              auto& p = dynamic_cast<VelmoriaSignatureLayer&> (l).settings.edgePlacement;
              p.createFromCentreScale ({ 30.0f, 40.0f }, { 50.0f, 20.0f }, 0.4);
              p.updateCorners();
          },
          [] (Layer& l) { return placementState (dynamic_cast<VelmoriaSignatureLayer&> (l).settings.edgePlacement); },
          [] (Layer&, float w, float h)
          {
              SxPlacement p;
              // Takes the expected placement from the same function for the current image size, so
              // this case checks that the button applies that default, not which numbers the
              // default has.
              placeSignatureDefault (p, { w, h });
              return placementState (p);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layer);
        CanvasDocument doc (200);
        // The document takes the layer over, so this pointer is good only while doc lives, which
        // is one turn of the loop.
        Layer* layer = doc.add (c.make());
        doc.settle();
        doc.showTools (*layer);
        LayerTool* tool = CanvasDocument::findTool (*layer, c.tool);
        ASSERT_NE (tool, nullptr);
        ASSERT_NE (tool->getOptionsPanel(), nullptr);
        auto* button = dynamic_cast<juce::Button*> (tool->getOptionsPanel()->findChildWithID (c.button));
        ASSERT_NE (button, nullptr) << "the button sits on the tool's own panel";
        // Left, top, right, bottom: a 24 by 24 button at x 0, y 3.
        EXPECT_EQ (getRelativeBoundsExpression (*button), "0, 3, left + 24, top + 24");

        c.moveAway (*layer);
        const auto* working = doc.component->getWorkingImage();
        const State expected = c.defaults (*layer, (float) working->width, (float) working->height);
        // Without this guard a button that does nothing would pass, because the state would
        // already equal the defaults.
        ASSERT_NE (c.state (*layer), expected) << "the case must move the thing away first";
        ASSERT_TRUE (button->isEnabled());
        // triggerClick only posts the click; the reset happens while pumpFor runs the message
        // loop, so the state must not be read before that.
        button->triggerClick();
        pumpFor (30);
        const State got = c.state (*layer);
        // Stops on a length mismatch before the loop indexes both lists by the size of one.
        ASSERT_EQ (got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR (got[i], expected[i], 1e-3f) << "value " << i;
    }
}

TEST_F (ResetButtonsTest, LightToolsOwnResetButtonResetsItsLights)
{
    SxShading shading;
    // Two lights, the first one turned away: the reset has to drop the extra light as well as
    // restore the angles.
    shading.lights.push_back (std::make_unique<SxLight>());
    shading.lights.front()->azimuth = 0.25f;
    shading.lights.push_back (std::make_unique<SxLight>());
    SxLightTool tool ("lightTool", {}, {}, {}, nullptr, &shading);
    juce::Component container;
    tool.addResetButton (container);
    auto* button = dynamic_cast<juce::Button*> (container.findChildWithID ("resetLightButton"));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (getRelativeBoundsExpression (*button), "0, 3, left + 38, top + 21");
    button->triggerClick();
    pumpFor (30);
    // Asserted before front() is used again. The light is fetched from the list afresh, so the
    // test holds no pointer that a reset replacing the object would leave dangling.
    ASSERT_EQ (shading.lights.size(), 1u);
    EXPECT_EQ (shading.lights.front()->azimuth, -0.375f);
    EXPECT_EQ (shading.lights.front()->elevation, 0.5f);
    // A juce::Component doesn't delete its children, so the button that addResetButton put here
    // has to be freed by hand.
    container.deleteAllChildren();
}
