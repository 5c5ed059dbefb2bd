// Fun items: the stored key set (fit into the current working image, defaults of
// missing keys, no empty file name written, a round trip at the same size), copies
// that share or clone their picture and build their own panel, the lock, the edit
// panel in its call-out box, and the item pictures of the bundle with their lookups
// and registration (a contact sheet of them is left for a person to look at).

#include "FunStuffFixture.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/store/EmbeddedResources.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/panels/SxPanelComponent.h"

namespace
{
    class FunItem : public FunStuffFixture {};

    /** Counts the panel closings. */
    struct CountingItem : SxFunItem
    {
        void editPanelClosed() override { ++closings; }
        int closings = 0;
    };
}

TEST_F (FunItem, KeySetFitsTheSavedItemIntoTheCurrentImage)
{
    struct Case
    {
        const char* what;
        int savedW, savedH, nowW, nowH;
        float cx, cy, w, h;            // as saved
        float ecx, ecy, ew, eh;        // as read
    };
    const Case cases[] = {
        { "same size: as saved", 800, 600, 800, 600, 123.5f, 321.25f, 80.0f, 40.0f, 123.5f, 321.25f, 80.0f, 40.0f },
        { "2000 x 1000 into 1000 x 1000: half, centred down", 2000, 1000, 1000, 1000, 400.0f, 300.0f, 200.0f, 100.0f, 200.0f, 400.0f, 100.0f, 50.0f },
        { "800 x 600 into 400 x 600: half, centred down", 800, 600, 400, 600, 100.0f, 100.0f, 60.0f, 60.0f, 50.0f, 200.0f, 30.0f, 30.0f },
        { "no saved size: kept as saved", 0, 0, 1000, 1000, 40.0f, 50.0f, 60.0f, 70.0f, 40.0f, 50.0f, 60.0f, 70.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SxRef<SxImageRgbaBytes> saved = sxAdopt (SxImageRgbaBytes::createBlank (std::max (1, c.savedW), std::max (1, c.savedH)));
        host.main.workingImage = c.savedW > 0 ? saved.get() : nullptr;
        auto item = makeItem (c.cx, c.cy, c.w, c.h, 0.75);
        item->locked = true;
        item->freeFormAspect = false;
        SxPropertySet set;
        item->writeItemKeys (set);
        EXPECT_EQ (set.getValue ("placementImageFileName"), "sticker_star.png");

        SxRef<SxImageRgbaBytes> now = sxAdopt (SxImageRgbaBytes::createBlank (c.nowW, c.nowH));
        host.main.workingImage = now.get();
        SxFunItem read;
        read.loadItem (set);
        EXPECT_FLOAT_EQ (read.center.x, c.ecx);
        EXPECT_FLOAT_EQ (read.center.y, c.ecy);
        EXPECT_FLOAT_EQ (read.scale.x, c.ew);
        EXPECT_FLOAT_EQ (read.scale.y, c.eh);
        EXPECT_FLOAT_EQ ((float) read.orientation, 0.75f);
        EXPECT_TRUE (read.locked);
        EXPECT_FALSE (read.freeFormAspect);
        EXPECT_EQ (read.imageFileName, "sticker_star.png");
    }
    host.main.workingImage = picture.get();
}

TEST_F (FunItem, MissingKeysTakeTheirDefaults)
{
    SxFunItem fresh;
    EXPECT_FALSE (fresh.freeFormAspect);    // a new item is not free-form...
    SxPropertySet written;
    fresh.writeItemKeys (written);
    EXPECT_FALSE (written.containsKey ("placementImageFileName"));
    EXPECT_EQ (written.getIntValue ("isFreeFormAspect", 7), 0);

    SxFunItem read;
    read.imageFileName = "old.png";
    read.loadItem (SxPropertySet());
    EXPECT_TRUE (read.freeFormAspect);      // ...but a set without the key reads as free-form
    EXPECT_TRUE (read.imageFileName.isEmpty());
    EXPECT_FALSE (read.locked);
    EXPECT_EQ (read.scale.x, 0.0f);
    EXPECT_EQ (read.center.y, 0.0f);
}

TEST_F (FunItem, CopiesLockAndTheEditPanel)
{
    auto owner = makeItem (200, 200, 100, 100);
    owner->showEditButton = owner->showCloneButton = true;
    auto copy = owner->createInstance();
    copy->copyFrom (*owner);
    EXPECT_NE (copy->image, owner->image);                // an owned picture is cloned
    ASSERT_NE (copy->image, nullptr);
    EXPECT_EQ (copy->image->width, owner->image->width);
    EXPECT_TRUE (copy->showEditButton && copy->showCloneButton);
    EXPECT_EQ (copy->center.x, 200.0f);
    EXPECT_TRUE (copy->hasEditPanel);                     // the copy has its own panel
    EXPECT_NE (copy->editPanel, nullptr);

    SxRef<SxImageRgbaBytes> shared = sxAdopt (SxImageRgbaBytes::createBlank (4, 4));
    SxFunItem borrower;
    borrower.setImage (shared.get(), false);
    SxFunItem second;
    second.copyFrom (borrower);
    EXPECT_EQ (second.image, shared.get());               // a borrowed picture is shared
    EXPECT_FALSE (second.ownsImage);

    EXPECT_TRUE (second.toggleLocked());
    EXPECT_FALSE (second.toggleLocked());

    // Without a panel, showing it does nothing; with one, it opens in a call-out box.
    CountingItem item;
    item.createFromCentreScale ({ 300, 300 }, { 120, 80 }, 0.0);
    item.showEditPanel();
    EXPECT_EQ (item.callOut, nullptr);
    EXPECT_TRUE (host.events.empty());
    item.buildEditPanel();
    EXPECT_EQ (item.editPanel->getWidth(), 320);
    EXPECT_EQ (item.canvas, &view);                       // bound on the way
    item.showEditPanel();
    ASSERT_NE (item.callOut, nullptr);
    EXPECT_EQ (host.events.size(), 1u);
    EXPECT_TRUE (item.editPanel->isShowing());
    item.callOut->dismissBox();
    EXPECT_EQ (item.callOut, nullptr);
    EXPECT_EQ (item.closings, 1);
    OptionalUiHost::pump();
    // The panel survives its box and opens again.
    item.openEditMenuAsync();
    OptionalUiHost::pump();
    EXPECT_NE (item.callOut, nullptr);
}

TEST_F (FunItem, DefaultSizeFollowsThePictureAndTheCanvasScale)
{
    auto item = makeItem (100, 100, 10, 10, 0.0, "speech_bubble");    // 600 x 420
    const auto size = item->getDefaultSize();
    const float s = 800.0f / 1024.0f;                                  // the longer side / 1024
    EXPECT_FLOAT_EQ (size.y, 150.0f * s);
    EXPECT_FLOAT_EQ (size.x, 150.0f * s * 600.0f / 420.0f);
}

TEST_F (FunItem, PicturesAndTheirLookups)
{
    // Every name of the table, in order, with the size of its picture.
    struct Entry { const char* name; int w, h; };
    const Entry table[kFunStuffImageCount] = {
        { "align_center", 48, 42 }, { "align_left", 48, 42 }, { "align_right", 48, 42 }, { "butn-text-color", 46, 52 },
        { "butn-textured-down", 118, 60 }, { "butn-textured", 118, 60 }, { "butn-top-down", 118, 54 }, { "butn-top", 118, 54 },
        { "butn_calender", 58, 50 }, { "butn_clear-text", 70, 48 }, { "butn_keyboard", 66, 54 }, { "FunStuff-close-over", 69, 71 },
        { "FunStuff-close", 69, 71 }, { "funStuffrotate", 377, 430 }, { "text-bar", 640, 88 }, { "text-editor_bkgnd", 640, 960 },
        { "text-editor_panel", 640, 176 }, { "tool_text", 38, 34 }, { "tool_text_wrap", 38, 34 },
    };
    for (int i = 0; i < kFunStuffImageCount; ++i)
    {
        SCOPED_TRACE (table[i].name);
        EXPECT_STREQ (getFunStuffImageNames()[i], table[i].name);
        int size = 0;
        const void* data = findFunStuffImageData (table[i].name, size);
        ASSERT_NE (data, nullptr);
        EXPECT_EQ (juce::String (juce::CharPointer_ASCII ((const char*) data + 1), 3), "PNG");
        SxRef<SxImageRgbaBytes> colour = sxAdopt (loadFunStuffColourImage (table[i].name));
        SxRef<SxImageAlphaByte> grey = sxAdopt (loadFunStuffAlphaImage (table[i].name));
        ASSERT_NE (colour, nullptr);
        ASSERT_NE (grey, nullptr);
        EXPECT_EQ (colour->width, table[i].w);
        EXPECT_EQ (colour->height, table[i].h);
        EXPECT_EQ (grey->width, table[i].w);
        // Icons have a transparent surround and something drawn: alpha spans the range.
        int lowest = 255, highest = 0;
        for (int y = 0; y < colour->height; ++y)
            for (int x = 0; x < colour->width; ++x)
            {
                const int a = PackedArgb::getAlpha (colour->getPixel (x, y));
                lowest = std::min (lowest, a);
                highest = std::max (highest, a);
            }
        EXPECT_GT (highest, 240);
        if (! juce::StringArray { "text-editor_bkgnd", "text-bar" }.contains (table[i].name))   // full-width backgrounds
            EXPECT_EQ (lowest, 0);
    }

    // Exact names only; others find nothing and make nothing.
    for (const char* name : { "Align_Center", "align_center ", "speech_bubble", "" })
    {
        SCOPED_TRACE (name);
        int size = 99;
        EXPECT_EQ (findFunStuffImageData (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (loadFunStuffColourImage (name), nullptr);
        EXPECT_EQ (loadFunStuffAlphaImage (name), nullptr);
    }

    // Registration appends the table once per process (a repeated run of this case
    // finds it done), pointing at the table's own bytes.
    auto& index = sharedBinaryResourceIndex();
    int found = 0;
    const bool registeredBefore = index.find ("align_center", found, false) != nullptr;
    const int before = index.size();
    ASSERT_TRUE (registerFunStuffImages());
    EXPECT_EQ (index.size(), before + (registeredBefore ? 0 : kFunStuffImageCount));
    ASSERT_TRUE (registerFunStuffImages());
    EXPECT_EQ (index.size(), before + (registeredBefore ? 0 : kFunStuffImageCount));
    for (int i = 0; i < kFunStuffImageCount; ++i)
    {
        int size = 0, tableSize = 0;
        EXPECT_EQ (index.find (table[i].name, size, false), findFunStuffImageData (table[i].name, tableSize)) << table[i].name;
        EXPECT_EQ (size, tableSize);
    }

    // A sheet of every picture of the group, for a person to look at.
    const auto names = ContentBundle::listBundleImageNames (kFunStuffGroup, false);
    EXPECT_GE (names.size(), kFunStuffImageCount + 9);
    juce::Image sheet (juce::Image::ARGB, 1000, 760, true);
    {
        juce::Graphics g (sheet);
        g.fillCheckerBoard (sheet.getBounds().toFloat(), 16.0f, 16.0f, juce::Colour (120, 124, 130), juce::Colour (96, 100, 106));
        int x = 8, y = 8, rowHeight = 0;
        for (const auto& name : names)
        {
            auto p = getFunStuffPicture (name);
            ASSERT_TRUE (p.isValid()) << name;
            if (p.getHeight() > 180)
                p = p.rescaled (p.getWidth() * 180 / p.getHeight(), 180);
            else if (p.getWidth() > 320)
                p = p.rescaled (320, p.getHeight() * 320 / p.getWidth());
            if (x + p.getWidth() > 992)
            {
                x = 8;
                y += rowHeight + 22;
                rowHeight = 0;
            }
            g.drawImageAt (p, x, y);
            g.setColour (juce::Colours::white);
            g.setFont (11.0f);
            g.drawText (name, x, y + p.getHeight() + 2, std::max (p.getWidth(), 90), 14, juce::Justification::left);
            x += std::max (p.getWidth(), 90) + 12;
            rowHeight = std::max (rowHeight, p.getHeight());
        }
    }
    host.main.removeChildComponent (&view);
    juce::ImageComponent shown;
    shown.setImage (sheet);
    shown.setBounds (host.main.getLocalBounds());
    host.main.addAndMakeVisible (shown);
    host.screenshot ("fun_item_pictures");
    host.main.removeChildComponent (&shown);
    host.main.addAndMakeVisible (view);
}
