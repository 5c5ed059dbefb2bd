// velmoria_shipped_stack --sign, as scripts/paint.sh runs it: the signature laid over
// the stack a run paints with, at the photo's lower right, or its text given to the
// signatures a stack holds already; a refused text, photo or stack leaves the file
// as it was.

#include "tests/support/BuildPaths.h"
#include "app/shell/document/DefaultLayerStack.h"

#include "app/shell/ApplicationPrototypes.h"
#include "app/shell/GenericAppComponent.h"
#include "app/shell/document/StaticImageLayer.h"
#include "finishing/FinishingRegistration.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"

#include "core/formats/ImageFileSaving.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#if defined (VELMORIA_SHIPPED_STACK_TOOL_PATH)
namespace
{
    /** An owner whose working image has the photo's size: layers load their places against it. */
    struct SignedPhotoOwner : LayerCallback
    {
        // Null until SetUp fills it. The reference held here keeps the picture alive, and
        // getWorkingImage only lends a plain pointer to it.
        SxRef<SxImageRgbaBytes> image;
        SxImageRgbaBytes* getWorkingImage() override   { return image.get(); }
        void repaintCanvas() override                  {}
        void pushUndoState() override                  {}
        void selectTool (LayerTool*) override          {}
    };

    // writeStack and loadSignedStack both open the stack file with these options, so the tests
    // write and read it in one storage format.
    juce::PropertiesFile::Options binaryStack()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        return options;
    }

    /** The layers of the stack file, loaded for the owner's photo; empty when it can't be read. */
    void loadSignedStack (const juce::File& file, LayerManager& stack, SignedPhotoOwner& owner)
    {
        juce::PropertiesFile properties (file, binaryStack());
        // The base layer goes in before the load and the file's layers come above it, so a
        // painting and a signature make three layers, with the painting at index 1.
        stack.addLayer (new StaticImageLayer());
        stack.loadLayers (DefaultLayerStack::read (properties), &owner, nullptr, false);
    }

    // Gives the signatures in stack order. The pointers still belong to the stack, so use them
    // before clearLayers.
    std::vector<VelmoriaSignatureLayer*> signaturesIn (LayerManager& stack)
    {
        std::vector<VelmoriaSignatureLayer*> found;
        for (auto* layer : stack.getLayers())
            if (auto* signature = dynamic_cast<VelmoriaSignatureLayer*> (layer))
                found.push_back (signature);
        return found;
    }

    // Runs the real tool and returns its exit code, or -1 when it can't be started, which no test
    // expects. The output holds standard output and standard error together, so refusals can be
    // checked by their wording.
    int runSignTool (const juce::File& stack, const juce::File& photo, const juce::String& text, juce::String& output)
    {
        juce::ChildProcess tool;
        // Each argument is an entry of its own rather than part of one command line, so spaces
        // around or inside the text reach the tool as part of it.
        if (! tool.start (juce::StringArray { VELMORIA_SHIPPED_STACK_TOOL_PATH, "--sign", stack.getFullPathName(),
                                              photo.getFullPathName(), text }))
            return -1;
        // Read before the wait: this drains the pipe until the tool closes it, so a tool with much
        // to say can't stall on a full pipe while the test waits for its end.
        output = tool.readAllProcessOutput();
        tool.waitForProcessToFinish (60000);
        return (int) tool.getExitCode();
    }

    class SignStackTool : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Must come before any layer is made by class name, as writeStack does for the
            // painting layer.
            registerApplicationPrototypes();
            ASSERT_TRUE (root.createDirectory());
            owner.image = sxAdopt (SxImageRgbaBytes::createBlank (200, 300));   // portrait
            // A gradient that fits a byte each way: x reaches 199 and y / 2 reaches 149.
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 200; ++x)
                    owner.image->setPixel (PackedArgb::fromArgb (255, (std::uint8_t) x, (std::uint8_t) (y / 2), 90), x, y);
            ASSERT_TRUE (saveImageFileAs (ImageFileKind::png, *owner.image, photo, ImageSaveOptions()));
        }

        void TearDown() override
        {
            // Runs after each test body has cleared its own stacks, so no layer made there
            // outlives the prototypes.
            shutdownFinishingLayers();
            clearLayerPrototypes();
            root.deleteRecursively();
        }

        /** Writes a stack of a painting layer and, when given, a signature with that text. */
        void writeStack (const juce::String& signatureText)
        {
            LayerManager stack;
            stack.addLayer (new StaticImageLayer());
            auto painting = createLayerByClassName ("VelmoriaEffect");
            ASSERT_NE (painting, nullptr);
            stack.addLayer (painting.release());
            if (signatureText.isNotEmpty())
            {
                auto signature = std::make_unique<VelmoriaSignatureLayer>();
                signature->visitOwner (&owner);
                signature->settings.text = signatureText;
                // Centred at (60, 40) in a 200 × 300 photo, near the top left and far from where a
                // new signature goes, so a tool that placed it afresh would be noticed.
                signature->settings.edgePlacement.createFromCentreScale ({ 60.0f, 40.0f }, { 100.0f, 30.0f }, 0.0);
                stack.addLayer (signature.release());
            }
            juce::PropertiesFile properties (stackFile, binaryStack());
            ASSERT_TRUE (DefaultLayerStack::write (stack, properties));
            stack.clearLayers (true, true);
        }

        // Members are built in this order and destroyed in reverse: JUCE is up before the others
        // and goes last, and root must precede the two files named from it.
        const juce::ScopedJuceInitialiser_GUI framework;
        // This only picks an unused name; SetUp creates the folder.
        juce::File root = juce::File::createTempFile ("signstack");
        juce::File photo = root.getChildFile ("photo.png"), stackFile = root.getChildFile ("stack.plist");
        SignedPhotoOwner owner;
    };
}

TEST_F (SignStackTool, AnUnsignedStackGetsOneSignatureAtThePhotosLowerRight)
{
    writeStack ({});
    juce::String output;
    ASSERT_EQ (runSignTool (stackFile, photo, "  Ann Velmoria ", output), 0) << output;

    LayerManager stack;
    loadSignedStack (stackFile, stack, owner);
    ASSERT_EQ (stack.getNumLayers(), 3);
    EXPECT_EQ (getLayerClassName (*stack.getLayers()[1]), "VelmoriaEffect");
    const auto signatures = signaturesIn (stack);
    ASSERT_EQ (signatures.size(), 1u);
    EXPECT_EQ (signatures[0], stack.getLayers().back());   // over the painting
    // The spaces around the text given to the tool are gone, while the one between the words
    // stays.
    EXPECT_EQ (signatures[0]->settings.text, "Ann Velmoria");
    EXPECT_EQ (signatures[0]->settings.alignmentMode, 2);

    // The expected place comes from the helper for the photo's size. The two last checks don't
    // rely on it: the centre must lie right of x = 100 and below y = 225.
    SxPlacement expected;
    placeSignatureLowerRight (expected, { 200.0f, 300.0f });
    const auto& placed = signatures[0]->settings.edgePlacement;
    EXPECT_NEAR (placed.center.x, expected.center.x, 0.01f);
    EXPECT_NEAR (placed.center.y, expected.center.y, 0.01f);
    EXPECT_NEAR (placed.scale.x, expected.scale.x, 0.01f);
    EXPECT_GT (placed.center.x, 200.0f * 0.5f);
    EXPECT_GT (placed.center.y, 300.0f * 0.75f);
    stack.clearLayers (true, true);
}

TEST_F (SignStackTool, AStackThatSignsTakesTheTextWhereItsSignatureIs)
{
    writeStack ("Old Name");
    juce::String output;
    ASSERT_EQ (runSignTool (stackFile, photo, "New Name", output), 0) << output;

    LayerManager stack;
    loadSignedStack (stackFile, stack, owner);
    const auto signatures = signaturesIn (stack);
    ASSERT_EQ (signatures.size(), 1u);   // not signed twice
    EXPECT_EQ (signatures[0]->settings.text, "New Name");
    EXPECT_NEAR (signatures[0]->settings.edgePlacement.center.x, 60.0f, 0.01f);
    EXPECT_NEAR (signatures[0]->settings.edgePlacement.center.y, 40.0f, 0.01f);
    stack.clearLayers (true, true);
}

TEST_F (SignStackTool, RefusedTextPhotoOrStackLeaveTheFileAsItWas)
{
    writeStack ({});
    juce::MemoryBlock before;
    ASSERT_TRUE (stackFile.loadFileAsData (before));
    // One refused run: its arguments, the exit code, and a fragment its output must contain.
    struct Case
    {
        const char* name;
        juce::File stack, photo;
        juce::String text;
        int exitCode;
        const char* says;
    };
    // Each case spoils one argument and keeps the others valid, so the code shows which was
    // refused: 2 for the text, 3 for the photo, 5 for the stack. The fourth passes the stack file
    // as the photo, a file that exists but holds no picture.
    const Case cases[] = {
        { "only spaces", stackFile, photo, "   ", 2, "empty" },
        { "101 characters", stackFile, photo, juce::String::repeatedString ("x", 101), 2, "longer" },
        { "no photo", stackFile, root.getChildFile ("missing.jpg"), "Ann", 3, "cannot read the photo" },
        { "a photo that is no picture", stackFile, stackFile, "Ann", 3, "cannot read the photo" },
        { "no stack", root.getChildFile ("missing.plist"), photo, "Ann", 5, "cannot read the painting stack" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String output;
        EXPECT_EQ (runSignTool (c.stack, c.photo, c.text, output), c.exitCode) << output;
        EXPECT_TRUE (output.contains (c.says)) << output;
        // Compared byte for byte after every case, so a file rewritten with equal settings but
        // other bytes would fail too.
        juce::MemoryBlock after;
        ASSERT_TRUE (stackFile.loadFileAsData (after));
        EXPECT_TRUE (after == before);
    }
    // A refused run must not create the stack file it was asked to sign.
    EXPECT_FALSE (root.getChildFile ("missing.plist").exists());
    // 100 characters are taken.
    juce::String output;
    // The longest text accepted, next to the 101 refused above. It comes last because a successful
    // run changes the stack file, which the loop compares with its first bytes.
    EXPECT_EQ (runSignTool (stackFile, photo, juce::String::repeatedString ("x", 100), output), 0) << output;
}
#endif
