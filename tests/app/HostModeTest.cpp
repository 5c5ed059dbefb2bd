// The program's side of the exchange files: the host's image read from the
// image file and the result written back in the host's layout for every mode
// and plane count, the replay of a recorded action, and a damaged file.

#include "TintTestLayer.h"

#include "app/shell/host/HostExchangeImage.h"
#include "app/shell/batch/BatchRun.h"
#include "app/shell/host/HostSession.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "layers/LayerRegistry.h"
#include "platform/host/ExchangeFiles.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

#include <lcms2.h>

using namespace ExchangeFiles;

namespace
{
    /** A main component started by the plug-in (host mode 2). */
    template <class Component>
    struct Hosted : Component
    {
        using Component::hostMode;

        // Does nothing, so the layer prototypes are left to the fixture, whose SetUp registers
        // TintTestLayer.
        void buildLayerPrototypes() override {}

        // Sets the mode before the paths are set up. Each test calls this after
        // initialiseSettingsAndHost and before it uses getExchangeFiles.
        void attachHost()
        {
            hostMode = 2;
            this->getHostSession().setUpExchangeFilePaths();
        }
    };

    /** A 5 x 3 host image: samples from a fixed pattern (16-bit ones scaled from
        bytes), alpha planes 255 or 0 (no half-transparent colours to round). */
    OutgoingImage hostImage (int mode, int planes)
    {
        OutgoingImage e;
        e.productName = kProductName;
        ImageDescription& d = e.description;
        const int sample = mode >= 10 ? 2 : 1;
        d.imageMode = mode;
        d.hiPlane = planes - 1;
        d.right = 5;
        d.bottom = 3;
        // Two padding bytes end each row: mode 11 with five planes gives 5 * 5 * 2 + 2 = 52 bytes.
        d.rowBytes = 5 * planes * sample + 2;
        e.pixels.assign ((size_t) d.rowBytes * 3, 0);
        const bool grey = mode == 1 || mode == 10;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                for (int p = 0; p < planes; ++p)
                {
                    // Alpha is the second plane of a grey image and the fourth of a colour image;
                    // a fifth colour plane holds the selection.
                    const bool isAlpha = (grey && p == 1) || (! grey && p == 3);
                    const bool isMask = ! grey && p == 4;
                    // The value depends on column, row and plane, so swapped axes or channels
                    // would show. At x 4, y 2, plane 2 the colour formula gives 340, which the
                    // limit below cuts to 255; grey reaches 200 at most.
                    int v = grey ? 40 * x + 20 * y : 30 * x + 50 * y + 60 * p;
                    // Alpha is 0 where x + y is a multiple of 3, which makes five of the fifteen
                    // pixels transparent, among them (0, 0), (3, 0) and (4, 2).
                    if (isAlpha)
                        v = (x + y) % 3 == 0 ? 0 : 255;
                    if (isMask)
                        v = 60 * x;
                    v = juce::jlimit (0, 255, v);
                    uint8_t* s = e.pixels.data() + (size_t) (y * d.rowBytes + (x * planes + p) * sample);
                    if (sample == 2)
                    {
                        // Scales the byte to the host's 0 to 32768 range; the two bytes are then
                        // stored low byte first, as the comparison in the round-trip test reads
                        // them.
                        const int w = HostExchangeImage::hostSampleFromByte (v);
                        s[0] = (uint8_t) w;
                        s[1] = (uint8_t) (w >> 8);
                    }
                    else
                        s[0] = (uint8_t) v;
                }
        return e;
    }

    // Plays the plug-in's part. The marker file is written only after the image file was written
    // successfully and closed, so it never announces a partial image.
    bool writeHostFiles (const juce::File& profile, const OutgoingImage& e)
    {
        std::FILE* f = std::fopen (profile.getChildFile (kImageFileName).getFullPathName().toRawUTF8(), "wb");
        if (f == nullptr)
            return false;
        const bool ok = writeOutgoingImage (f, e.productName, { e.actionText.data(), e.actionText.size() }, e.description,
                                            { e.iccProfile.data(), e.iccProfile.size() }, { e.pixels.data(), e.pixels.size() },
                                            { e.mask.data(), e.mask.size() });
        std::fclose (f);
        return ok && writeMarkerFile (profile.getChildFile (kFlagFileName).getFullPathName().toStdString());
    }

    // Reads the result from the same path the host image was written to. The expected count is
    // that of the input's pixel bytes, row padding included, because the result keeps the host's
    // layout.
    bool readResult (const juce::File& profile, size_t expected, ReturnedImage& result)
    {
        std::FILE* f = std::fopen (profile.getChildFile (kImageFileName).getFullPathName().toRawUTF8(), "rb");
        if (f == nullptr)
            return false;
        std::string error;
        const bool ok = readReturnedImage (f, expected, result, error);
        std::fclose (f);
        return ok;
    }

    class HostModeTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        // As a fixture member this exists before a test body creates its component and is
        // destroyed after it, which JUCE components need.
        juce::ScopedJuceInitialiser_GUI gui;
        // createTempFile only picks an unused name. Both directories come into being in SetUp,
        // where createDirectory also makes the parent.
        juce::File folder = juce::File::createTempFile ("hostmodetest");
        juce::File profile = folder.getChildFile ("profile");

        void SetUp() override
        {
            profile.createDirectory();
            // Both variables must be set before a test initialises its component, so that the
            // program works in the temporary folder and meets the files the test writes there.
            setenv ("VELMORIA_APPDATA_DIR", folder.getChildFile ("appdata").getFullPathName().toRawUTF8(), 1);
            setenv ("VELMORIA_PROFILE_DIR", profile.getFullPathName().toRawUTF8(), 1);
            // The registry outlives a single test, so it is emptied before the one test layer goes
            // in and again in TearDown.
            clearLayerPrototypes();
            registerLayerPrototype (std::make_unique<TintTestLayer>());
        }
        void TearDown() override
        {
            clearLayerPrototypes();
            unsetenv ("VELMORIA_APPDATA_DIR");
            unsetenv ("VELMORIA_PROFILE_DIR");
            folder.deleteRecursively();
        }
    };
}

TEST_F (HostModeTest, EveryModeAndPlaneRowComesBackAsItWentIn)
{
    // The generic component: the same exchange code without the product's photo analysis.
    Hosted<GenericAppComponent> c;
    c.initialiseSettingsAndHost();
    c.attachHost();
    c.setSize (600, 400);

    struct Row { int mode, planes; };
    for (const Row r : { Row { 1, 1 }, Row { 1, 2 }, Row { 10, 1 }, Row { 10, 2 }, Row { 3, 3 }, Row { 3, 4 },
                         Row { 3, 5 }, Row { 11, 3 }, Row { 11, 4 }, Row { 11, 5 } })
    {
        SCOPED_TRACE (juce::String (r.mode) + "/" + juce::String (r.planes));
        const OutgoingImage in = hostImage (r.mode, r.planes);
        ASSERT_TRUE (writeHostFiles (profile, in));
        // The same path is read twice, first with true and then with false. The first call has to
        // leave the file in place, or the second would find nothing; only after both is the file
        // expected to be gone.
        ASSERT_TRUE (c.getHostSession().readHostExchangeImage (c.getHostSession().getExchangeFiles().image, true));
        ASSERT_TRUE (c.getHostSession().readHostExchangeImage (c.getHostSession().getExchangeFiles().image, false));
        EXPECT_FALSE (c.getHostSession().getExchangeFiles().image.exists());   // the plug-in's copy is used up
        ASSERT_EQ (c.getOriginalImage()->width, 5);

        // No layer was edited, so applying has to return the samples as they came. It writes a new
        // image file at the path just emptied and adds the data file.
        ASSERT_TRUE (c.saveOrApplyImage());
        EXPECT_TRUE (c.getHostSession().getExchangeFiles().data.existsAsFile());
        ReturnedImage out;
        ASSERT_TRUE (readResult (profile, in.pixels.size(), out));
        EXPECT_EQ (out.applicationName, "Quor Velmoria Studio");
        const int sample = r.mode >= 10 ? 2 : 1;
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < 5 * r.planes; ++i)
            {
                // i counts samples, not pixels, so the row padding is never compared. In mode 11
                // with three planes a row has 32 bytes, and sample 4 of row 1 starts at 32 + 8 =
                // 40.
                const size_t at = (size_t) (y * in.description.rowBytes + i * sample);
                const int a = sample == 2 ? in.pixels[at] | (in.pixels[at + 1] << 8) : in.pixels[at];
                const int b = sample == 2 ? out.pixels[at] | (out.pixels[at + 1] << 8) : out.pixels[at];
                // Grey images write transparent pixels as black.
                const bool transparentGrey = (r.mode == 1 || r.mode == 10) && r.planes == 2 && (i / 2 % 5 + y) % 3 == 0;
                // With two planes i / 2 is the column, so sample 6 of row 0 belongs to x 3, where
                // hostImage set alpha 0; its grey went in as 120 and may return as 0. Elsewhere
                // the 16-bit tolerance of 130 allows about one byte step, as 32768 / 255 is
                // roughly 128.5.
                if (! transparentGrey)
                    EXPECT_NEAR (a, b, sample == 2 ? 130 : 1) << "row " << y << " sample " << i;
            }
        // The component and folder serve all rows of the table, so both files go before the next
        // row; a leftover result could otherwise pass for a new one.
        c.getHostSession().getExchangeFiles().data.deleteFile();
        c.getHostSession().getExchangeFiles().image.deleteFile();
    }
}

TEST_F (HostModeTest, RecordedActionReplaysItsSettingsAndWritesTheResult)
{
    Hosted<VelmoriaAppComponent> c;
    c.initialiseSettingsAndHost();
    c.attachHost();
    c.setSize (600, 400);

    // The settings as a previous Apply wrote them.
    {
        // Saves a two-layer stack, the static image below and a tint of 50 above it, as property
        // XML. This file has to exist before the image is read, because the read starts the
        // replay.
        LayerManager stack;
        stack.addLayer (new StaticImageLayer());
        auto* layer = new TintTestLayer();
        layer->tint = 50;
        stack.addLayer (layer);
        SxPropertySet set;
        stack.saveLayers (set, nullptr);
        ASSERT_TRUE (writeActionDataFile (c.getHostSession().getExchangeFiles().actionData.getFullPathName().toStdString(),
                                          set.createXml()->toString().toStdString()));
        stack.clearLayers (true, true);
    }
    OutgoingImage in = hostImage (3, 3);
    const std::string action = "replay";
    in.actionText.assign (action.begin(), action.end());
    // The action text travels with its terminating zero, so "replay" takes seven bytes.
    in.actionText.push_back (0);
    ASSERT_TRUE (writeHostFiles (profile, in));

    // With an action text in the image file this call does all the work: no saveOrApplyImage
    // follows, yet the result and the data file must be there.
    ASSERT_TRUE (c.getHostSession().readHostExchangeImage (c.getHostSession().getExchangeFiles().image, false));
    EXPECT_GT (c.getHostSession().getRecordedActionLength(), 0);
    ReturnedImage out;
    ASSERT_TRUE (readResult (profile, in.pixels.size(), out));
    EXPECT_TRUE (c.getHostSession().getExchangeFiles().data.existsAsFile());
    // hostImage gives the first pixel red 0 and green 60, so 50 and 60 are expected: the tint
    // reaches red and leaves green alone.
    EXPECT_EQ (out.pixels[0], juce::jmin (255, in.pixels[0] + 50));   // red of the first pixel, tinted
    EXPECT_EQ (out.pixels[1], in.pixels[1]);
    // Going through c_str ends the text at its first zero, which keeps the terminator out of the
    // search. The layer's name shows that the settings travel back to the host.
    EXPECT_TRUE (juce::String (std::string (out.actionText.begin(), out.actionText.end()).c_str()).contains ("TintTestLayer"));
}

TEST_F (HostModeTest, DamagedImageFileCountsAsMissing)
{
    Hosted<VelmoriaAppComponent> c;
    c.initialiseSettingsAndHost();
    c.attachHost();
    OutgoingImage in = hostImage (3, 4);
    ASSERT_TRUE (writeHostFiles (profile, in));
    const juce::File file = c.getHostSession().getExchangeFiles().image;
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    file.replaceWithData (bytes.getData(), bytes.getSize() - 7);   // pixel block cut short
    // A short pixel block fails the whole read. No original image may be left behind, so nothing
    // can go on working with the rows that did arrive.
    EXPECT_FALSE (c.getHostSession().readHostExchangeImage (file, false));
    EXPECT_EQ (c.getOriginalImage(), nullptr);
    EXPECT_FALSE (c.getHostSession().readHostExchangeImage (profile.getChildFile ("absent.dat"), true));
}

TEST_F (HostModeTest, EmbeddedProfileIsConvertedToSrgbAndBack)
{
    // A linear-light RGB profile with sRGB primaries: mid grey reads much lighter in sRGB.
    std::vector<uint8_t> icc;
    {
        cmsCIExyY white;
        cmsWhitePointFromTemp (&white, 6504);
        const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
        // Gamma 1.0 makes the samples proportional to light. The three channels share this one
        // curve, so it is freed once, after the profile has been saved.
        cmsToneCurve* linear = cmsBuildGamma (nullptr, 1.0);
        cmsToneCurve* curves[3] = { linear, linear, linear };
        cmsHPROFILE p = cmsCreateRGBProfile (&white, &primaries, curves);
        cmsUInt32Number size = 0;
        // Without a buffer the call only reports the size needed; the second call fills the vector
        // resized to it.
        ASSERT_TRUE (cmsSaveProfileToMem (p, nullptr, &size));
        icc.resize (size);
        ASSERT_TRUE (cmsSaveProfileToMem (p, icc.data(), &size));
        cmsCloseProfile (p);
        cmsFreeToneCurve (linear);
    }
    Hosted<GenericAppComponent> c;
    c.initialiseSettingsAndHost();
    c.attachHost();
    c.setSize (600, 400);

    OutgoingImage in = hostImage (3, 3);
    // Three 8-bit planes put red, green and blue of the first pixel in bytes 0 to 2.
    for (size_t i = 0; i < 3; ++i)
        in.pixels[i] = 128;   // the first pixel: mid grey
    in.iccProfile = icc;
    ASSERT_TRUE (writeHostFiles (profile, in));
    ASSERT_TRUE (c.getHostSession().readHostExchangeImage (c.getHostSession().getExchangeFiles().image, false));
    // Linear 128 / 255 is about 0.502, which sRGB encodes as roughly 188. The limit of 175 leaves
    // room for rounding, while an unconverted 128 would fail.
    EXPECT_GT (PackedArgb::getGreen (c.getOriginalImage()->getPixel (0, 0)), 175);
    EXPECT_EQ (PackedArgb::getAlpha (c.getOriginalImage()->getPixel (0, 0)), 255);

    ASSERT_TRUE (c.saveOrApplyImage());
    ReturnedImage out;
    ASSERT_TRUE (readResult (profile, in.pixels.size(), out));
    // The written samples must be back in the embedded profile, near 128 and not near 188. The
    // tolerance of 2 covers rounding to bytes in both directions.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (out.pixels[i], 128, 2) << i;
}

TEST_F (HostModeTest, ReplayWithoutUsableSettingsFailsAndAppliesNothing)
{
    // Like a batch run without a painting stack: no data file (the plug-in then
    // reports that nothing was applied), no image handed back, a failure code.
    const auto deeplyNested = []
    {
        // Opens 50000 elements inside the LayerCount value and closes none. Reading this has to
        // end in an ordinary failure, without using up the call stack on the nesting.
        juce::MemoryOutputStream text;
        text << "<plist><dict><key>LayerCount</key><string>";
        for (int i = 0; i < 50000; ++i)
            text << "<a>";
        return text.toString();
    };
    struct Case { const char* name; std::function<void (const juce::File&)> write; };
    // The cases run from no file at all to well-formed lists that still give nothing to paint: a
    // LayerCount of 0, or a class name for which no prototype is registered.
    const Case cases[] = {
        { "missing", [] (const juce::File& f) { f.deleteFile(); } },
        { "empty", [] (const juce::File& f) { f.replaceWithText ({}); } },
        { "garbage", [] (const juce::File& f) { f.replaceWithText ("\x01\x02 not settings <<<"); } },
        { "no painting layers", [] (const juce::File& f) { f.replaceWithText ("<plist><dict><key>LayerCount</key><string>0</string></dict></plist>"); } },
        { "unknown layer", [] (const juce::File& f) { f.replaceWithText ("<plist><dict><key>LayerCount</key><string>1</string>"
                                                                         "<key>ClassName1</key><string>NoSuchLayer</string></dict></plist>"); } },
        { "nested 50000 deep", [&] (const juce::File& f) { f.replaceWithText (deeplyNested()); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new component for each case keeps an exit code or a saved file from carrying over to
        // the next.
        Hosted<VelmoriaAppComponent> h;
        h.initialiseSettingsAndHost();
        h.attachHost();
        h.setSize (600, 400);
        // The settings are put into their bad state before the image is read, since that read runs
        // the replay at once.
        c.write (h.getHostSession().getExchangeFiles().actionData);
        OutgoingImage in = hostImage (3, 3);
        const std::string action = "replay";
        in.actionText.assign (action.begin(), action.end());
        in.actionText.push_back (0);
        ASSERT_TRUE (writeHostFiles (profile, in));

        // The return value speaks for the image only. The failed replay shows in the exit code and
        // in the absence of both exchange files.
        ASSERT_TRUE (h.getHostSession().readHostExchangeImage (h.getHostSession().getExchangeFiles().image, false));   // the image itself was fine
        EXPECT_FALSE (h.getHostSession().getExchangeFiles().data.exists());
        EXPECT_FALSE (h.getHostSession().getExchangeFiles().image.exists());
        EXPECT_EQ (h.getHostSession().getExitCode(), BatchRun::noPaintingStack);
        EXPECT_EQ (h.getLastSavedFile(), juce::File());
        // The program's side leaves this marker to the test; the profile folder is shared by the
        // cases, so it is removed before the next one.
        profile.getChildFile (kFlagFileName).deleteFile();
    }
}
