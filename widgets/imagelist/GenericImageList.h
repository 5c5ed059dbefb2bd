#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class GenericImageList;
class SxCallOutBox;
class SxCheckbox;
class SxPanelComponent;
class SxScroller;

/** Told which picture the user chose in a picture chooser. */
class GenericImageListCallback
{
public:
    virtual ~GenericImageListCallback() = default;

    /** The entry at the index was chosen in the list; empty by default. */
    virtual void imageListItemSelected (GenericImageList* list, int index) {}
};

//==============================================================================
/** The picture chooser of the effect panels.

    Its entries come from one of three sources: a group of the content bundle
    (storeName empty), a table of the image store (storeName names the store), or
    encoded pictures the owner supplies (sourceName empty, embeddedImageData and
    embeddedImageSizes set). In pop-up mode the list is a thumbnail button that
    slides a panel with a grid of numbered thumbnails in from the right edge of the
    main window (or covers the window, or opens a bubble); in place it fills its own
    area with the grid. A click on an item frames it, shows it on the thumbnail,
    closes the panel unless the user turned auto-close off, and tells the owner on
    a later turn of the message loop.

    Owners set the public fields right after construction, then call rebuild.
    Message thread only. */
class GenericImageList : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public juce::ChangeListener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public juce::KeyListener
{
public:
    /** With inCallOut and an empty panelBounds the bubble's panel fills its parent. */
    GenericImageList (bool fullWindow, bool inCallOut, const juce::String& panelBounds, bool framed);
    /** Takes the panels down and deletes them, then the children. */
    ~GenericImageList() override;

    //==============================================================================
    /** Whether the pop-up panel is open (from the start of the opening to the start
        of the closing). */
    virtual bool isOpen() const noexcept                    { return open; }
    /** As a click on the thumbnail: opens a closed list, closes an open one. */
    virtual void clickThumbnail();
    /** Builds the list; with buildOnOpen only the thumbnail stays until it opens. */
    virtual void rebuild();
    /** Forgets the cached pictures of the entries, reads the source again, rebuilds. */
    virtual void reloadImages();
    /** Disposes of the grid. */
    virtual void clear();
    /** Reads the entry names from the content-bundle group (storeName empty) or from
        the image-store table sourceName of store storeName; does not rebuild. */
    virtual void setImageSource (const juce::String& sourceName, const juce::String& storeName);
    /** Sets the items per row and builds the grid again. */
    virtual void setColumns (int count);
    /** Chooses the entry of that name (a path's folder and extension are ignored for
        bundle entries); the last match wins; none gives 0 (bundle) or -1 (store). */
    virtual void selectByName (const juce::String& name);
    /** Chooses the entry at the index without telling the owner. */
    virtual void selectIndex (int index);
    /** A click outside the open panel: closes it. */
    virtual void modalClickOutside()                         { closeList(); }
    /** Slides the panel out (nothing while it moves, or without a panel). */
    virtual void closeList();
    /** The grid picture of an entry, or the null image. */
    virtual juce::Image getEntryImage (int index);
    /** Builds the thumbnail, the panel and the grid; withoutItems leaves the grid empty. */
    virtual void buildList (bool withoutItems);
    /** Deletes the panels or the in-place grid; the thumbnail stays. */
    virtual void disposeList();

    /** The toolkit's names for the same operations. */
    void selectItemByIndex (int index)                      { selectIndex (index); }
    void selectItemByName (const juce::String& name)        { selectByName (name); }

    /** The thumbnail picture of an entry, or the null image. */
    juce::Image getThumbnailImage (int index);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void timerCallback (int timerID) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleAsyncUpdate() override;
    void controlChanged (juce::Component* component) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using SxComponent::keyPressed;

    //==============================================================================
    bool showSelectionBorder = true;     ///< the frame around the chosen item is shown
    bool showNumbers = true;             ///< every item carries a number badge
    bool insetItems = false;             ///< items sit 4 px into their shadows
    bool popUp = false;                  ///< a thumbnail that opens a panel; false: the grid in place
    bool fullWindow;                     ///< the panel covers the main component, without animation time
    bool inCallOut;                      ///< the grid opens in a bubble at the thumbnail
    bool framed;                         ///< the in-place grid sits in a titled frame
    bool itemShadows = true;             ///< a shadow lies behind every item
    bool hoverPreviews = false;          ///< items show a 300 x 300 preview on hover
    bool buildOnOpen = false;            ///< the grid exists only while the list is open
    juce::String panelBounds;            ///< bounds expression of the bubble's panel
    juce::String title { "null" };       ///< the panel's title

    SxScroller* scroller = nullptr;                  ///< the grid's scroll view (a child of the panel or list)
    std::vector<juce::Button*> itemButtons;          ///< the grid's items in entry order (the grid owns them)
    std::unique_ptr<juce::Component> slidePanel;     ///< the pop-up panel, detached while closed
    juce::StringArray entryNames;                    ///< bundle entry names without folder and extension, or store keys
    juce::StringArray entryStoredNames;              ///< bundle entries as stored (unique within the group); empty otherwise
    const void* const* embeddedImageData = nullptr;  ///< owner-supplied encoded pictures, one per entry
    const int* embeddedImageSizes = nullptr;         ///< their sizes in bytes
    int entryCount = 0;                              ///< the number of entries
    juce::String sourceName;                         ///< bundle group or store table
    juce::String storeName;                          ///< image store; empty selects the bundle
    int selectedIndex = 0;                           ///< the chosen entry
    int itemSize = 100;                              ///< side of an item (computed by buildList)
    bool open = false;                               ///< the panel is open
    int columns = 0;                                 ///< items per row (0 counts as 1)
    int rows = 0;                                    ///< rows of the horizontal strip
    bool horizontalStrip = false;                    ///< one column and rows set
    GenericImageListCallback* callback = nullptr;    ///< the owner; not owned
    SxControlChangedCallback* cancelCallback = nullptr;   ///< gets the framed list's cancel click; not owned
    juce::ImageButton* cancelButton = nullptr;       ///< "ImageListCancel"
    juce::ImageComponent* selectionBorder = nullptr; ///< the frame around the chosen item
    juce::ImageButton* thumbnailButton = nullptr;    ///< the thumbnail (a child)
    SxCheckbox* autoCloseCheckbox = nullptr;         ///< "Check to Auto-Close"
    std::unique_ptr<SxCallOutBox> callOutBox;        ///< the bubble of the call-out mode
    std::unique_ptr<SxPanelComponent> callOutPanel;  ///< the bubble's panel
    juce::Point<int> savedViewPosition;              ///< the grid's scroll position, restored at each opening
    EaseComponentAnimator animator;                  ///< slides the panel

    /** The user setting that keeps the panel open after a choice when false. */
    static constexpr const char* kShouldCloseSetting = "shouldCloseImageList";

    /** Takes a click on one of the grid's items as the choice: keeps the grid's scroll
        position for the next opening, selects the item's entry and frames it. False,
        and nothing changes, when the button is not an item. */
    bool chooseItem (juce::Button* button);

private:
    void showOnThumbnail (const juce::Image& picture);
    void moveSelectionBorderTo (juce::Button* button);
    void placeViewAround (juce::Button* button);
    bool shouldCloseAfterChoice() const;
    void openList();
    juce::Component* panelForButtons();
    int slideHeight() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericImageList)
};

/** Every "*.JPG" file, searched recursively, in the named folder inside the
    program's folder; nothing for a name that is not a plain folder name. */
juce::Array<juce::File> findJpegFilesBesideProgram (const juce::String& subfolder);
