/*
 * Lists preset files, shows them as a row or grid of thumbnails and turns presses on them into
 * choosing, deleting and starring. rebuild() is the centre: it reads the folders into presetFiles,
 * and each thumbnail, delete button and star carries its index into that array as its name, which
 * buttonClicked() reads back. Nothing is shown until rebuild() has run, and each run discards the
 * earlier components, so pointers to them must not be kept across it. Edit mode rests on the
 * editing flag, a modal overlay of the owner and the opacity of the buttons. The press flags
 * shared by the mouse handlers, the timers and buttonClicked() decide whether a release counts as
 * a click.
 */
#include "presets/browser/PresetImageList.h"

#include <algorithm>

#include "app/shell/ModalOverlayHost.h"
#include "app/shell/ShellDocumentsHost.h"
#include "app/shell/ShellProduct.h"
#include "presets/browser/NaturalOrder.h"
#include "presets/browser/PresetBarPictures.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetFolders.h"
#include "presets/browser/PresetImageListButton.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    // The first two are timer ids, not durations. kFadeMs has to stay below the 350 ms delay that
    // toggleEditMode() sets before a rebuild, or the rebuild would cut the fades short.
    constexpr int kLongPressTimer = 100;
    constexpr int kFavouritesTimer = 200;
    constexpr int kFadeMs = 300;

    // Looks at the folder itself without its sub-folders; a folder that does not exist gives an
    // empty list.
    juce::Array<juce::File> filesIn (const juce::File& folder, const juce::String& pattern)
    {
        juce::Array<juce::File> files;
        if (folder.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, juce::File::findFiles))
                files.add (entry.getFile());
        return files;
    }

    /** The folder's child named by a relative path, confined to the folder. */
    juce::File childInside (const juce::File& root, const juce::String& relative)
    {
        if (relative.isEmpty())
            return root;
        // getChildFile() resolves ".." and accepts absolute paths, so the result can lie
        // elsewhere. Such a path falls back to the root: "../x" yields the root itself, not an
        // empty file.
        const juce::File child = root.getChildFile (relative);
        return child.isAChildOf (root) ? child : root;
    }

    // The name must be the preset's index as text, because buttonClicked() parses it to find the
    // file.
    juce::ImageButton* makeImageButton (const juce::String& name, const juce::Image& image, int size, const juce::String& tooltip)
    {
        auto* button = new juce::ImageButton (name);
        button->setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
        button->setSize (size, size);
        button->setTooltip (tooltip);
        return button;
    }
}

PresetImageList::PresetImageList (const juce::String& categoryToUse, ShellDocumentsHost* ownerToUse)
    : owner (ownerToUse), category (categoryToUse)
{
    readFavourites();
}

// Timers and animations stop first, so that neither can act on components while these are being
// taken down. The overlay is ended only if this list is still the modal one.
PresetImageList::~PresetImageList()
{
    stopTimer (kLongPressTimer);
    stopTimer (kFavouritesTimer);
    animator.cancelAllAnimations (false);
    if (editing && owner != nullptr && isCurrentlyModal())
        owner->getOverlays().endModalOverlay (this);
    scroller.reset();   // deletes the content and every entry on it
    previewCache.clear();
}

//==============================================================================
juce::PropertiesFile* PresetImageList::settings() const
{
    return owner != nullptr ? owner->getSettings() : nullptr;
}

// Entering edit mode by a long press, deleting and starring all depend on this; without an owner
// it is false.
bool PresetImageList::photoOpen() const
{
    return owner != nullptr && owner->getWorkingImage() != nullptr;
}

bool PresetImageList::canvasHasImage() const
{
    return photoOpen();
}

// Expects every name to be closed by a semicolon, as saveFavourites() writes them: "A;B;" gives A
// and B, whereas in "A;B" the B is dropped.
void PresetImageList::readFavourites()
{
    favouriteNames.clear();
    auto* file = settings();
    juce::String text = file != nullptr ? file->getValue ("presetFavString") : juce::String();
    if (text.isEmpty())
        return;
    text = text.trim();
    while (text.containsChar (';'))
    {
        const juce::String name = text.upToFirstOccurrenceOf (";", false, false);
        favouriteNames.push_back (name);
        // The semicolon is still at the front after this cut; the loop below removes it together
        // with any directly following ones.
        text = text.substring (name.length());
        while (text.startsWithChar (';'))
            text = text.substring (1);
    }
}

void PresetImageList::saveFavourites()
{
    juce::String text;
    for (const auto& name : favouriteNames)
        text << name << ";";
    if (auto* file = settings())
    {
        file->setValue ("presetFavString", text);
        file->saveIfNeeded();
    }
}

//==============================================================================
void PresetImageList::sortFiles (juce::Array<juce::File>& files)
{
    NaturalOrder::sortByFileName (files);
}

juce::File PresetImageList::getPresetFolder (const juce::String& sub) const
{
    return childInside (PresetFolders::getPresetRoot(), sub);
}

// The layer folder lies beside the preset root, not inside it, hence the sibling lookup.
juce::File PresetImageList::getLayerPresetFolder (const juce::String& sub) const
{
    return childInside (PresetFolders::getPresetRoot().getSiblingFile (PresetFolders::kLayerPresetFolderName), sub);
}

// The pattern matches both ".pre" and ".prel". The qualified call bypasses virtual dispatch, so a
// subclass that overrides only getPresetFolder() would still list the base folder here.
juce::Array<juce::File> PresetImageList::listPresetFiles (const juce::String& sub) const
{
    return filesIn (PresetImageList::getPresetFolder (sub), "*.pre*");
}

// Here getPresetFolder() is called virtually, so a category strip finds its own companions without
// overriding this method.
juce::Array<juce::File> PresetImageList::listThumbnailFiles (const juce::String& sub) const
{
    // The older ".jpg" companions lie beside the presets they show.
    return filesIn (getPresetFolder (sub), "*.jpg");
}

juce::Array<juce::File> PresetImageList::listLayerPresetFiles (const juce::String& sub) const
{
    return filesIn (getLayerPresetFolder (sub), "*.pre");
}

juce::Array<juce::File> PresetImageList::listLayerPresetThumbnails (const juce::String& sub) const
{
    return filesIn (getLayerPresetFolder (sub), "*.jpg");
}

juce::Array<juce::File> PresetImageList::listAllPresetFiles() const
{
    auto files = listPresetFiles ({});
    files.addArray (listLayerPresetFiles ({}));
    sortFiles (files);
    return files;
}

// A ".pre" file from the layer folder is recognised only through layerPresetFiles, so the answer
// for it depends on rebuild() having filled that list. Only the extension decides for ".prel".
bool PresetImageList::isLayerPreset (const juce::String& path) const
{
    if (juce::File::createFileWithoutCheckingPath (path).getFileExtension().equalsIgnoreCase (".prel"))
        return true;
    for (const auto& file : layerPresetFiles)
        if (file.getFullPathName().equalsIgnoreCase (path))
            return true;
    return false;
}

//==============================================================================
std::vector<int> PresetImageList::displayOrder() const
{
    std::vector<int> order;
    auto isFavourite = [this] (int i)
    {
        const juce::String name = presetFiles[i].getFileNameWithoutExtension();
        return std::find (favouriteNames.begin(), favouriteNames.end(), name) != favouriteNames.end();
    };
    for (int i = 0; i < presetFiles.size(); ++i)
        if (isFavourite (i))
            order.push_back (i);
    for (int i = 0; i < presetFiles.size(); ++i)
        if (! isFavourite (i))
            order.push_back (i);
    return order;
}

void PresetImageList::rebuild()
{
    if (scroller != nullptr)
    {
        // Running fades still refer to the old components, so they are cancelled before the
        // scroller is reset. The lists hold plain pointers to the same components and are emptied
        // with them.
        animator.cancelAllAnimations (false);
        deleteButtons.clear();
        favouriteButtons.clear();
        layerBadges.clear();
        scroller.reset();
        content = nullptr;
        selectionBorder = nullptr;
    }
    buttons.clear();

    presetFiles = listPresetFiles ({});
    layerPresetFiles.clear();
    // Without an owner there is no product to ask, and layer presets are included.
    if (owner == nullptr || owner->getProduct().usesLayers)
    {
        layerPresetFiles = listLayerPresetFiles ({});
        presetFiles.addArray (layerPresetFiles);
    }
    // Sorting has to be finished before any button is made, because the position in this array
    // becomes the button's name.
    sortFiles (presetFiles);
    thumbnailFiles = listThumbnailFiles ({});
    thumbnailFiles.addArray (listLayerPresetThumbnails ({}));
    sortFiles (thumbnailFiles);

    scroller = std::make_unique<SxScroller> ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    addAndMakeVisible (scroller.get());
    setRelativeBounds (*scroller, "0, 0, parent.width, parent.height");
    // Listening to nested children as well brings presses on the thumbnails to this class's mouse
    // handlers, in the coordinates of the child that was hit.
    scroller->addMouseListener (this, true);
    scroller->horizontalDrag = ! gridMode;

    const int n = presetFiles.size();
    // An empty folder leaves a scroller without content, which is why other methods test content
    // and selectionBorder for null.
    if (n == 0)
    {
        keepEditMode = false;
        return;
    }

    labelHeight = 39;
    // The 52 pixels cover the top margin of 5, the label of 39 and 8 to spare: a height of 152
    // gives thumbnails of 100, with labels from 105 to 144.
    thumbnailSize = (float) (getHeight() - 52);

    content = new juce::Component ("insideComponent");
    const int t = (int) thumbnailSize;
    // Each entry takes its thumbnail and a gap of 5, plus one closing gap. Three thumbnails of 100
    // start at 5, 110 and 215, end at 315 and need a width of 320.
    content->setSize (n * t + 5 * n + 5, getHeight());

    const auto order = displayOrder();
    if (gridMode)
    {
        const int c = gridCellSize;
        thumbnailSize = (float) gridThumbnailSize (c);
        const int tg = (int) thumbnailSize;
        const int m = gridColumnCount (getWidth(), c);
        // Spreads the leftover width over the spaces around the columns. For a cell of 128 and a
        // width of 500, thumbnails are 76 wide, 5 columns fit, and (500 - 380 - 10) / 6 gives a
        // gap of 18.
        int gap = (getWidth() - tg * m - 10) / (m + 1);
        if (gap < 6)
            gap = 5;
        const int r = gridRowHeight (c);
        for (int i = 0; i < (int) order.size(); ++i)
            addPresetButton (order[(size_t) i], gap + (tg + gap) * (i % m), r * (i / m) + 5);
        // Adding m - 1 rounds the row count up: 7 presets in 5 columns make 2 rows, so with rows
        // of 115 the content is 235 high.
        content->setSize (getWidth() - 10, r * ((n + m - 1) / m) + 5);
    }
    else
    {
        int x = 5;
        for (int index : order)
        {
            addPresetButton (index, x, 5);
            x += t + 5;
        }
    }

    scroller->setScrollBarsShown (gridMode, ! gridMode);
    scroller->setScrollBarThickness (10);
    scroller->setViewedComponent (content, true);
    // Passes presses that begin on a thumbnail to the scroller too, so that a drag starting there
    // also reaches it.
    content->addMouseListener (scroller.get(), true);
    if (! gridMode)
        centreRow();
    // The flag holds for a single rebuild. addPresetButton() reads it for each entry, so it may be
    // cleared only after the loops.
    keepEditMode = false;
}

void PresetImageList::centreRow()
{
    if (scroller == nullptr || content == nullptr || gridMode)
        return;
    const int w = content->getWidth();
    // A row at least 60 pixels narrower than the list needs centring only beyond that margin:
    // content of 320 in a list of 800 starts at 240, while content of 750 leaves the scroller at
    // full width.
    if (w < getWidth() - 60)
        setRelativeBounds (*scroller, "(parent.width - " + juce::String (w) + ") / 2, 0, left + " + juce::String (w)
                                          + ", top + " + juce::String (scroller->getHeight()));
    else
        setRelativeBounds (*scroller, "0, 0, parent.width, parent.height");
}

// A rendered preview from the cache wins over a ".jpg" of the same name, which wins over the
// picture stored in the preset. Once a companion is found by name, the preset's own picture is not
// read, even if the companion does not load.
juce::Image PresetImageList::thumbnailFor (const juce::File& preset) const
{
    const juce::String name = preset.getFileNameWithoutExtension();
    juce::Image picture;
    bool fromCompanion = false;
    for (const auto& jpg : thumbnailFiles)
        if (jpg.getFileNameWithoutExtension() == name)
        {
            picture = juce::ImageFileFormat::loadFrom (jpg);
            fromCompanion = true;
            break;
        }
    if (! fromCompanion)
        picture = PresetContainer::readThumbnailFile (preset);
    for (const auto& entry : previewCache)
        if (entry->path.equalsIgnoreCase (preset.getFullPathName()))
            picture = entry->image;
    return picture;
}

// The order of adding is the stacking order: the shadow lies lowest, and the delete button, star
// and badge come above the thumbnail. The index refers to presetFiles, not to the position on
// screen.
void PresetImageList::addPresetButton (int index, int x, int y)
{
    const juce::File preset = presetFiles[index];
    const int t = (int) thumbnailSize;
    const juce::String name = preset.getFileNameWithoutExtension();
    const bool favourite = std::find (favouriteNames.begin(), favouriteNames.end(), name) != favouriteNames.end();

    auto* shadow = new juce::ImageComponent();
    shadow->setImage (getPresetBarPicture ("shadow-preset"), juce::RectanglePlacement::stretchToFit);
    shadow->setBounds (x, y, t + 6, t + 6);
    shadow->setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (shadow);

    const juce::Image picture = thumbnailFor (preset);
    auto* button = new PresetImageListButton (juce::String (index), *this);
    button->presetFile = preset.getFullPathName();
    button->setFillImages (true, true, picture, 0.9f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    button->setBounds (x, y, t, t);
    button->addListener (this);
    button->setBufferedToImage (true);
    content->addAndMakeVisible (button);
    buttons.add (button);

    auto* label = new juce::Label ("presetLabel", name);
    label->setFont (juce::Font (13.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setMinimumHorizontalScale (1.0f);
    label->setInterceptsMouseClicks (false, false);
    label->setSize (85, labelHeight);
    // Half the label's height of 39 is 19 in whole numbers, so this centre puts its top edge
    // exactly at the bottom of the thumbnail.
    label->setCentrePosition (x + t / 2, y + t + 19);
    content->addAndMakeVisible (label);
    button->nameLabel = label;

    // One frame serves the whole list. It is made with the entry of index 0, which need not be the
    // first one shown, and stays invisible until a selection moves it.
    if (index == 0)
    {
        selectionBorder = new WhiteTurquoiseThickBorderComponent();
        selectionBorder->setName ("borderImageComp");
        selectionBorder->setInterceptsMouseClicks (false, false);
        selectionBorder->setBounds (x, y, t, t);
        selectionBorder->setAlpha (0.0f);
        content->addAndMakeVisible (selectionBorder);
    }

    auto* remove = makeImageButton (juce::String (index), getPresetBarPicture ("butn_close"), 29, "Permanently deletes this preset");
    remove->setTopLeftPosition (x + (int) (0.05 * t), y + 2);
    remove->setAlpha (keepEditMode ? 1.0f : 0.0f);
    // A component with zero opacity would still catch clicks, so the button must also let them
    // through to the thumbnail while it is hidden.
    remove->setInterceptsMouseClicks (keepEditMode, keepEditMode);
    remove->addListener (this);
    content->addAndMakeVisible (remove);
    deleteButtons.add (remove);

    auto* star = makeImageButton (juce::String (index), getPresetBarPicture (favourite ? "butn_favorite_active" : "butn_favorite"),
                                  23, "Moves this preset to the beginning");
    star->setTopLeftPosition (x + (int) (0.65 * t), y + 5);
    // A favourite keeps its star visible outside edit mode, though not clickable; an edit mode for
    // deleting only hides every star.
    star->setAlpha (! deleteOnlyEdit && (keepEditMode || favourite) ? 1.0f : 0.0f);
    const bool starClicks = keepEditMode && ! deleteOnlyEdit;
    star->setInterceptsMouseClicks (starClicks, starClicks);
    // toggleEditMode() reads this property to decide which stars stay visible when edit mode ends.
    star->getProperties().set ("favourite", favourite);
    star->addListener (this);
    content->addAndMakeVisible (star);
    favouriteButtons.add (star);

    if (isLayerPreset (preset.getFullPathName()))
    {
        auto* badge = new juce::ImageComponent (juce::String (index));
        badge->setImage (getPresetBarPicture ("icon_Mtab_append_preset_active"), juce::RectanglePlacement::stretchToFit);
        badge->setBounds (x + (int) (0.05 * t + 2), y + 5, 23, 23);
        badge->setInterceptsMouseClicks (false, false);
        // The badge shares its corner with the delete button, so only one of them is visible at a
        // time.
        badge->setAlpha (keepEditMode ? 0.0f : 1.0f);
        content->addAndMakeVisible (badge);
        layerBadges.add (badge);
    }
    // Restores the flag that buttonClicked() clears before rebuilding after a deletion. With no
    // entries left this is not reached, and the flag stays false.
    if (keepEditMode)
        editing = true;
}

//==============================================================================
void PresetImageList::fade (juce::Component* c, float alpha)
{
    // The frame is null until a rebuild has found presets, so callers may pass null.
    if (c == nullptr)
        return;
    animator.animateComponent (c, c->getBounds(), alpha, kFadeMs, false, 1.0, 1.0);
}

void PresetImageList::finishAnimations()
{
    animator.cancelAllAnimations (true);
}

bool PresetImageList::isEditing() const
{
    return ! deleteButtons.isEmpty() && editing;
}

void PresetImageList::toggleEditMode()
{
    // With no entries there is nothing to edit, and an overlay that is already open is not ended
    // here either; buttonClicked() handles that after the last deletion.
    if (deleteButtons.isEmpty())
        return;
    wasDragged = true;   // the release of the press that caused this is no click
    if (! editing)
    {
        editing = true;
        // While the list is modal, a press elsewhere arrives in inputAttemptWhenModal(), which
        // leaves edit mode.
        if (owner != nullptr)
            owner->getOverlays().beginModalOverlay (*this, false);
        for (auto* b : deleteButtons)
        {
            fade (b, 1.0f);
            b->setInterceptsMouseClicks (true, true);
        }
        for (auto* badge : layerBadges)
            fade (badge, 0.0f);
        if (! deleteOnlyEdit)
            for (auto* star : favouriteButtons)
            {
                fade (star, 1.0f);
                star->setInterceptsMouseClicks (true, true);
            }
    }
    else
    {
        editing = false;
        if (owner != nullptr)
            owner->getOverlays().endModalOverlay (this);
        for (auto* b : deleteButtons)
        {
            fade (b, 0.0f);
            b->setInterceptsMouseClicks (false, false);
        }
        for (auto* badge : layerBadges)
            fade (badge, 1.0f);
        for (auto* star : favouriteButtons)
        {
            star->setInterceptsMouseClicks (false, false);
            if (! (bool) star->getProperties()["favourite"])
                fade (star, 0.0f);
        }
        deleteOnlyEdit = false;
        // Waits slightly longer than the 300 ms fades, so they finish before the timer rebuilds
        // the list in its new favourite order.
        startTimer (kFavouritesTimer, 350);
    }
}

bool PresetImageList::isSelectionShown() const
{
    return selectionBorder != nullptr && selectionBorder->getAlpha() > 0.0f;
}

// The path is forgotten at once, but the frame takes the length of the fade to vanish, so
// isSelectionShown() can still be true shortly afterwards.
void PresetImageList::clearSelection()
{
    selectedPath.clear();
    fade (selectionBorder, 0.0f);
}

void PresetImageList::resetPreviewsAndSelection()
{
    previewCache.clear();
    clearSelection();
}

PresetImageListButton* PresetImageList::findButton (const juce::String& path) const
{
    for (auto* b : buttons)
        if (b->presetFile.equalsIgnoreCase (path))
            return b;
    return nullptr;
}

// rebuild() keeps selectedPath but makes a new, invisible frame, so this is the call that brings
// the selection back afterwards.
void PresetImageList::showSelectedPreset()
{
    if (selectedPath.isEmpty() || selectionBorder == nullptr || scroller == nullptr || content == nullptr)
        return;
    auto* button = findButton (selectedPath);
    if (button == nullptr)
        return;
    // A fade still running would go on changing the opacity set below.
    animator.cancelAnimation (selectionBorder, false);
    selectionBorder->setBounds (button->getBounds());
    selectionBorder->setVisible (true);
    selectionBorder->setAlpha (1.0f);
    selectionBorder->toFront (false);

    const auto view = scroller->getViewArea();
    if (gridMode)
    {
        const int y = juce::jlimit (0, juce::jmax (0, content->getHeight() - view.getHeight()),
                                    button->getBounds().getCentreY() - view.getHeight() / 2);
        scroller->setViewPosition (view.getX(), y);
    }
    else
    {
        // Keeps the view inside the content. With content of 1000, a view of 400 and a button
        // centred at 900, the wanted 700 becomes 600; content narrower than the view gives 0.
        const int x = juce::jlimit (0, juce::jmax (0, content->getWidth() - view.getWidth()),
                                    button->getBounds().getCentreX() - view.getWidth() / 2);
        scroller->setViewPosition (x, view.getY());
    }
}

// One entry per path, ignoring case, so a second preview replaces the first. The cache outlives
// the buttons, which lets thumbnailFor() show the preview again after a rebuild.
void PresetImageList::addRenderedPreview (const juce::String& path, const juce::Image& image)
{
    PresetRenderedCacheImage* entry = nullptr;
    for (auto& e : previewCache)
        if (e->path.equalsIgnoreCase (path))
            entry = e.get();
    if (entry == nullptr)
    {
        previewCache.push_back (std::make_unique<PresetRenderedCacheImage>());
        entry = previewCache.back().get();
        entry->path = path;
    }
    entry->image = image;
    for (auto* b : buttons)
        if (b->presetFile.equalsIgnoreCase (path))
            b->setFillImages (true, false, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
}

//==============================================================================
void PresetImageList::mouseDown (const juce::MouseEvent& e)
{
    wasDragged = false;
    pressPending = true;
    // Converted to this list's coordinates, since the event may come from any nested child;
    // mouseDrag() measures from the same origin.
    pressPosition = e.getEventRelativeTo (this).getPosition();
    startTimer (kLongPressTimer, 1000);
}

void PresetImageList::mouseDrag (const juce::MouseEvent& e)
{
    // Up to 8 pixels still count as a click. Beyond that the press stays a drag, even if the
    // pointer returns to its start. The long-press timer keeps running but finds pressPending
    // cleared and does nothing.
    if (e.getEventRelativeTo (this).getPosition().getDistanceFrom (pressPosition) > 8)
    {
        wasDragged = true;
        pressPending = false;
    }
}

// For a release on a button, JUCE runs buttonClicked() before this listener, so wasDragged is
// still set there to block the click and is cleared only here.
void PresetImageList::mouseUp (const juce::MouseEvent&)
{
    if (ignoreNextMouseUp)
    {
        // This path leaves pressPending set, so the timer has to be stopped, or a quick click on a
        // star would later count as a long press.
        stopTimer (kLongPressTimer);
        ignoreNextMouseUp = false;
        return;
    }
    pressPending = false;
    if (wasDragged)
    {
        wasDragged = false;
        return;
    }
    if (! canvasHasImage())
        return;
    if (isEditing())
        toggleEditMode();
}

void PresetImageList::inputAttemptWhenModal()
{
    toggleEditMode();
}

// Only the row's centring follows a new size. Thumbnail sizes and grid columns are worked out in
// rebuild(), which has to be called for them to change.
void PresetImageList::resized()
{
    if (! gridMode && content != nullptr)
        centreRow();
}

void PresetImageList::timerCallback (int timerID)
{
    // Timers repeat until stopped, so this makes each of them fire once per start.
    stopTimer (timerID);
    if (timerID == kLongPressTimer)
    {
        if (photoOpen() && pressPending)
        {
            wasDragged = true;
            pressPending = false;
            toggleEditMode();
        }
    }
    else if (timerID == kFavouritesTimer)
    {
        if (favouritesChanged)
            rebuild();
    }
}

void PresetImageList::buttonClicked (juce::Button* button)
{
    if (wasDragged || button == nullptr)
        return;
    const int index = button->getName().getIntValue();
    if (index < 0 || index >= presetFiles.size())
        return;
    // Copies are taken because a deletion rebuilds the list, which replaces presetFiles while
    // these values are in use.
    const juce::File preset = presetFiles[index];
    const juce::String name = preset.getFileNameWithoutExtension();

    if (deleteButtons.contains (button))
    {
        // If the file cannot be deleted, the entry, its star and its preview stay as they are.
        if (! photoOpen() || ! preset.deleteFile())
            return;
        favouriteNames.erase (std::remove (favouriteNames.begin(), favouriteNames.end(), name), favouriteNames.end());
        previewCache.erase (std::remove_if (previewCache.begin(), previewCache.end(),
                                            [&] (const auto& e) { return e->path.equalsIgnoreCase (preset.getFullPathName()); }),
                            previewCache.end());
        if (callback != nullptr)
            callback->presetDeleted (preset.getFullPathName());
        // Companions are matched by name alone, in the preset folder and the layer folder alike,
        // so that no picture is left for a later preset of that name.
        for (const auto& jpg : thumbnailFiles)
            if (jpg.getFileNameWithoutExtension() == name)
                jpg.deleteFile();
        keepEditMode = true;
        // The long-press timer may still be running from this press, and with the flag set it
        // would toggle edit mode off after the rebuild.
        pressPending = false;
        editing = false;
        rebuild();
        // rebuild() stops early when nothing is left, and toggleEditMode() does nothing without
        // delete buttons, so the overlay has to be ended here or the list would stay modal.
        if (presetFiles.isEmpty())
        {
            keepEditMode = false;
            editing = false;
            if (owner != nullptr)
                owner->getOverlays().endModalOverlay (this);
        }
        return;
    }

    if (favouriteButtons.contains (button))
    {
        if (! photoOpen() || ! isEditing())
            return;
        auto* star = static_cast<juce::ImageButton*> (button);
        const bool wasFavourite = std::find (favouriteNames.begin(), favouriteNames.end(), name) != favouriteNames.end();
        if (! wasFavourite)
            favouriteNames.push_back (name);
        else
            favouriteNames.erase (std::remove (favouriteNames.begin(), favouriteNames.end(), name), favouriteNames.end());
        const juce::Image image = getPresetBarPicture (wasFavourite ? "butn_favorite" : "butn_favorite_active");
        star->setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
        star->getProperties().set ("favourite", ! wasFavourite);
        favouritesChanged = true;
        // The release that caused this click still reaches mouseUp(), which would otherwise leave
        // edit mode.
        ignoreNextMouseUp = true;
        saveFavourites();
        return;
    }

    auto* thumbnail = dynamic_cast<PresetImageListButton*> (button);
    if (thumbnail == nullptr)
        return;
    // In edit mode a click on a thumbnail does both: it ends the mode and then selects the preset.
    if (isEditing())
        toggleEditMode();
    if (selectionBorder != nullptr)
    {
        animator.cancelAnimation (selectionBorder, false);
        selectionBorder->setBounds (thumbnail->getBounds());
        selectionBorder->toFront (false);
        fade (selectionBorder, 1.0f);
    }
    selectedPath = thumbnail->presetFile;
    if (callback != nullptr)
        callback->presetChosen (thumbnail->presetFile);
}

//==============================================================================
juce::File PresetImageListCategory::getPresetFolder (const juce::String& sub) const
{
    const juce::File root = PresetFolders::getPresetRoot();
    const juce::File folder = childInside (root, category);
    return sub.isEmpty() ? folder : childInside (folder, sub);
}

// Needed because the base version names its own getPresetFolder() explicitly and would list the
// root instead of the category. Layer presets are not overridden, so every category strip shows
// the same ones.
juce::Array<juce::File> PresetImageListCategory::listPresetFiles (const juce::String& sub) const
{
    juce::Array<juce::File> files;
    const juce::File folder = getPresetFolder (sub);
    if (folder.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.pre*", juce::File::findFiles))
            files.add (entry.getFile());
    return files;
}
