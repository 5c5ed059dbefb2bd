/*
 * Runs the image chooser from its sources to its owner: a list reads names and pictures from a
 * content bundle, an image store or memory, builds a grid of buttons, and reports a choice through
 * its callback. The first test covers what each source lists, the second the pop-up panel with
 * selection and auto-close, the third the in-place grid with hover previews. Timers are fired and
 * slides advanced by hand, and the message loop is pumped where a report is posted. The order of
 * those calls is itself under test, since it decides when the owner hears of a choice.
 */
#include "WidgetTestSupport.h"

#include "content/ContentBundleWriter.h"
#include "core/store/ImageStore.h"
#include "tests/core/BundleInMemory.h"
#include "tests/core/CoreTestHelpers.h"
#include "widgets/imagelist/GenericImageList.h"
#include "widgets/imagelist/ImageListContainers.h"
#include "widgets/imagelist/ImageListPictures.h"
#include "widgets/imagelist/SxLabelImageList.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
// PNG keeps colours exactly, so a decoded picture can be recognised by comparing its centre pixel
// with the colour given here.
juce::MemoryBlock solidPng (juce::Colour colour, int w = 24, int h = 16)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

const juce::Colour kColours[] = { juce::Colours::red, juce::Colours::green, juce::Colours::blue,
                                  juce::Colours::yellow, juce::Colours::cyan };

// Entry i gets colour i, which ties a listed picture to its position. Two entries, 1 and 4,
// shorten to the same name "Linen", and "Burlap.png" has no folder. The pictures are PNG data
// whatever the extension says.
juce::MemoryBlock fixtureBundle()
{
    ContentBundleWriter writer;
    const char* names[] = { "Overlays\\Canvas.png", "Overlays\\Linen.jpg", "Burlap.png", "Overlays\\Gesso.png", "Linen.png" };
    for (int i = 0; i < 5; ++i)
        writer.addEntry ("Thumbnail_ChooserTest", names[i], solidPng (kColours[i]));
    juce::MemoryOutputStream out;
    writer.writeTo (out, false);
    return out.getMemoryBlock();
}

/** The chooser's owner: records every choice it hears of. */
struct Owner : GenericImageListCallback
{
    void imageListItemSelected (GenericImageList* list, int index) override { choices.push_back ({ list, index }); }
    std::vector<std::pair<GenericImageList*, int>> choices;
};

/** A host with a control column the panel slides over and user settings. */
struct ChooserHost : FakeWidgetHost
{
    explicit ChooserHost (const juce::File& folder)
    {
        // The column's right edge is at 544 + 256 = 800, where the panel is later expected to end.
        column.setBounds (544, 33, 256, 500);
        main.addAndMakeVisible (column);
        juce::PropertiesFile::Options options;
        options.applicationName = "ChooserTestSettings";
        options.filenameSuffix = "plist";
        options.folderName = folder.getFullPathName();
        settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("settings.plist"), options);
    }
    juce::Component* getControlColumn() override           { return &column; }
    juce::PropertiesFile* getUserSettings() override      { return settings.get(); }
    juce::Component column;
    std::unique_ptr<juce::PropertiesFile> settings;
};

// An invalid image gives a fully transparent colour, so a missing picture shows up as a failed
// comparison and not as a read of pixels that do not exist.
juce::Colour centreColour (const juce::Image& image)
{
    return image.isValid() ? image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2) : juce::Colour();
}

// Sets the source and the options before rebuild(), which turns them into entries and buttons. The
// list keeps a plain pointer to the owner, so the owner has to be declared first and outlive it.
std::unique_ptr<GenericImageList> makePopUpList (Owner& owner, const juce::String& source, const juce::String& store)
{
    auto list = std::make_unique<GenericImageList> (false, false, juce::String(), false);
    list->callback = &owner;
    list->setImageSource (source, store);
    list->columns = 3;
    list->popUp = true;
    list->title = "Artistic Finish";
    list->setSize (50, 50);
    list->rebuild();
    return list;
}
} // namespace

TEST (ImageChooser, ListsTheEntriesOfEachSource)
{
    // Declared first and so destroyed last: the host's settings file lies inside this folder.
    coretest::TemporaryAppDataFolder appData ("chooser");
    const coretest::BundleInMemory bundle (fixtureBundle());
    ChooserHost host (appData.root);
    Owner owner;

    // Content bundle: names without folder and extension, in the bundle's order.
    auto fromBundle = makePopUpList (owner, "Thumbnail_ChooserTest", {});
    EXPECT_EQ (fromBundle->entryNames, juce::StringArray ({ "Canvas", "Linen", "Burlap", "Gesso", "Linen" }));
    EXPECT_EQ (fromBundle->entryCount, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (centreColour (fromBundle->getEntryImage (i)), kColours[i]) << i;

    // Image store: the table's keys in the store's order; a damaged value is a null
    // picture that stays selectable.
    const juce::String store ("ChooserImages.db");
    for (int i = 0; i < 3; ++i)
    {
        const auto png = solidPng (kColours[i]);
        ASSERT_TRUE (ImageStore::writeImageStoreBlob (png.getData(), png.getSize(), "stamp" + juce::String (i), "Stamps", store));
    }
    // The quote and the SQL in this key must be kept as plain text. The key coming back unchanged,
    // and the count of 4 further down, show that the table survived.
    ASSERT_TRUE (ImageStore::writeImageStoreBlob ("not a picture", 13, "stamp'; DROP TABLE Stamps; --", "Stamps", store));
    auto fromStore = makePopUpList (owner, "Stamps", store);
    ASSERT_EQ (fromStore->entryCount, 4);
    EXPECT_EQ (fromStore->entryNames[3], "stamp'; DROP TABLE Stamps; --");
    EXPECT_EQ (centreColour (fromStore->getEntryImage (2)), kColours[2]);
    EXPECT_FALSE (fromStore->getEntryImage (3).isValid());
    fromStore->selectIndex (3);
    EXPECT_EQ (fromStore->selectedIndex, 3);
    // A name that is not found clears the selection here, whereas the bundle list in the next test
    // falls back to its first entry.
    fromStore->selectByName ("Canvas");
    EXPECT_EQ (fromStore->selectedIndex, -1);
    fromStore->selectByName ("stamp1");
    EXPECT_EQ (fromStore->selectedIndex, 1);
    EXPECT_EQ (ImageStore::countImageStoreKeys ("Stamps", store), 4);

    // Table and store names that are not plain identifiers list nothing.
    for (const auto& [table, db] : { std::pair<juce::String, juce::String> { "Stamps; DROP TABLE Stamps", store },
                                     { "Stamps", "../outside.db" }, { "sqlite_master", store } })
        EXPECT_EQ (makePopUpList (owner, table, db)->entryCount, 0) << table << " " << db;
    EXPECT_FALSE (appData.root.getChildFile ("outside.db").exists());

    // Encoded pictures of the owner; 4 bytes or fewer are no picture.
    juce::MemoryBlock blocks[] = { solidPng (kColours[3]), solidPng (kColours[4]), juce::MemoryBlock ("abcd", 4) };
    // The pointers lead into the blocks above, which are declared before the row and so stay valid
    // for its whole life.
    const void* data[] = { blocks[0].getData(), blocks[1].getData(), blocks[2].getData() };
    const int sizes[] = { (int) blocks[0].getSize(), (int) blocks[1].getSize(), (int) blocks[2].getSize() };
    // Pictures, names and sizes are parallel arrays, and the count of 3 applies to them alike. The
    // last picture is 4 bytes long, so it keeps its place in the list without an image.
    SxLabelImageList row ("brushStyleImageList", "Brush Style", 3, data, { "One", "Two", "Three" }, sizes,
                          "Brush Style", false, false, "0, 0, left + parent.width, top + parent.height", true, true);
    EXPECT_EQ (row.imageList->entryCount, 3);
    EXPECT_EQ (centreColour (row.imageList->getEntryImage (1)), kColours[4]);
    EXPECT_FALSE (row.imageList->getEntryImage (2).isValid());
    row.selectItemByName ("Two");
    EXPECT_EQ (row.imageList->selectedIndex, 1);

    // A missing group gives no entries and keeps the placeholder.
    EXPECT_EQ (makePopUpList (owner, "NoSuchGroup", {})->entryCount, 0);
}

TEST (ImageChooser, GridSelectionAndPanelFollowTheOwnersSettings)
{
    coretest::TemporaryAppDataFolder appData ("chooser");
    const coretest::BundleInMemory bundle (fixtureBundle());
    ChooserHost host (appData.root);
    Owner owner;
    auto list = makePopUpList (owner, "Thumbnail_ChooserTest", {});
    host.column.addAndMakeVisible (list.get());

    // A 256-wide column gives a 254-pixel grid: 67-pixel items, 13-pixel gaps.
    ASSERT_NE (list->scroller, nullptr);
    EXPECT_EQ (list->scroller->getWidth(), 254);
    // Three items and four gaps take 3 x 67 + 4 x 13 = 253 of the 254 pixels. A column starts 67 +
    // 13 = 80 after the one before it, at 13, 93 and 173, and the fourth item wraps to a new row.
    EXPECT_EQ (list->itemSize, 67);
    ASSERT_EQ (list->itemButtons.size(), 5u);
    EXPECT_EQ (list->itemButtons[0]->getX(), 13);
    EXPECT_EQ (list->itemButtons[1]->getX(), 93);
    EXPECT_EQ (list->itemButtons[2]->getX(), 173);
    EXPECT_EQ (list->itemButtons[3]->getX(), 13);
    EXPECT_GT (list->itemButtons[3]->getY(), list->itemButtons[0]->getY());
    for (size_t i = 0; i < list->itemButtons.size(); ++i)
    {
        // A button's name is its index from 0, while the label shown to the user counts from 1.
        EXPECT_EQ (list->itemButtons[i]->getName(), juce::String ((int) i));
        auto* number = dynamic_cast<juce::Label*> (list->itemButtons[i]->getChildComponent (1));
        ASSERT_NE (number, nullptr);
        EXPECT_EQ (number->getText(), juce::String ((int) i + 1));
    }

    // Selecting by a path finds the bundle entry of the same base name; the last match wins.
    list->selectByName ("Textures\\Overlays\\Linen.png");
    EXPECT_EQ (list->selectedIndex, 4);
    // The border frames the item from 3 pixels outside it.
    EXPECT_EQ (list->selectionBorder->getX(), list->itemButtons[4]->getX() - 3);
    EXPECT_EQ (centreColour (list->thumbnailButton->getNormalImage()), kColours[4]);
    // No match: this list selects its first entry and moves the border there.
    list->selectByName ("Nothing");
    EXPECT_EQ (list->selectedIndex, 0);
    EXPECT_EQ (list->selectionBorder->getX(), list->itemButtons[0]->getX() - 3);

    // Opening slides the panel over the column's right part, modal.
    list->clickThumbnail();
    EXPECT_TRUE (list->isOpen());
    EXPECT_EQ (list->thumbnailButton->getName(), "ImageButtonOpened");
    ASSERT_NE (list->slidePanel, nullptr);
    EXPECT_EQ (list->slidePanel->getParentComponent(), &host.main);
    list->clickThumbnail();   // ignored while the panel moves
    EXPECT_TRUE (list->isOpen());
    // Carries the slide past its end, after which the panel rests against the host's right edge.
    list->animator.processTickAfter (400);
    EXPECT_EQ (list->slidePanel->getX(), host.main.getWidth() - 256);
    ASSERT_NE (list->autoCloseCheckbox, nullptr);
    EXPECT_TRUE (list->autoCloseCheckbox->isChecked());

    // With auto-close on, a choice closes the panel and the owner hears of it later.
    list->buttonClicked (list->itemButtons[2]);
    // The selection, the closing and the new thumbnail take effect within the click itself; just
    // the report to the owner is held back.
    EXPECT_EQ (list->selectedIndex, 2);
    EXPECT_FALSE (list->isOpen());
    EXPECT_EQ (centreColour (list->thumbnailButton->getNormalImage()), kColours[2]);
    // Pumping alone must not deliver the choice: it waits for timer 102, which is fired by hand
    // below.
    pumpMessages (30);
    EXPECT_TRUE (owner.choices.empty());
    list->timerCallback (102);
    pumpMessages (30);
    ASSERT_EQ (owner.choices.size(), 1u);
    EXPECT_EQ (owner.choices[0], std::make_pair (list.get(), 2));
    // The slide out has to finish before timers 101 and 103 are fired. After them the panel no
    // longer has a parent.
    list->animator.processTickAfter (400);
    list->timerCallback (101);
    list->timerCallback (103);
    EXPECT_EQ (list->slidePanel->getParentComponent(), nullptr);

    // Auto-close off (the check box writes the setting): the owner hears at once
    // and the panel stays; Escape then closes it like "Close".
    list->clickThumbnail();
    list->animator.processTickAfter (400);
    list->autoCloseCheckbox->buttonClicked (nullptr);
    // The default passed is true, so a false result can come from nothing but a stored value.
    EXPECT_FALSE (host.settings->getBoolValue (GenericImageList::kShouldCloseSetting, true));
    list->buttonClicked (list->itemButtons[3]);
    // With auto-close off, one turn of the message loop is enough and no timer is involved.
    pumpMessages (30);
    ASSERT_EQ (owner.choices.size(), 2u);
    EXPECT_EQ (owner.choices[1].second, 3);
    EXPECT_TRUE (list->isOpen());
    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
    EXPECT_FALSE (list->isOpen());
    EXPECT_EQ (list->thumbnailButton->getName(), "ImageButtonClosed");
}

TEST (ImageChooser, HoverPreviewsShowOneBubbleAtATime)
{
    coretest::TemporaryAppDataFolder appData ("chooser");
    const coretest::BundleInMemory bundle (fixtureBundle());
    ChooserHost host (appData.root);
    Owner owner;

    // In place with hover previews: the grid fills the list.
    GenericImageList list (false, false, {}, false);
    list.callback = &owner;
    list.hoverPreviews = true;
    list.columns = 2;
    list.setImageSource ("Thumbnail_ChooserTest", {});
    list.setBounds (10, 10, 220, 300);
    host.main.addAndMakeVisible (list);
    list.rebuild();
    ASSERT_EQ (list.itemButtons.size(), 5u);

    auto* first = dynamic_cast<ImageListButton*> (list.itemButtons[0]);
    auto* second = dynamic_cast<ImageListButton*> (list.itemButtons[1]);
    ASSERT_NE (first, nullptr);
    // One made-up event serves both buttons. Its position is zero throughout, so the previews can
    // depend on nothing but the enter and exit calls.
    const juce::MouseEvent dummy (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  first, first, juce::Time(), {}, juce::Time(), 1, false);
    first->mouseEnter (dummy);
    ASSERT_TRUE (first->isShowingPreview());
    ASSERT_NE (first->hoverComponent, nullptr);
    EXPECT_EQ (first->hoverComponent->getWidth(), 300);
    // The first button gets no mouseExit, so its bubble has to be closed by the second one
    // opening. The bubble on show is tracked for the class as a whole, not per button.
    second->mouseEnter (dummy);
    EXPECT_FALSE (first->isShowingPreview());
    EXPECT_EQ (first->hoverComponent, nullptr);
    EXPECT_TRUE (second->isShowingPreview());
    second->mouseExit (dummy);
    EXPECT_EQ (ImageListButton::getCurrentHoverBox(), nullptr);

    // In place, a click tells the owner on the next turn of the loop.
    list.buttonClicked (list.itemButtons[4]);
    // Checked before pumping: the report is posted, not made from inside the click.
    EXPECT_TRUE (owner.choices.empty());
    pumpMessages (30);
    ASSERT_EQ (owner.choices.size(), 1u);
    EXPECT_EQ (owner.choices[0].second, 4);

    // Reloading reads the source again and rebuilds the grid.
    list.reloadImages();
    // Five again, not ten: the old buttons are replaced and not added to.
    EXPECT_EQ (list.itemButtons.size(), 5u);
}
