// Fixed values a person meets in the window, one table: where the signature
// panel's controls sit, what a new Petal Stroke or Bokeh Impasto layer starts with
// (and what a reset gives it), where the preferences panel comes to rest, the
// process line written at start, and the thumbnail switch of the product.

#include "ProgramWindowTest.h"

#include "tests/support/BuildPaths.h"
#include "app/shell/host/HostDetection.h"
#include "app/shell/PreferencesPanel.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/ui/MainUserInterface.h"
#include "core/system/SharedRandom.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerControls.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/shell/ProgramShell.h"
#include "widgets/dialogs/SxPreferenceComponent.h"
#include "widgets/tabs/SxMainTabController.h"

#include "tests/support/MainWindowSetup.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SmallCanvasApp.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <functional>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    // The fixture builds a real main window around a small canvas for each test. The tests bring a
    // part of it, or a layer, into a known state and then compare its numbers with a table of
    // expected values.
    class FixedValues : public ProgramWindowTest
    {
    protected:
        FixedValues() : ProgramWindowTest ("fixedvalues") {}

        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        void SetUp() override
        {
            ProgramWindowTest::SetUp();
            // A skip in the base set-up does not end this function, so it has to return by itself
            // before a window is built.
            if (IsSkipped())
                return;
            clearLayerPrototypes();
            component = std::make_unique<SmallCanvasAppComponent>();
            buildMainWindow (*component);
        }

        /** The signature layer's controls as the window shows them. */
        LayerTabPage* showSignaturePage (VelmoriaSignatureLayer*& layer)
        {
            // The page depends on this order: a photo is set, the layer gets its owner, joins the
            // stack and is selected, and only then are the pages rebuilt for it. The layer is
            // handed back through the reference, and the result is null if it made no pages.
            SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (200, 150));
            component->setPhoto (std::move (photo));
            layer = new VelmoriaSignatureLayer();
            layer->visitOwner (component.get());
            component->getLayerManager()->addLayer (layer);
            component->getLayerManager()->selectLayer (layer, true);
            component->rebuildLayerPages (layer);
            return layer->getTabPages().empty() ? nullptr : layer->getTabPages().front();
        }

        /** The control of the ID inside the page's holder row. */
        static juce::Component* inHolder (LayerTabPage& page, const juce::String& holder, const juce::String& id)
        {
            // The lookup goes through the holder because both paintPanel and typePanel have a
            // "colorPicker"; the ID alone would not say which one is meant. A missing holder or a
            // missing child gives null.
            auto* row = page.findControl (holder);
            return row != nullptr ? row->findChildWithID (id) : nullptr;
        }
    };

    // One row of a table. The actual value is a function, so it is read when the table is checked,
    // and integer positions and float settings both arrive as double.
    struct Measure
    {
        const char* what;
        std::function<double()> actual;
        double expected;
    };

    // A row that fails does not stop the rows after it, and its label names it. The tolerance
    // absorbs float rounding, such as 0.4f being about 6e-9 away from 0.4, while whole pixel
    // values still have to match exactly.
    void checkTable (const std::vector<Measure>& table)
    {
        for (const Measure& m : table)
            EXPECT_NEAR (m.actual(), m.expected, 1.0e-6) << m.what;
    }
}

TEST_F (FixedValues, SignaturePanelControlsSitWhereThePanelPlacesThem)
{
    VelmoriaSignatureLayer* layer = nullptr;
    LayerTabPage* page = showSignaturePage (layer);
    ASSERT_NE (page, nullptr);
    auto* edit = inHolder (*page, "paintPanel", "editSigButton");
    auto* paintColour = inHolder (*page, "paintPanel", "colorPicker");
    auto* textColour = inHolder (*page, "typePanel", "colorPicker");
    auto* paintPanel = page->findControl ("paintPanel");
    auto* typePanel = page->findControl ("typePanel");
    // The rows below use these pointers without a check, so a missing control has to end the test
    // here.
    ASSERT_TRUE (edit != nullptr && paintColour != nullptr && textColour != nullptr && paintPanel != nullptr && typePanel != nullptr);

    // Positions are relative to the holder row. Edit ends at 121 + 26 = 147 and the paint colour
    // starts at 150, three pixels lower; the text colour ends at 175 + 45 = 220, inside its
    // panel's height of 230. The paint colour's width is tied to its panel, 3 pixels less, and not
    // to a fixed number.
    checkTable ({
        { "Edit x", [&] { return edit->getX(); }, 160 },
        { "Edit y", [&] { return edit->getY(); }, 121 },
        { "Edit width", [&] { return edit->getWidth(); }, 72 },
        { "Edit height", [&] { return edit->getHeight(); }, 26 },
        { "Paint Color x", [&] { return paintColour->getX(); }, 0 },
        { "Paint Color y", [&] { return paintColour->getY(); }, 150 },
        { "Paint Color width", [&] { return paintColour->getWidth(); }, (double) (paintPanel->getWidth() - 3) },
        { "Paint Color height", [&] { return paintColour->getHeight(); }, 45 },
        { "Text Color y", [&] { return textColour->getY(); }, 175 },
        { "Text Color height", [&] { return textColour->getHeight(); }, 45 },
        { "Paint panel height", [&] { return paintPanel->getHeight(); }, 230 },
        { "Type panel height", [&] { return typePanel->getHeight(); }, 230 },
    });
}

TEST_F (FixedValues, NewPetalAndBokehLayersKeepMacchiasGlossAndShadowAndAResetGivesTheirOwn)
{
    // The same draws of the shared generator for each construction: a new layer of
    // either class takes Macchia's gloss and shadow strengths.
    auto constructed = [] (auto make)
    {
        // Seeding again before each construction gives the three layers the same random draws.
        // Without it, their gloss and shadow could differ through the draws alone, and the
        // comparison with Macchia would mean nothing.
        seedSystemRandom (4711);
        return make();
    };
    const auto macchia = constructed ([] { return std::make_unique<Macchia>(); });
    const auto petal = constructed ([] { return std::make_unique<PetalStrokeEffect>(); });
    const auto bokeh = constructed ([] { return std::make_unique<BokehImpastoEffect>(); });
    // The two layers to be reset are made without seeding, because the reset must replace the
    // checked values whatever the construction drew.
    auto petalReset = std::make_unique<PetalStrokeEffect>();
    petalReset->resetToDefaults();
    auto bokehReset = std::make_unique<BokehImpastoEffect>();
    bokehReset->resetToDefaults();

    // Rows for new layers take their expected gloss and shadow from the Macchia made with the same
    // seed, so they follow it if its ranges change. The reset rows hold fixed numbers: 0.25 and
    // 0.55 for Petal Stroke, 0.3 and 0.5 for Bokeh Impasto.
    checkTable ({
        { "Petal Stroke new: gloss", [&] { return petal->macchia.paintGloss; }, macchia->macchia.paintGloss },
        { "Petal Stroke new: shadow", [&] { return petal->macchia.castShadowStrength; }, macchia->macchia.castShadowStrength },
        { "Petal Stroke new: bristle", [&] { return petal->look.bristleStrength; }, 0.4 },
        { "Petal Stroke new: direction", [&] { return petal->petal.direction; }, 1.5707964 },
        { "Petal Stroke new: shadow softness", [&] { return petal->macchia.castShadowSoftness; }, 1.0 },
        { "Petal Stroke new: shadow crown", [&] { return petal->macchia.castShadowCrown; }, 0.0 },
        { "Petal Stroke reset: gloss", [&] { return petalReset->macchia.paintGloss; }, 0.25 },
        { "Petal Stroke reset: shadow", [&] { return petalReset->macchia.castShadowStrength; }, 0.55 },
        { "Bokeh Impasto new: gloss", [&] { return bokeh->macchia.paintGloss; }, macchia->macchia.paintGloss },
        { "Bokeh Impasto new: shadow", [&] { return bokeh->macchia.castShadowStrength; }, macchia->macchia.castShadowStrength },
        { "Bokeh Impasto new: bristle", [&] { return bokeh->look.bristleStrength; }, 0.35 },
        { "Bokeh Impasto new: shadow relief", [&] { return bokeh->macchia.castShadowRelief; }, 1.0 },
        { "Bokeh Impasto new: shadow AO", [&] { return bokeh->macchia.castShadowAO; }, 0.0 },
        { "Bokeh Impasto reset: gloss", [&] { return bokehReset->macchia.paintGloss; }, 0.3 },
        { "Bokeh Impasto reset: shadow", [&] { return bokehReset->macchia.castShadowStrength; }, 0.5 },
    });
    // A reset's own values are not what construction gives.
    EXPECT_FALSE (juce::approximatelyEqual (macchia->macchia.paintGloss, 0.25f) && juce::approximatelyEqual (macchia->macchia.castShadowStrength, 0.55f));
}

TEST_F (FixedValues, ThePreferencesPanelTheProcessLineAndTheThumbnailSwitch)
{
    component->getPreferencesPanel().show();
    auto* panel = component->getPreferencesPanel().getPanel();
    ASSERT_NE (panel, nullptr);
    // The panel moves into place after show, so its position means something only once it has
    // stopped. Messages are pumped for up to ten seconds, and a panel still moving then ends the
    // test before the table is read.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! component->getPreferencesPanel().isMoving(); }, 10000));

    // A resting y of -26 puts the panel's top above its parent's upper edge; with a height of 235,
    // its bottom lies at 209. The centre is compared with the window's width halved in whole
    // numbers, so an odd width is rounded down.
    checkTable ({
        { "preferences width", [&] { return panel->getWidth(); }, 450 },
        { "preferences height", [&] { return panel->getHeight(); }, 235 },
        { "preferences resting y", [&] { return panel->getY(); }, -26 },
        { "preferences centred", [&] { return panel->getBounds().getCentreX(); }, (double) (component->getWidth() / 2) },
        { "product renders preset thumbnails", [&] { return component->rendersPresetThumbnails() ? 1 : 0; }, 0 },
    });
    EXPECT_EQ (panel->getName(), "preferenceDialog");
    // The IDs are passed in and not read from the running process, so the whole text can be
    // compared, including the line break at its end.
    EXPECT_EQ (HostDetection::processIdLine (4242, 17), "PID: 4242; PPID: 17\n");
}

#endif
