/*
 * Builds a demo of the picture and colour choosers from live widgets and sample data.
 * installChooserDemoPictures comes first: it fills a content bundle in memory, the image store and
 * the palette folder, and the pointer it returns has to be kept as long as the widgets read the
 * bundle. buildChooserStages then lays out six captioned stages and brings widgets into a chosen
 * state by calling their handlers and timers by hand, without user input. Widgets are given
 * pointers to values and encoded pictures held in function statics, so these outlive the call that
 * builds the stages.
 */
#include "ChooserDemoStages.h"

#include "content/ContentBundleWriter.h"
#include "core/formats/ContentBundle.h"
#include "core/store/ColorHistoryAddon.h"
#include "core/store/ImageStore.h"
#include "platform/AppEnvironment.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/colour/ColorPaletteFiles.h"
#include "widgets/colour/SxColorPaletteList.h"
#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"
#include "widgets/imagelist/EditableNumber.h"
#include "widgets/imagelist/GenericImageList.h"
#include "widgets/imagelist/ImageListContainers.h"
#include "widgets/imagelist/SxCustomImageComponent.h"
#include "widgets/imagelist/SxLabelImageList.h"
#include "widgets/sliders/SxBrushPreviewBox.h"
#include "widgets/sliders/SxBrushSizeSlider.h"
#include "widgets/sliders/SxImageListSliders.h"
#include "widgets/sliders/SxSliderBase.h"

#include "core/raster/SxImageRgbaBytes.h"

namespace
{
/** A small painted texture: a tinted ground with strokes in one direction. */
juce::Image texture (int index, int size = 120)
{
    // index drives the hue, the stroke direction and the random seed, so a picture repeats from
    // run to run. Index 7 gives hue 0.99; index 8 reaches 1.12 and fmod wraps it to 0.12.
    juce::Image image (juce::Image::RGB, size, size, true);
    juce::Graphics g (image);
    const float hue = std::fmod (0.08f + 0.13f * (float) index, 1.0f);
    const auto ground = juce::Colour::fromHSV (hue, 0.45f, 0.75f, 1.0f);
    g.setGradientFill (juce::ColourGradient (ground.brighter (0.3f), 0, 0, ground.darker (0.5f), (float) size, (float) size, false));
    g.fillAll();
    juce::Random random (100 + index);
    const float angle = 0.4f * (float) index;
    for (int i = 0; i < 60; ++i)
    {
        const float x = random.nextFloat() * size, y = random.nextFloat() * size, len = size * (0.1f + 0.2f * random.nextFloat());
        g.setColour (juce::Colour::fromHSV (std::fmod (hue + 0.1f * random.nextFloat(), 1.0f), 0.5f, 0.4f + 0.6f * random.nextFloat(), 0.7f));
        g.drawLine (x, y, x + std::cos (angle) * len, y + std::sin (angle) * len, 1.5f + 3.0f * random.nextFloat());
    }
    return image;
}

juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** The bundle of the demo, held in memory and handed out as the program's bundle. */
struct DemoBundle : AppEnvironmentDelegate
{
    explicit DemoBundle (juce::MemoryBlock b) : bytes (std::move (b))
    {
        // The order counts: bytes is already filled, then the delegate is set, then the index is
        // read, which needs the delegate to reach the bytes.
        AppEnvironment::setDelegate (this);
        ContentBundle::loadBundleIndex();
    }
    ~DemoBundle() override
    {
        // Taking the delegate away before reloading drops the demo's entries from the index while
        // bytes still exists.
        AppEnvironment::setDelegate (nullptr);
        ContentBundle::loadBundleIndex();
    }
    std::unique_ptr<juce::InputStream> openContentBundleStream() const override
    {
        // false leaves the data uncopied: the stream reads bytes in place and must not outlive
        // this object.
        return std::make_unique<juce::MemoryInputStream> (bytes, false);
    }
    juce::MemoryBlock bytes;
};

/** Encoded pictures compiled into a row (the embedded source). */
struct EmbeddedSet
{
    EmbeddedSet()
    {
        for (int i = 0; i < 4; ++i)
        {
            blocks.add (pngOf (texture (20 + i, 80)));
            names.add ("Embedded" + juce::String (i + 1));
        }
        // A second pass, because data points into blocks: the addresses are taken once nothing
        // more is added to the array. Copying the set would leave the copy's data pointing at the
        // original.
        for (auto& b : blocks)
        {
            data.push_back (b.getData());
            sizes.push_back ((int) b.getSize());
        }
    }
    juce::Array<juce::MemoryBlock> blocks;
    juce::StringArray names;
    std::vector<const void*> data;
    std::vector<int> sizes;
};

// Built on first use and kept to the end of the program, since the rows are handed raw pointers
// into it.
EmbeddedSet& embedded()
{
    static EmbeddedSet set;
    return set;
}

juce::MouseEvent dummyEvent (juce::Component* c)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 0, 0, 0, 0, 0, c, c,
                             juce::Time(), {}, juce::Time(), 1, false);
}

/** The owners' variables the demo's widgets are bound to. */
struct DemoValues
{
    // Some values serve two widgets: strength the overlay and tint sliders, amount the dual and
    // pair sliders, so these pairs work on one number.
    float strength = 0.7f, amount = 0.3f, second = 0.55f, brush = 60.0f, strokes = 4.0f;
    SxColourWord chip = makeColourWord (255, 214, 120, 58);
    SxColourWord paletteColour = makeColourWord (255, 60, 130, 200);
    juce::String chosenOverlay { "Overlay3" };
    ColorHistoryAddon history;
};

// One set for the whole run: widgets are given addresses of its members, and a second build of the
// stages binds to the same values.
DemoValues& values()
{
    static DemoValues v;
    return v;
}

struct NoNumberCallback : EditableNumberCallback {};
NoNumberCallback numberCallback;
} // namespace

// The caption takes the strip from 18 to 2 pixels above area, so a caller leaves at least 18 free
// there; with area at y = 480 it spans 462 to 478. Children placed in the returned stage count
// from the stage's own corner.
juce::Component* makeStage (SxComponent& content, juce::Rectangle<int> area, const juce::String& caption)
{
    auto* note = new SxLabel ("stageCaption", caption);
    note->setColour (juce::Label::textColourId, juce::Colour (160, 160, 160));
    note->setBounds (area.getX(), area.getY() - 18, area.getWidth(), 16);
    content.sxAddAndMakeVisible (note);
    auto* s = new SxColorComponent();
    s->setColour (makeColourWord (255, 42, 42, 42));
    s->setBounds (area);
    content.sxAddAndMakeVisible (s);
    return s;
}

juce::Component* makeColumn (juce::Component* parent, juce::Rectangle<int> area)
{
    auto* c = new SxComponent ("column");
    c->setBounds (area);
    parent->addAndMakeVisible (c);
    return c;
}

// The shared_ptr<void> hides DemoBundle from the caller but still runs its destructor, which takes
// the bundle out of service. The palettes are files and stay after that.
std::shared_ptr<void> installChooserDemoPictures()
{
    ContentBundleWriter writer;
    // The texture indices 0 to 8, 20 to 23, 40 to 48 and 70 to 76 do not overlap, so brushes,
    // embedded pictures, overlays and stamps do not repeat one another.
    for (int i = 0; i < 9; ++i)
    {
        writer.addEntry ("Thumbnail_BrushStrokes", "Strokes\\Brush" + juce::String (i + 1) + ".png", pngOf (texture (i)));
        writer.addEntry ("Thumbnail_Artistic_Overlay", "Overlay" + juce::String (i + 1) + ".png", pngOf (texture (40 + i)));
    }
    juce::MemoryOutputStream out;
    writer.writeTo (out, false);
    auto bundle = std::make_shared<DemoBundle> (out.getMemoryBlock());

    AppEnvironment::ensureApplicationDataFolder();
    for (int i = 0; i < 7; ++i)
    {
        const auto png = pngOf (texture (70 + i));
        ImageStore::writeImageStoreBlob (png.getData(), png.getSize(), "Stamp " + juce::String (i + 1), "DemoStamps", "DemoImages.db");
    }
    // The palettes have four, six and three colours. Stage 5 chooses Meadow and presses its third
    // chip, so that one needs at least three.
    ColorPaletteFiles::savePalette ("Harbour", { makeColourWord (255, 20, 60, 110), makeColourWord (255, 70, 140, 190),
                                                 makeColourWord (255, 230, 220, 200), makeColourWord (255, 200, 90, 50) });
    ColorPaletteFiles::savePalette ("Meadow", { makeColourWord (255, 90, 150, 60), makeColourWord (255, 200, 210, 90),
                                                makeColourWord (255, 40, 80, 30), makeColourWord (255, 250, 240, 170),
                                                makeColourWord (255, 160, 100, 150), makeColourWord (255, 230, 120, 160) });
    ColorPaletteFiles::savePalette ("Dusk", { makeColourWord (255, 40, 20, 60), makeColourWord (255, 150, 60, 90),
                                              makeColourWord (255, 240, 150, 80) });
    // A damaged palette file beside them: listed with its reason, never chosen.
    ColorPaletteFiles::getPaletteFolder().getChildFile ("Broken.qpl").replaceWithText ("<plist><dict><key>totalColors");
    // Dusk's preview image is borrowed, which works because Dusk was saved above. The damaged
    // entry thus has a picture beside it, and just its palette file is broken.
    ColorPaletteFiles::previewFileFor (ColorPaletteFiles::paletteFileFor ("Dusk"))
        .copyFileTo (ColorPaletteFiles::getPaletteFolder().getChildFile ("Broken.jpg"));
    return bundle;
}

int buildChooserStages (ChooserDemoTarget t)
{
    // Stages 3 to 6 put their own components here so that popups open inside the stage; the
    // caller's pair goes back before the return.
    juce::Component* const savedMain = t.hostMain;
    juce::Component* const savedColumn = t.hostColumn;
    auto& v = values();
    int y = t.top;

    // 1. Picture rows, number boxes and the custom picture row.
    {
        auto* stage = makeStage (t.content, { 10, y, 330, 420 }, "Picture rows (bundle, embedded), number boxes, custom picture row");
        auto* col = makeColumn (stage, { 10, 8, 310, 404 });
        // Six rows of 60, 60, 60, 30, 60 and 60 with gaps of 6 end at 360, inside the 404 high
        // column.
        int rowY = 0;
        // Each row lies in a holder of its own: rows size themselves to their parent.
        auto add = [&] (juce::Component* c, int h) { makeColumn (col, { 0, rowY, 310, h })->addAndMakeVisible (c); rowY += h + 6; };

        auto* brushes = new SxLabelImageList ("brushStyleImageList", "Brush Style", "Thumbnail_BrushStrokes", "Brush Style",
                                              false, false, "0, 0, left + parent.width, top + parent.height", true, true);
        add (brushes, 60);
        brushes->selectItemByName ("Brush4");
        auto& e = embedded();
        auto* fromCode = new SxLabelImageList ("embeddedImageList", "Embedded", e.names.size(), e.data.data(), e.names, e.sizes.data(),
                                               "Embedded", false, false, "0, 0, left + parent.width, top + parent.height", true, true);
        add (fromCode, 60);
        fromCode->selectItemByIndex (2);
        add (new SxLabelDualImageList ("firstList", "Strokes", "Thumbnail_BrushStrokes", "Strokes", "Overlay",
                                       "Thumbnail_Artistic_Overlay", "Overlays", false, false, "0, 0, left + parent.width, top + parent.height"), 60);

        auto* numbers = new SxComponent ("numbers");
        setRelativeBounds (*numbers, "0, 0, left + parent.width, top + 30");
        add (numbers, 30);
        auto* caption = new SxLabel ("numCaption", "Number boxes (shown, editing, read-only)");
        caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        caption->setFont (juce::Font (12.0f));
        caption->setBounds (0, 4, 200, 20);
        numbers->addAndMakeVisible (caption);
        auto* shown = new EditableNumber ("42", &numberCallback);
        shown->setBounds (200, 6, 30, 18);
        numbers->addAndMakeVisible (shown);
        auto* editing = new EditableNumber ("-17", &numberCallback);
        editing->setBounds (236, 6, 30, 18);
        numbers->addAndMakeVisible (editing);
        editing->textEditor->removeListener (editing);   // stays in its editing look for the picture
        editing->mouseUp (dummyEvent (editing));
        auto* fixed = new NonEditableNumber ("100", &numberCallback);
        fixed->setBounds (272, 6, 34, 18);
        numbers->addAndMakeVisible (fixed);

        add (new SxCustomImageComponent ("sourceImageEmpty", "Source Image"), 60);
        auto* photo = new SxCustomImageComponent ("sourceImage", "Custom Photo");
        add (photo, 60);
        // static because callbacks holds a bare pointer that must stay valid after this block.
        struct Keep : SxCustomImageComponentCallback {};
        static Keep keep;
        photo->callbacks.push_back (&keep);
        const juce::File dune ("/usr/share/backgrounds/mate/nature/Dune.jpg");
        if (dune.existsAsFile())
            photo->loadImageFile (dune.getFullPathName(), false);
        else
        {
            auto image = texture (5, 300);
            auto* rgba = SxImageRgbaBytes::createFromJuceImage (image);
            photo->setCustomImage (rgba);
            rgba->release();
        }
    }

    // 2. Image-list sliders.
    {
        auto* stage = makeStage (t.content, { 350, y, 400, 300 }, "Image-list sliders (one list, two lists, chip + list, two sliders)");
        auto* col = makeColumn (stage, { 10, 8, 380, 290 });
        int rowY = 0;
        // update() comes after the slider has a parent and, as the value pointers are set before
        // add, it can show the bound value at once. Four rows of 60 with gaps of 8 end at 264 of
        // 290.
        auto add = [&] (SxSlider* c, int h) { makeColumn (col, { 0, rowY, 380, h })->addAndMakeVisible (c); c->update(); rowY += h + 8; };

        auto* one = new SxLabelImageListSlider ("overlaySlider", t.hostMain, "Overlay Strength",
                                                ImageListSource::fromFolder ("Thumbnail_Artistic_Overlay"), "Artistic Finish",
                                                false, false, "0, 0, left + parent.width, top + parent.height", true, true);
        one->setValuePointer (&v.strength);
        // The picture choice is bound to a string of the demo, "Overlay3" at the start. The dual
        // and chip sliders below are told their picture by name after add instead.
        one->boundImageName = &v.chosenOverlay;
        add (one, 60);
        auto* two = new SxLabelDualImageListSlider ("dualSlider", t.hostMain, "Texture Mix",
                                                    ImageListSource::fromFolder ("Thumbnail_BrushStrokes"), "Strokes",
                                                    ImageListSource::fromFolder ("Thumbnail_Artistic_Overlay"), "Overlays", false);
        two->setValuePointer (&v.amount);
        add (two, 60);
        two->selectSecondImage ("Overlay7");
        auto& e = embedded();
        auto* chip = new SxColorChipImageListSlider ("tintSlider", t.hostMain, "Tint",
                                                     &v.chip, ImageListSource::fromEmbedded (e.names.size(), e.data.data(), e.names, e.sizes.data()),
                                                     "Tints", false);
        chip->setValuePointer (&v.strength);
        add (chip, 60);
        chip->selectImage ("Embedded2");
        auto* pair = new SxLabelImageListTwoSliders ("pairSlider", t.hostMain, "Amount", "Spread",
                                                     ImageListSource::fromFolder ("Thumbnail_BrushStrokes"), "Strokes", false);
        pair->setValuePointer (&v.amount);
        pair->setSecondValuePointer (&v.second);
        add (pair, 60);
    }

    // 3. The chooser's slide-in panel over a control column, with a hover preview,
    //    showing the image store's pictures.
    {
        auto* stage = makeStage (t.content, { 760, y, 410, 460 }, "Picture chooser open over the control column (image store)");
        auto* column = new SxColorComponent();
        column->setColour (makeColourWord (255, 52, 52, 52));
        column->setBounds (410 - 256, 33, 256, 420);
        stage->addAndMakeVisible (column);
        t.hostMain = stage;
        t.hostColumn = column;

        auto* list = new GenericImageList (false, false, {}, false);
        column->addAndMakeVisible (list);
        list->setImageSource ("DemoStamps", "DemoImages.db");
        list->columns = 3;
        list->popUp = true;
        list->title = "Stamps";
        list->setBounds (256 - 56, 2, 50, 50);
        list->rebuild();
        list->selectByName ("Stamp 5");
        list->clickThumbnail();
        // Nothing waits for real time: the animator is moved on by 400 ms, timer 100 is fired once
        // by hand and then stopped, so that it cannot fire again and change the picture.
        list->animator.processTickAfter (400);
        list->timerCallback (100);
        list->stopTimer (100);

        auto* under = new SxLabel ("under", "Effect controls under the panel");
        under->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        under->setBounds (10, 40, 240, 20);
        column->addAndMakeVisible (under);
    }
    // The tallest stage of this row is 460; 20 more leaves the 18 pixels the next captions need.
    y += 480;

    // 4. Brush-size sliders with their previews open.
    {
        auto* stage = makeStage (t.content, { 10, y, 560, 420 }, "Brush-size sliders: circle preview; strokes preview at zoom 1 (slider) and 1.6 (box)");
        t.hostMain = stage;
        auto* col = makeColumn (stage, { 10, 10, 190, 400 });
        auto* plain = new SxBrushSizeLabelSlider ("brushSizeSlider", "Brush Size", false);
        col->addAndMakeVisible (plain);
        plain->setBounds (0, 0, 190, 44);
        // The range is set first: a juce::Slider starts with 0 to 10, which would clip the bound
        // 60.
        plain->slider->setRange (10.0, 200.0, 1.0);
        plain->setValuePointer (&v.brush);
        plain->update();
        // Sent synchronously, so the listeners have run and the closing timer can be stopped on
        // the next line, which keeps the preview open. 90 differs from the bound 60; an unchanged
        // value would notify nobody.
        plain->slider->setValue (90.0, juce::sendNotificationSync);
        plain->stopTimer (SxBrushSizeSlider::kCloseTimer);

        auto* strokes = new SxBrushImageSizeSlider ("multiBrushSizeSlider");
        col->addAndMakeVisible (strokes);
        strokes->setBounds (0, 260, 190, 20);
        strokes->slider->setRange (0.0, 10.0, 1.0);
        strokes->setPreviewBrushSize (110);
        // Brush size and zoom are given before setValue, whose notification opens the preview that
        // uses them.
        strokes->canvasZoom = [] { return 1.0f; };
        strokes->slider->setValue (2.0, juce::sendNotificationSync);
        strokes->stopTimer (SxBrushSizeSlider::kCloseTimer);

        // A preview without a slider. It takes the same 110 and 2 as the slider above, so the two
        // pictures differ in zoom: 1 against 1.6.
        auto* zoomed = new SxBrushStrokesPreviewBox (110, 2);
        zoomed->canvasZoom = [] { return 1.6f; };
        zoomed->setBounds (400, 230, 150, 150);
        stage->addAndMakeVisible (zoomed);
        auto* note = new SxLabel ("zoomNote", "zoom 1.6");
        note->setColour (juce::Label::textColourId, juce::Colour (160, 160, 160));
        note->setBounds (400, 384, 150, 16);
        stage->addAndMakeVisible (note);
    }

    // 5. The colour picker with history and palettes, and the palette list open.
    {
        auto* stage = makeStage (t.content, { 580, y, 590, 420 }, "Colour picker with history and palettes; palette list open (one file damaged)");
        auto* column = new SxColorComponent();
        column->setColour (makeColourWord (255, 52, 52, 52));
        column->setBounds (590 - 270, 0, 270, 420);
        stage->addAndMakeVisible (column);
        t.hostMain = stage;
        t.hostColumn = column;

        v.history.name = "Demo Color History";
        // values() lives on between builds, so the history is emptied before the fourteen evenly
        // spaced hues go in.
        v.history.reset();
        for (int i = 0; i < 14; ++i)
            v.history.addColour (wordFromColour (juce::Colour::fromHSV ((float) i / 14.0f, 0.6f, 0.9f, 1.0f)));
        auto* holder = makeColumn (stage, { 10, 10, 290, 210 });
        auto* panel = new SxLabelColorPickerWithColorHistory ("stylizedPalette", "Palette Color", &v.history, &v.paletteColour, false, false);
        holder->addAndMakeVisible (panel);
        panel->setBounds (0, 0, 290, 200);
        // Stands in for a choice in the list, with Meadow's colours read back from its file, so
        // installChooserDemoPictures must have saved that palette before.
        panel->colorPaletteChosen ("Meadow", ColorPaletteFiles::readPaletteFile (ColorPaletteFiles::paletteFileFor ("Meadow")).colours);
        // Jumps to the end of the running animations. Alpha and visibility of the chips are then
        // set outright, so the picture does not depend on how far a fade had come.
        panel->animator.cancelAllAnimations (true);
        panel->chipContainer->setAlpha (1.0f);
        panel->chipContainer->setVisible (true);
        panel->buttonClicked (panel->chips[2]);

        auto* list = new SxColorPaletteList();
        list->show (panel);
        list->timerCallback (50);
        list->stopTimer (50);
        list->animator.processTickAfter (400);
    }
    y += 440;

    // 6. An in-place grid with hover previews, the pointer resting on an item.
    {
        auto* stage = makeStage (t.content, { 10, y, 560, 340 }, "In-place grid (content bundle) with the hover preview of item 2");
        t.hostMain = stage;
        // Built like the stamp list but with popUp left unset, so the grid stands open in its own
        // bounds.
        auto* grid = new GenericImageList (false, false, {}, false);
        grid->hoverPreviews = true;
        grid->columns = 3;
        grid->setImageSource ("Thumbnail_Artistic_Overlay", {});
        grid->setBounds (10, 10, 230, 320);
        stage->addAndMakeVisible (grid);
        grid->rebuild();
        // Index 4 is selected while the pointer rests on itemButtons[1], so the picture shows both
        // states on different items. The buttons come from rebuild, and the size check covers a
        // list with too few of them.
        grid->selectIndex (4);
        if (grid->itemButtons.size() > 1)
            if (auto* hover = dynamic_cast<ImageListButton*> (grid->itemButtons[1]))
                hover->mouseEnter (dummyEvent (hover));
    }
    y += 360;

    t.hostMain = savedMain;
    t.hostColumn = savedColumn;
    // The three rows of stages advance y by 480, 440 and 360, so the result is t.top + 1280, the
    // first free position for whatever follows.
    return y;
}
