#pragma once

#include "presets/browser/PresetImageListButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ShellDocumentsHost;
class SxScroller;

/** What the thumbnail strip tells its owner, the preset bar. */
class PresetImageListCallback
{
public:
    virtual ~PresetImageListCallback() = default;

    /** A thumbnail was clicked: apply this preset. */
    virtual void presetChosen (const juce::String& path) {}

    /** A preset file was deleted in edit mode. */
    virtual void presetDeleted (const juce::String& path) {}
};

/** A rendered preview of a preset, kept by path. */
class PresetRenderedCacheImage
{
public:
    virtual ~PresetRenderedCacheImage() = default;
    juce::Image image;
    juce::String path;
};

//==============================================================================
/** The presets of one folder as a scrolling row of square thumbnails with their
    names below them, or, while the bar is expanded, as a grid. A click selects a
    thumbnail (a white and turquoise frame fades in) and tells the owner; a long
    press or the bar's remove button enters an edit mode in which every thumbnail
    has a delete button and a star (a favourite is placed before all others;
    favourites are kept by name in "presetFavString"). Files are listed in
    natural order by name. Message thread. */
class PresetImageList : public juce::Component,
                        public juce::Button::Listener,
                        public juce::MultiTimer
{
public:
    /** The category is where the category form looks (see PresetImageListCategory). */
    explicit PresetImageList (const juce::String& category, ShellDocumentsHost* owner = nullptr);
    ~PresetImageList() override;

    //==============================================================================
    // Folders and files (sub: a sub-folder, empty for the folder itself)

    virtual juce::Array<juce::File> listPresetFiles (const juce::String& sub) const;
    virtual juce::Array<juce::File> listThumbnailFiles (const juce::String& sub) const;
    virtual juce::Array<juce::File> listLayerPresetFiles (const juce::String& sub) const;
    virtual juce::Array<juce::File> listLayerPresetThumbnails (const juce::String& sub) const;
    /** The presets of the folder and the layer presets, sorted. */
    virtual juce::Array<juce::File> listAllPresetFiles() const;
    /** {application data}/EffectPresets[/sub]. */
    virtual juce::File getPresetFolder (const juce::String& sub) const;
    /** {application data}/Layer_Presets[/sub]. */
    virtual juce::File getLayerPresetFolder (const juce::String& sub) const;

    //==============================================================================
    /** Lists the files again and rebuilds every thumbnail. */
    virtual void rebuild();
    /** Enters or leaves edit mode (nothing without delete buttons). */
    virtual void toggleEditMode();
    /** Stores a rendered preview for the path and shows it on its buttons. */
    virtual void addRenderedPreview (const juce::String& path, const juce::Image& image);

    bool isEditing() const;
    bool isSelectionShown() const;
    void clearSelection();
    void resetPreviewsAndSelection();
    /** Moves the frame onto the selected preset and scrolls it into the middle. */
    void showSelectedPreset();
    /** ".prel" (any case), or one of the listed layer-preset files. */
    bool isLayerPreset (const juce::String& path) const;
    /** Writes "presetFavString" and saves the settings. */
    void saveFavourites();
    /** Finishes every fade at once (tests and screenshots). */
    void finishAnimations();

    //==============================================================================
    // Grid geometry (also used by the bar to size itself)
    static int gridThumbnailSize (int cell)          { return juce::jmax (cell - 52, 40); }
    static int gridRowHeight (int cell)              { return cell - 52 > 40 ? cell - 13 : 79; }
    static int gridColumnWidth (int cell)            { return cell - 52 > 40 ? cell - 36 : 56; }
    static int gridColumnCount (int width, int cell) { return juce::jmax ((width - 22) / gridColumnWidth (cell), 1); }

    /** Natural order by file name, lower-cased. */
    static void sortFiles (juce::Array<juce::File>& files);

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override {}
    void resized() override;
    void inputAttemptWhenModal() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;

    //==============================================================================
    PresetImageListCallback* callback = nullptr;     ///< not owned
    ShellDocumentsHost* owner = nullptr;             ///< photo, settings and overlays; may be null
    juce::String category;
    juce::Array<juce::File> presetFiles, layerPresetFiles, thumbnailFiles;
    std::vector<juce::String> favouriteNames;
    std::vector<std::unique_ptr<PresetRenderedCacheImage>> previewCache;
    juce::String selectedPath;
    float thumbnailSize = 100.0f;
    int labelHeight = 10;
    bool gridMode = false;
    int gridCellSize = 128;
    bool keepEditMode = false;
    bool deleteOnlyEdit = false;
    bool wasDragged = false, pressPending = false, favouritesChanged = false, ignoreNextMouseUp = false;

    // Children of the content (rebuilt by rebuild); not owned here.
    juce::Array<PresetImageListButton*> buttons;
    juce::Array<juce::Button*> deleteButtons, favouriteButtons;
    juce::Array<juce::Component*> layerBadges;
    SxScroller* getScroller() const noexcept                  { return scroller.get(); }
    juce::Component* getContent() const noexcept              { return content; }
    juce::Component* getSelectionBorder() const noexcept      { return selectionBorder; }

    /** The button of a preset path (case ignored), or null. */
    PresetImageListButton* findButton (const juce::String& path) const;
    /** The display order: indices into presetFiles, favourites first. */
    std::vector<int> displayOrder() const;

protected:
    /** Places one entry's shadow, thumbnail, label, frame, delete button, star and badge. */
    virtual void addPresetButton (int index, int x, int y);

private:
    std::unique_ptr<SxScroller> scroller;
    juce::Component* content = nullptr;
    WhiteTurquoiseThickBorderComponent* selectionBorder = nullptr;
    juce::ComponentAnimator animator;
    bool editing = false;
    juce::Point<int> pressPosition;

    bool photoOpen() const;
    bool canvasHasImage() const;
    juce::PropertiesFile* settings() const;
    void readFavourites();
    void fade (juce::Component* c, float alpha);
    juce::Image thumbnailFor (const juce::File& preset) const;
    void centreRow();

    JUCE_DECLARE_NON_COPYABLE (PresetImageList)
};

//==============================================================================
/** The strip of one category folder: the category (a path relative to the preset
    root) is inserted before every sub-folder. The form the grouped browser uses. */
class PresetImageListCategory : public PresetImageList
{
public:
    using PresetImageList::PresetImageList;

    juce::Array<juce::File> listPresetFiles (const juce::String& sub) const override;
    juce::File getPresetFolder (const juce::String& sub) const override;
};
