/*
 * Exercises colour palettes on disk and on screen: saving and reading the files, listing them with
 * previews, and moving them into and out of a colour history. Palettes are either saved through
 * ColorPaletteFiles or assembled by plist and pair and written raw, which lets a test plant files
 * that the saver would not produce. The tests create a TemporaryAppDataFolder before touching the
 * palette folder, and the widget tests build a ColumnHost before the widget. Button clicks go
 * straight to buttonClicked, so results can be checked at once without running a message loop.
 * Small callback structs collect what the widgets report.
 */
#include "WidgetTestSupport.h"

#include "core/store/ColorHistoryAddon.h"
#include "platform/AppEnvironment.h"
#include "tests/core/CoreTestHelpers.h"
#include "widgets/base/SxLabel.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/colour/ColorPaletteFiles.h"
#include "widgets/colour/SxColorPaletteList.h"
#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"

namespace
{
// Packs alpha into the lowest byte, then red, green and blue upwards: word (255, 10, 20, 30) is
// 0x1E140AFF. Channels are not masked, so a value above 255 would spill into the next channel;
// callers must pass 0 to 255.
constexpr uint32_t word (int a, int r, int g, int b)
{
    return (uint32_t) a | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
}

// Writes the text as it stands, bypassing savePalette, so no name check, format or preview comes
// into play. An existing file of the same name is overwritten.
juce::File writePaletteText (const juce::String& name, const juce::String& text)
{
    // The folder may not exist yet in a fresh data folder, since nothing need have been saved
    // before this call.
    ColorPaletteFiles::getPaletteFolder().createDirectory();
    auto file = ColorPaletteFiles::getPaletteFolder().getChildFile (name + ".qpl");
    file.replaceWithText (text);
    return file;
}

// Wraps ready-made key and value elements in the smallest document the reader accepts. The text
// goes in unescaped, so callers must pass well-formed XML.
juce::String plist (const juce::String& pairs)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><dict>" + pairs + "</dict></plist>";
}

// Numbers are written as string elements too, so the reader has to parse them; that is what lets
// the damage cases supply text such as "many".
juce::String pair (const juce::String& key, const juce::String& value)
{
    return "<key>" + key + "</key><string>" + value + "</string>";
}

/** Records the palettes a list reports. */
struct ChosenPalettes : SxColorPaletteListCallback
{
    void colorPaletteChosen (juce::String name, std::vector<uint32_t> colours) override
    {
        // Both lists grow together, so names[i] belongs to lists[i], and their size is the number
        // of times the callback ran.
        names.add (name);
        lists.push_back (colours);
    }
    juce::StringArray names;
    std::vector<std::vector<uint32_t>> lists;
};

/** A host whose control column the palette list slides over. */
struct ColumnHost : FakeWidgetHost
{
    ColumnHost()
    {
        // The column is 256 pixels wide, just enough for the 250-pixel scroller that the cell size
        // check below relies on.
        column.setBounds (540, 33, 256, 520);
        main.addAndMakeVisible (column);
    }
    juce::Component* getControlColumn() override { return &column; }
    juce::Component column;
};

struct Listener : SxControlChangedCallback
{
    // Stores the pointers without owning them; the tests compare them and never follow them.
    void controlChanged (juce::Component* c) override { reports.push_back (c); }
    std::vector<juce::Component*> reports;
};
} // namespace

TEST (ColourPalettes, SavedPalettesReadBackWithTheirPreview)
{
    coretest::TemporaryAppDataFolder appData ("palettes");
    // The mix covers an opaque colour, a half-transparent one and both extremes. The third word is
    // plain 0 and must come back as an entry of its own instead of being dropped as empty.
    const std::vector<uint32_t> colours { word (255, 200, 10, 30), word (128, 0, 255, 1), word (0, 0, 0, 0), word (255, 255, 255, 255) };

    juce::String error;
    ASSERT_TRUE (ColorPaletteFiles::savePalette ("Autumn Leaves_2", colours, &error)) << error;
    const auto file = ColorPaletteFiles::paletteFileFor ("Autumn Leaves_2");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory().getFileName(), "ColorPalettes");

    const auto read = ColorPaletteFiles::readPaletteFile (file);
    ASSERT_TRUE (read.ok) << read.error;
    EXPECT_EQ (read.colours, colours);
    // Keys count from 0, so ColorAlpha1 belongs to the second colour, the one with alpha 128.
    EXPECT_TRUE (file.loadFileAsString().contains ("<key>ColorAlpha1</key>"));

    const auto preview = juce::ImageFileFormat::loadFrom (ColorPaletteFiles::previewFileFor (file));
    ASSERT_TRUE (preview.isValid());
    EXPECT_EQ (preview.getWidth(), 200);

    // Saving again under the same name replaces both files.
    ASSERT_TRUE (ColorPaletteFiles::savePalette ("Autumn Leaves_2", { word (255, 1, 2, 3) }));
    EXPECT_EQ (ColorPaletteFiles::readPaletteFile (file).colours, std::vector<uint32_t> { word (255, 1, 2, 3) });
    // One file after two saves shows that the second replaced the first, and that the preview
    // image is not counted as a palette.
    EXPECT_EQ (ColorPaletteFiles::findPaletteFiles().size(), 1);

    // Files written by hand read as the format says: no count gives 27, missing keys 255.
    const auto sparse = writePaletteText ("Sparse", plist (pair ("ColorRed0", "10")));
    const auto sparseRead = ColorPaletteFiles::readPaletteFile (sparse);
    ASSERT_TRUE (sparseRead.ok);
    ASSERT_EQ (sparseRead.colours.size(), 27u);
    EXPECT_EQ (sparseRead.colours[0], word (255, 10, 255, 255));
    EXPECT_EQ (sparseRead.colours[26], word (255, 255, 255, 255));
    // Out-of-range channels keep their low byte and are not clamped: 300 becomes 300 - 256 = 44
    // and -1 becomes 255. Clamping would have given red 255 and alpha 0.
    const auto wide = writePaletteText ("Wide", plist (pair ("totalColors", "1") + pair ("ColorRed0", "300") + pair ("ColorAlpha0", "-1")));
    EXPECT_EQ (ColorPaletteFiles::readPaletteFile (wide).colours, std::vector<uint32_t> { word (255, 300 & 0xff, 255, 255) });
}

// A refused file must give all three signs together: ok is false, no colours are left over from a
// partial read, and the message names the file so the user can find it.
TEST (ColourPalettes, DamagedPaletteFilesAreRefusedWithAMessage)
{
    coretest::TemporaryAppDataFolder appData ("palettes");
    struct Damage { const char* what; juce::String text; };
    // The cases run from files that are not XML at all, through wrong structure, to well-formed
    // files with unusable numbers. The count of 257 sits close to the limit, while two thousand
    // million would ask for a huge allocation if it were believed. "0x7f" shows that hexadecimal
    // is not accepted as a number.
    const Damage damages[] = {
        { "empty file", "" },
        { "not XML", "this is not a palette" },
        { "truncated XML", "<?xml version=\"1.0\"?><plist><dict><key>totalCol" },
        { "other root element", "<palette><dict></dict></palette>" },
        { "plist without a dict", "<plist><array/></plist>" },
        { "negative count", plist (pair ("totalColors", "-4")) },
        { "huge count", plist (pair ("totalColors", "2000000000")) },
        { "count beyond the limit", plist (pair ("totalColors", "257")) },
        { "count not a number", plist (pair ("totalColors", "many")) },
        { "colour not a number", plist (pair ("totalColors", "2") + pair ("ColorGreen1", "0x7f")) },
    };
    for (const auto& d : damages)
    {
        // The same file is overwritten for each case, which is why the message check can look for
        // one fixed name.
        const auto file = writePaletteText ("Damaged", d.text);
        const auto read = ColorPaletteFiles::readPaletteFile (file);
        EXPECT_FALSE (read.ok) << d.what;
        EXPECT_TRUE (read.colours.empty()) << d.what;
        EXPECT_TRUE (read.error.contains ("Damaged")) << d.what << ": " << read.error;
    }

    // Too large: refused before it is parsed.
    const auto big = writePaletteText ("Big", plist (juce::String::repeatedString (pair ("x", "1"), 40000)));
    ASSERT_GT (big.getSize(), ColorPaletteFiles::kMaxFileBytes);
    EXPECT_FALSE (ColorPaletteFiles::readPaletteFile (big).ok);
    EXPECT_FALSE (ColorPaletteFiles::readPaletteFile (ColorPaletteFiles::getPaletteFolder().getChildFile ("Missing.qpl")).ok);

    // Names that would leave the folder are refused and write nothing.
    for (const char* name : { "", "..", "../Outside", "a/b", "a\\b", ".hidden", "x:y" })
    {
        juce::String error;
        EXPECT_FALSE (ColorPaletteFiles::savePalette (name, { word (255, 1, 1, 1) }, &error)) << name;
        EXPECT_TRUE (error.isNotEmpty()) << name;
    }
    EXPECT_FALSE (appData.root.getChildFile ("Outside.qpl").exists());
    // The opposite check: spaces, hyphens and digits must stay allowed, so the name rule can't
    // simply be tightened to letters.
    EXPECT_TRUE (ColorPaletteFiles::isValidPaletteName ("My Palette-3"));
}

// Three palettes are prepared, one of them damaged, and the list is then taken through a refused
// choice, a deletion and a successful choice. The order matters, because choosing dismisses the
// list.
TEST (ColourPalettes, ListShowsEveryPaletteAndNeverHandsOnADamagedOne)
{
    coretest::TemporaryAppDataFolder appData ("palettes");
    ColumnHost host;
    ASSERT_TRUE (ColorPaletteFiles::savePalette ("Sea", { word (255, 0, 80, 160), word (255, 0, 200, 220) }));
    ASSERT_TRUE (ColorPaletteFiles::savePalette ("Sand", { word (255, 230, 200, 150) }));
    ASSERT_TRUE (ColorPaletteFiles::savePalette ("Broken", { word (255, 1, 1, 1) }));
    // Damaged after a proper save, so the palette is found in the folder like the others and fails
    // when its contents are read.
    ColorPaletteFiles::paletteFileFor ("Broken").replaceWithText ("<plist><dict><key>totalColors");

    ChosenPalettes chosen;
    auto* list = new SxColorPaletteList();
    // With this off the test owns the list: it goes on reading it after the dismissal and deletes
    // it at the end.
    list->deletesItself = false;
    list->show (&chosen);
    ASSERT_EQ (list->paletteFiles.size(), 3);
    ASSERT_EQ (list->previewButtons.size(), 3);   // the damaged palette is listed too
    EXPECT_EQ (list->getParentComponent(), &host.column);
    EXPECT_EQ (list->cellSize, 105);              // a 250-pixel scroller: two previews to a row

    // Rows are found by name because the order in which the folder is listed is not fixed.
    auto indexOf = [list] (const juce::String& name) { return list->paletteNames.indexOf (name); };
    // A preview button carries its row index as its name, so the index is parsed back from the
    // text. The buttons need not be stored in row order.
    auto buttonFor = [list] (int index) -> juce::Button*
    {
        for (auto* b : list->previewButtons)
            if (b->getName().getIntValue() == index)
                return b;
        return nullptr;
    };

    // A damaged palette says why and can't be chosen; the panel stays.
    const int broken = indexOf ("Broken");
    EXPECT_TRUE (list->paletteErrors[broken].isNotEmpty());
    list->buttonClicked (buttonFor (broken));
    EXPECT_TRUE (chosen.names.isEmpty());
    EXPECT_FALSE (list->dismissed);

    // Deleting removes the row's own files, whatever order the folder lists.
    const int sand = indexOf ("Sand");
    list->deletePalette (sand);
    EXPECT_FALSE (ColorPaletteFiles::paletteFileFor ("Sand").exists());
    EXPECT_FALSE (ColorPaletteFiles::previewFileFor (ColorPaletteFiles::paletteFileFor ("Sand")).exists());
    EXPECT_TRUE (ColorPaletteFiles::paletteFileFor ("Sea").exists());
    // The timer callback is called by hand instead of waiting for it. Sea and Broken are the two
    // rows that remain.
    list->timerCallback (300);
    EXPECT_EQ (list->paletteFiles.size(), 2);

    // Choosing reports the name and colours once, then the list slides out.
    list->buttonClicked (buttonFor (indexOf ("Sea")));
    ASSERT_EQ (chosen.names, juce::StringArray ("Sea"));
    EXPECT_EQ (chosen.lists[0], (std::vector<uint32_t> { word (255, 0, 80, 160), word (255, 0, 200, 220) }));
    EXPECT_TRUE (list->dismissed);
    // A click that arrives while the list is already dismissed must not report the palette a
    // second time.
    list->buttonClicked (buttonFor (indexOf ("Sea")));
    EXPECT_EQ (chosen.names.size(), 1);
    delete list;
}

// Follows one history through adding, choosing, removing, saving and loading. Each stage builds on
// the entries left by the one before, so the red values double as labels that show which colour
// ended up where.
TEST (ColourPalettes, HistoryPanelKeepsOrderAndLengthAndTakesPalettes)
{
    coretest::TemporaryAppDataFolder appData ("palettes");
    ColumnHost host;
    ColorHistoryAddon history;
    history.name = "Panel Test History";
    history.reset();
    // The panel keeps the address of this variable: adding takes its colour from here, and a chip
    // click writes back to it.
    SxColourWord bound = word (255, 10, 20, 30);
    Listener listener;

    juce::Component parent;
    parent.setBounds (0, 0, 300, 220);
    auto panel = std::make_unique<SxLabelColorPickerWithColorHistory> ("stylizedPalette", "Palette Color", &history, &bound, false, false);
    panel->listener = &listener;
    parent.addAndMakeVisible (panel.get());
    ASSERT_EQ (panel->chips.size(), 27u);
    EXPECT_EQ (panel->getHeight(), 200);
    EXPECT_FALSE (panel->removeButton->isEnabled());
    EXPECT_FALSE (panel->paletteCaption->isVisible());

    // Finds a child button by name and returns after the first match, so FAIL is reached when
    // there is none. FAIL returns from the lambda alone, which must therefore return void, and the
    // test itself carries on.
    auto click = [&panel] (const juce::String& name)
    {
        for (auto* c : panel->getChildren())
            if (c->getName() == name)
                if (auto* b = dynamic_cast<juce::Button*> (c))
                    return panel->buttonClicked (b);
        FAIL() << name;
    };

    // Adding 28 colours keeps 27, newest first; the chips show them in that order.
    for (int i = 0; i < 28; ++i)
    {
        bound = word (255, i, 100, 200);
        click ("addColorButton");
    }
    ASSERT_EQ (history.getColours().size(), 27u);
    EXPECT_EQ (history.getColours().front(), word (255, 27, 100, 200));
    EXPECT_EQ (history.getColours().back(), word (255, 1, 100, 200));
    EXPECT_EQ (panel->chips[0]->chipColour, colourFromWord (word (255, 27, 100, 200)));
    EXPECT_EQ (panel->chips[26]->chipColour, colourFromWord (word (255, 1, 100, 200)));
    EXPECT_TRUE (panel->paletteCaption->isVisible());
    EXPECT_TRUE (panel->removeButton->isEnabled());

    // A chip click binds its colour and tells the listener.
    listener.reports.clear();
    panel->buttonClicked (panel->chips[5]);
    EXPECT_EQ (bound, word (255, 22, 100, 200));
    EXPECT_EQ (listener.reports, std::vector<juce::Component*> { panel.get() });

    // Removing keeps the length: the rest move up, an empty entry at the end.
    click ("removeColorButton");
    ASSERT_EQ (history.getColours().size(), 27u);
    // Chip 5 held red 22 and was the one removed, so red 21 moves up into its place.
    EXPECT_EQ (history.getColours()[5], word (255, 21, 100, 200));
    EXPECT_EQ (history.getColours().back(), 0u);
    EXPECT_FALSE (panel->removeButton->isEnabled());

    // Save, change, load the palette back through the list.
    ASSERT_TRUE (panel->savePalette ("Kept"));
    // The copy includes the empty last entry, so loading has to restore that 0 as well as the real
    // colours.
    const auto saved = history.getColours();
    EXPECT_FALSE (panel->savePalette ("../Escaped"));
    EXPECT_TRUE (panel->lastError.isNotEmpty());
    EXPECT_FALSE (appData.root.getChildFile ("Quor Velmoria Studio").getChildFile ("Escaped.qpl").exists());
    // The alert is looked for first and deleted after the loop, because deleting a child changes
    // the list being walked.
    juce::Component* alert = nullptr;
    for (auto* c : host.main.getChildren())
        if (c->getName() == "paletteSaveAlert")
            alert = c;
    ASSERT_NE (alert, nullptr);   // the user is told why nothing was saved
    delete alert;
    // Emptied first, so the equality below can come from nothing but the loaded palette.
    history.reset();
    panel->colorPaletteChosen ("Kept", ColorPaletteFiles::readPaletteFile (ColorPaletteFiles::paletteFileFor ("Kept")).colours);
    EXPECT_EQ (history.getColours(), saved);
    EXPECT_EQ (panel->paletteCaption->getText(), "Color Palette : Kept");
    // The panel holds pointers to the history, the bound word and the listener, so it goes before
    // them and before the settings file is removed.
    panel.reset();
    history.getSettingsFile().deleteFile();
}
