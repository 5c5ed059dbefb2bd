// The selective-mask tip pages drawn into the content bundle: their lookups by name
// (case ignored), by file name, decoded in colour and grey, and cached; and the
// wizard's tips button showing the three pages.

#include "../tools/CanvasDocument.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/mask/SelectiveMaskWizardOpener.h"
#include "panels/mask/MaskPageResources.h"
#include "panels/mask/SelectiveMaskWizard.h"
#include "panels/mask/SelectiveMaskWizardUI.h"
#include "panels/wizards/SxInfoWizardController.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "widgets/buttons/SxImageComponent.h"

#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

namespace
{
    // The fixture brings up what the page lookups and the wizard need: SuiteGui is held from
    // before the first test to after the last, while the bundle install and the JUCE initialiser
    // are repeated for each test.
    class MaskPageResourcesTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        // Members are constructed before this body runs, so JUCE is already initialised when the
        // bundle is installed.
        MaskPageResourcesTest() { BuiltContentBundle::install(); }

        juce::ScopedJuceInitialiser_GUI gui;
    };

    // Searches depth first, the root itself included, and returns the first match in child order,
    // or null when the tree holds none.
    SxInfoWizardController* findTips (juce::Component& root)
    {
        if (auto* t = dynamic_cast<SxInfoWizardController*> (&root))
            return t;
        for (auto* child : root.getChildren())
            if (auto* t = findTips (*child))
                return t;
        return nullptr;
    }
}

TEST_F (MaskPageResourcesTest, PagesAreFoundByNameAndByFileName)
{
    struct Case { const char* name; bool found; };
    const Case cases[] {
        { "SelectiveMask_WizardPage_01", true },
        { "selectivemask_wizardpage_02", true },
        { "SELECTIVEMASK_WIZARDPAGE_03", true },
        { "SelectiveMask_WizardPage_04", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const void* data = nullptr;
        // Starting at -1 makes the check for 0 on a miss prove that the lookup writes the size
        // itself.
        int size = -1;
        EXPECT_EQ (lookupMaskPageResource (c.name, data, size), c.found);
        EXPECT_EQ (data != nullptr, c.found);
        if (! c.found)
        {
            EXPECT_EQ (size, 0);
            continue;
        }
        // Stops the test before the two leading bytes are read from a block too short to hold
        // them.
        ASSERT_GT (size, 2);
        EXPECT_EQ (static_cast<const juce::uint8*> (data)[0], 0xFF) << "a JPEG";
        EXPECT_EQ (static_cast<const juce::uint8*> (data)[1], 0xD8);
    }

    const void* third = nullptr;
    int thirdSize = 0;
    ASSERT_TRUE (lookupMaskPageResource ("SelectiveMask_WizardPage_03", third, thirdSize));
    // The file name has a space where the resource name has an underscore, and an extension
    // besides; both must lead to the same bytes, which are compared by content and not by address.
    auto block = getMaskPageResourceBlock ("SelectiveMask WizardPage 03.jpg");
    ASSERT_NE (block, nullptr);
    EXPECT_EQ (*block, juce::MemoryBlock (third, (size_t) thirdSize));
    EXPECT_EQ (getMaskPageResourceBlock ("SelectiveMask_WizardPage_04.jpg"), nullptr);
}

TEST_F (MaskPageResourcesTest, PagesDecodeInColourAndGreyAndAreCachedOnce)
{
    for (const char* name : { "SelectiveMask_WizardPage_01", "SelectiveMask_WizardPage_02", "SelectiveMask_WizardPage_03" })
    {
        SCOPED_TRACE (name);
        auto colour = sxAdopt (loadMaskPageImage (name));
        ASSERT_NE (colour, nullptr);
        EXPECT_EQ (colour->width, 1360);
        EXPECT_EQ (colour->height, 954);
        auto grey = sxAdopt (loadMaskPageAlphaImage (name));
        ASSERT_NE (grey, nullptr);
        // The width is the row stride in the index below: point (1000, 500) is read at 500 * 1360
        // + 1000 = 681000.
        ASSERT_EQ (grey->width, colour->width);
        for (const auto& p : { std::pair<int, int> { 100, 300 }, { 700, 120 }, { 1000, 500 } })
        {
            const std::uint32_t argb = colour->getPixel (p.first, p.second);
            // Grey is the plain mean of the three channels, rounded down, not a weighted
            // luminance: 10, 20 and 31 give 61 / 3 = 20.
            const int mean = ((int) PackedArgb::getRed (argb) + (int) PackedArgb::getGreen (argb) + (int) PackedArgb::getBlue (argb)) / 3;
            EXPECT_EQ ((int) grey->pixels[(size_t) p.second * (size_t) grey->width + (size_t) p.first], mean);
        }

        // Unlike the loaded images above, the cached ones are not adopted here; the same address
        // on a second call shows that no new image was made.
        auto* cached = getCachedMaskPageImage (name);
        ASSERT_NE (cached, nullptr);
        EXPECT_EQ (getCachedMaskPageImage (name), cached) << "decoded once";
        auto* cachedGrey = getCachedMaskPageGrayImage (name);
        ASSERT_NE (cachedGrey, nullptr);
        EXPECT_EQ (getCachedMaskPageGrayImage (name), cachedGrey);
    }
    EXPECT_EQ (loadMaskPageImage ("nothing"), nullptr);
    EXPECT_EQ (getCachedMaskPageImage ("nothing"), nullptr);
}

TEST_F (MaskPageResourcesTest, WizardTipsButtonPagesThroughTheThreePictures)
{
    SelectiveMaskWizard::installOpener();
    CanvasDocument doc (120);
    auto* effect = doc.add (std::make_unique<ImpressionEffect>());
    doc.stack().selectLayer (effect, true);
    doc.component->rebuildLayerPages (effect);
    pumpFor (30);
    // Has to be stored before the click, because the check after it expects the wizard to open
    // without its tips.
    doc.component->getSettings()->setValue ("SxInfoWizardControllerShouldOpen_SelectiveMaskTips", juce::var (juce::String()));
    auto* button = dynamic_cast<juce::Button*> (effect->getTabPages().front()->findControl ("selectiveMaskButton"));
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    // triggerClick only posts the click, so the wizard cannot exist until messages have been
    // pumped.
    pumpFor (700);
    EXPECT_EQ (findTips (*doc.component), nullptr) << "seen before: the tips do not open by themselves";

    SelectiveMaskWizard* wizard = nullptr;
    // A std::function, since the lambda has to call itself by name. It walks the whole tree
    // without stopping, so the last match would win.
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        if (auto* w = dynamic_cast<SelectiveMaskWizard*> (&c))
            wizard = w;
        for (auto* child : c.getChildren())
            find (*child);
    };
    find (*doc.component);
    ASSERT_NE (wizard, nullptr);
    // Calling the handler directly, not through a posted click, lets the tips be looked up on the
    // next line without pumping.
    wizard->controlChanged (wizard->getToolColumn()->infoButton);
    juce::Component::SafePointer<SxInfoWizardController> tips (findTips (*doc.component));
    ASSERT_NE (tips, nullptr) << "the info button shows them";
    ASSERT_EQ (tips->getPageCount(), 3);
    std::vector<juce::Image> shown;
    // Each round checks and captures its page before pressing the right button, so rounds 0, 1 and
    // 2 meet pages 0, 1 and 2.
    for (int page = 0; page < 3; ++page)
    {
        EXPECT_TRUE (tips->pages[page].isValid());
        EXPECT_EQ (tips->getCurrentPage(), page);
        shown.push_back (tips->createComponentSnapshot (tips->getLocalBounds()));
        tips->buttonClicked (tips->rightButton);
    }
    // Counts differing samples, taking every fourth pixel both ways: a 400 by 200 snapshot gives
    // 100 * 50 = 5000 samples. The second image is read at the first one's coordinates, so both
    // need the same size.
    auto differ = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); y += 4)
            for (int x = 0; x < a.getWidth(); x += 4)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y);
        return n;
    };
    EXPECT_GT (differ (shown[0], shown[1]), 100);
    EXPECT_GT (differ (shown[1], shown[2]), 100);

    // Three folders up from the one holding nothing but the path's end: /a/b/c/test leads to
    // /a/screenshots.
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("screenshots");
    folder.createDirectory();
    juce::PNGImageFormat png;
    for (int page = 0; page < 3; ++page)
    {
        const auto file = folder.getChildFile ("selective_mask_tip_" + juce::String (page + 1) + ".png");
        // A FileOutputStream opens an existing file at its end, so without the delete a new
        // picture would be appended to the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        png.writeImageToStream (shown[(size_t) page], out);
    }

    // The tips are dismissed before the wizard's own panel, with messages pumped after each step
    // so that closing work can run.
    tips->inputAttemptWhenModal();
    pumpFor (50);
    if (auto* panel = wizard->getSlideIn())
        panel->modalInputHook();
    pumpFor (800);
    // Clears the opener so that it does not stay set for later tests in the same process.
    setSelectiveMaskWizardOpener (nullptr);
}
