/*
 * Shows the saved palettes as a sliding modal panel and reports the one the user picks. Showing
 * reads the files into parallel lists, builds the chrome and rows, and starts the slide-in; a
 * button's name carries its index into those lists. Clicks lead to a choice, a deletion or a
 * dismissal. Three one-shot timers, told apart by their IDs, carry out what must wait: 50 slides
 * the panel in, 200 deletes it and 300 rebuilds the rows after a deletion.
 */
#include "widgets/colour/SxColorPaletteList.h"
#include "platform/StoredFileReading.h"

#include "core/formats/FrameworkImageDecoding.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/ColorPaletteFiles.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
/** The most bytes a palette preview may have; a larger file shows an empty button. */
constexpr juce::int64 kMaxPreviewBytes = 8 << 20;

/** A palette preview decoded with the picture-size limit of every outside picture. */
juce::Image loadPreview (const juce::File& file)
{
    // A missing, oversized or unreadable preview gives a null image; the row is still built around
    // it.
    juce::MemoryBlock bytes;
    if (StoredFileReading::read (file, (std::size_t) kMaxPreviewBytes, bytes) != StoredFileReading::Outcome::read)
        return {};
    return FrameworkImageDecoding::decode (bytes.getData(), bytes.getSize());
}

/** A container for the rows that deletes them with itself. */
class PaletteRowsComponent : public SxComponent
{
public:
    PaletteRowsComponent() : SxComponent ("insideComponent") {}
};
} // namespace

SxColorPaletteList::SxColorPaletteList()
    : SxComponent (juce::String())
{
}

SxColorPaletteList::~SxColorPaletteList()
{
    stopTimer (50);
    stopTimer (200);
    stopTimer (300);
    animator.cancelAllAnimations (false);
    // A normal dismissal has already ended the overlay. This covers a list that is destroyed while
    // it is still open.
    if (! dismissed && isCurrentlyModal (false))
        if (auto* host = getWidgetHost())
            host->endModalOverlay (this);
    deleteOwnedChildren (*this);
}

juce::Array<juce::File> SxColorPaletteList::findPaletteFiles()
{
    return ColorPaletteFiles::findPaletteFiles();
}

std::vector<uint32_t> SxColorPaletteList::readPaletteFile (const juce::File& file)
{
    // Drops the error text, so a damaged file and a palette with no colours look the same to the
    // caller.
    return ColorPaletteFiles::readPaletteFile (file).colours;
}

void SxColorPaletteList::reloadPalettes()
{
    // The four lists are filled in one pass and share their indices. A damaged file keeps its
    // place with no colours and a non-empty error, so the entries after it don't shift.
    paletteColours.clear();
    paletteNames.clear();
    paletteFiles.clear();
    paletteErrors.clear();
    for (const auto& file : findPaletteFiles())
    {
        const auto read = ColorPaletteFiles::readPaletteFile (file);
        paletteColours.push_back (read.colours);
        paletteNames.add (file.getFileNameWithoutExtension());
        paletteFiles.add (file);
        paletteErrors.add (read.error);
    }
}

void SxColorPaletteList::show (SxColorPaletteListCallback* newCallback)
{
    callback = newCallback;
    reloadPalettes();

    auto* host = getWidgetHost();
    if (auto* column = host != nullptr ? host->getControlColumn() : nullptr)
    {
        column->addAndMakeVisible (this);
        // Placed one column width to the right, just outside the column's visible area; timer 50
        // later moves it to x = 0.
        setBounds (column->getWidth(), 0, column->getWidth(), column->getHeight());
    }
    toFront (false);

    panel = new SxPanelComponent (false, true);
    sxAddAndMakeVisible (panel);
    setRelativeBounds (*panel, "0, 0, left + parent.width, top + parent.height");
    panel->setTitle ("Color Palette Presets");
    panel->buildChrome();

    insideComponent = new SxComponent ("PanelInsideComponent");
    sxAddAndMakeVisible (insideComponent);
    setRelativeBounds (*insideComponent, "0, 0, left + parent.width, top + parent.height - 33");

    // Must follow the layout of the inside component, because the cell size is worked out from the
    // scroller's width.
    buildRows();

    auto* close = new SxThreeImageButton ("closeButton", "Close", false);
    sxAddAndMakeVisible (close);
    setRelativeBounds (*close, "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23");
    close->addListener (this);

    // The first number is the timer's ID, the second the delay in milliseconds.
    startTimer (50, 100);
    if (host != nullptr)
        host->beginModalOverlay (*this, false);
}

void SxColorPaletteList::buildRows()
{
    setInterceptsMouseClicks (false, true);
    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    insideComponent->sxAddAndMakeVisible (scroller);
    setRelativeBounds (*scroller, "3, 27, left+parent.width - 6, top + parent.height - 27 - 5");

    const int w = scroller->getWidth();
    // Two cells and three gaps share the width. For w = 300, half is 142, cellSize 130 and gap
    // (300 - 284 + 24) / 3 = 13, so the cells start at x = 13 and x = 156 and the second ends at
    // 286.
    const int half = (w - 16) / 2;
    cellSize = half - 12;
    const int gap = (w - 2 * half + 24) / 3;
    const int n = (int) paletteFiles.size();

    auto* content = new PaletteRowsComponent();
    // A provisional height, at least 1 even with no palettes; the real one is set once the rows
    // are placed.
    content->setBounds (0, 0, w, juce::jmax (1, n * cellSize * 2));

    int x = gap, y = 10;
    bool built = false;
    juce::Button* last = nullptr;
    const auto frame = getWidgetImage ("shadow-preset");
    const auto closeImage = getWidgetImage ("butn_close");
    for (int i = 0; i < n; ++i)
    {
        const auto previewFile = ColorPaletteFiles::previewFileFor (paletteFiles[i]);
        // A palette without a preview gets no row and leaves no hole in the grid. Its index is
        // skipped rather than reused, so the button names still match the lists.
        if (! previewFile.existsAsFile())
            continue;
        const bool readable = paletteErrors[i].isEmpty();
        const auto preview = loadPreview (previewFile);

        auto* shadow = new juce::ImageComponent();
        shadow->setImage (frame, juce::RectanglePlacement::fillDestination);
        shadow->setInterceptsMouseClicks (false, false);
        shadow->setBounds (x, y, cellSize + 8, cellSize + 8);
        content->addAndMakeVisible (shadow);

        // The name is the palette's index, which buttonClicked turns back into a number.
        auto* button = new SxImageButton (juce::String (i));
        button->setBufferedToImage (true);
        button->setImages (false, true, true, preview, readable ? 1.0f : 0.35f, {}, preview, 0.7f, {}, preview, 0.7f, {});
        button->setBounds (x, y, cellSize, cellSize);
        button->addListener (this);
        content->addAndMakeVisible (button);
        if (! readable)
            button->setTooltip (paletteErrors[i]);

        // Carries the same number as the preview button it sits on. Only its entry in
        // deleteButtons tells buttonClicked that the click means delete.
        auto* remove = new SxImageButton (juce::String (i));
        remove->setImages (false, true, true, closeImage, 0.8f, {}, closeImage, 0.9f, {}, closeImage, 1.0f, {});
        remove->setBounds (0, 0, 23, 23);
        remove->addListener (this);
        button->addAndMakeVisible (remove);
        deleteButtons.add (remove);

        auto* name = new juce::Label ("textLabel", readable ? paletteNames[i] : paletteNames[i] + " (damaged)");
        name->setFont (juce::Font (12.0f, juce::Font::plain));
        name->setColour (juce::Label::textColourId, readable ? juce::Colour (250, 250, 250) : juce::Colour (230, 120, 110));
        name->setJustificationType (juce::Justification::centred);
        name->setMinimumHorizontalScale (0.65f);
        name->setBorderSize ({});
        name->setBounds (x, y + cellSize + 5, cellSize, 12);
        name->setInterceptsMouseClicks (false, false);
        content->addAndMakeVisible (name);

        previewButtons.add (button);
        last = button;
        built = true;

        // Wraps when another cell would not fit. With w = 300, x = 13 needs 286 and the row goes
        // on; x = 156 needs 429, so y grows by 130 + 13 + 15 = 158 and x returns to the first
        // column.
        if (content->getWidth() < x + 2 * cellSize + gap)
        {
            y += cellSize + gap + 15;
            x = gap;
        }
        else
            x += cellSize + gap;
    }

    if (built)
    {
        // After a full row y already lies below it. After a half-filled one y is still that row's
        // top, so one row is added: three palettes at w = 300 end with y = 168 and a height of
        // 326.
        int height = y;
        if (last != nullptr && last->getY() >= height)
            height = y + cellSize + gap + 15;
        content->setSize (w, height);
    }

    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontalDrag = false;
    scroller->setViewedComponent (content, true);
    content->addMouseListener (scroller, true);
    scroller->setViewPosition (0, savedScrollPosition);
}

void SxColorPaletteList::refresh()
{
    if (insideComponent == nullptr)
        return;
    // Read before the scroller is deleted; buildRows applies it to the new one.
    if (scroller != nullptr)
        savedScrollPosition = scroller->getViewPositionY();
    // Deletes the scroller and the rows in it, so every pointer to them is cleared before anything
    // is rebuilt.
    deleteOwnedChildren (*insideComponent);
    scroller = nullptr;
    previewButtons.clear();
    deleteButtons.clear();
    reloadPalettes();
    buildRows();
}

void SxColorPaletteList::deletePalette (int index)
{
    // The row's own file: a folder that changed since the rows were built must not
    // make the click delete another palette.
    if (! juce::isPositiveAndBelow (index, paletteFiles.size()))
        return;
    // The click comes from a button that refresh will delete, so the rebuild waits for timer 300.
    // If the deletion fails the rows stay as they are.
    if (ColorPaletteFiles::deletePalette (paletteFiles[index]))
        startTimer (300, 300);
}

void SxColorPaletteList::dismiss()
{
    if (dismissed)
        return;
    // Set before the overlay ends, so a second call during the slide-out does nothing,
    // buttonClicked ignores late clicks and the destructor doesn't end the overlay again.
    dismissed = true;
    animator.animateComponent (this, { getWidth() + 1, 0, getWidth(), getHeight() }, 1.0f, 500, false, 0.5, 0.5, 10);
    startTimer (200, 400);
    if (auto* host = getWidgetHost())
        host->endModalOverlay (this);
}

void SxColorPaletteList::inputAttemptWhenModal()
{
    dismiss();
}

void SxColorPaletteList::buttonClicked (juce::Button* button)
{
    if (button == nullptr || dismissed)
        return;
    // Tested before the name is read as a number: "closeButton" would give 0, the first palette.
    if (button->getName() == "closeButton")
    {
        dismiss();
        return;
    }
    const int index = button->getName().getIntValue();
    if (deleteButtons.contains (button))
    {
        deletePalette (index);
        return;
    }
    if (! juce::isPositiveAndBelow (index, (int) paletteColours.size()))
        return;
    if (paletteErrors[index].isNotEmpty())
        return;   // a damaged palette never replaces the colours in use
    if (callback != nullptr)
        callback->colorPaletteChosen (paletteNames[index], paletteColours[(size_t) index]);
    dismiss();
}

void SxColorPaletteList::timerCallback (int timerID)
{
    // A MultiTimer repeats until it is stopped. Stopping first makes each ID fire once, and comes
    // before a case that may delete the list.
    stopTimer (timerID);
    switch (timerID)
    {
        case 50:
            animator.animateComponent (this, { 0, 0, getWidth(), getHeight() }, 1.0f, 300, false, 0.5, 0.5, 10);
            break;
        case 200:
            if (deletesItself)
                deleteWhenIdle (this);
            break;
        case 300:
            refresh();
            break;
        default:
            break;
    }
}
