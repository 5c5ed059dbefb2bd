#pragma once

#include "core/geometry/SxPlacement.h"
#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxCallOutBox;
class SxComponent;
class SxImageRgbaBytes;
class SxPanelComponent;
class SxPropertySet;

/**
    A picture placed on the canvas like a sticker: a placement that carries an image,
    a lock, the small on-canvas buttons the fun-stuff placement tools draw around it
    (close, edit, lock, clone, reset) and an edit panel that opens in a call-out box
    beside the item. Subclasses fill the panel and add keys of their own.

    Stored keys (flat in the owner's set): "placementImageFileName" (only when set),
    "imageSize.x" and "imageSize.y" (the working image at save time), "scaleX",
    "scaleY", "centerX", "centerY", "orientation", "isCurrentlyLocked" and
    "isFreeFormAspect". Reading fits size and centre into the current working image.

    The item keeps its edit panel from buildEditPanel on and deletes it, with an open
    call-out box, when it goes. Message thread.
*/
class SxFunItem : public SxPlacement,
                  public SxControlChangedCallback
{
public:
    /** Centre (0, 0), size 1 x 1, orientation 0, not selected; no image, no panel. */
    SxFunItem();
    /** Deletes an owned image, the call-out box and the edit panel. */
    ~SxFunItem() override;

    //==============================================================================
    /** Copies the transform, the selection, the canvas, the file name and every
        flag; clones an owned image and shares one that is not owned; then builds a
        panel of the copy's own. */
    virtual void copyFrom (const SxFunItem& other);
    /** A new default item of the same class. */
    virtual std::unique_ptr<SxFunItem> createInstance() const;
    /** Reads the item's keys (readItemKeys). */
    virtual void loadItem (const SxPropertySet& set);
    /** Builds the edit panel: corners updated, panel sized, chrome when framed, the
        content filled, then the bound controls refreshed. */
    virtual void buildEditPanel();
    /** The edit panel's size: 320 x 320. */
    virtual juce::Point<float> getEditPanelSize() const;
    /** Adds the controls of the edit panel; nothing here. */
    virtual void fillEditPanel (SxComponent& content);
    /** A new item's size: 150 x the canvas scale high, as wide as the image's aspect
        asks (a square without an image). */
    virtual juce::Point<float> getDefaultSize();
    /** A control of the edit panel was clicked; nothing here. */
    virtual void editControlClicked (juce::Component* control);
    /** The tools clicked the item without moving it; nothing here. */
    virtual void itemClicked (const juce::MouseEvent& e);
    /** Posts showEditPanel to the message queue. */
    virtual void openEditMenuAsync();
    /** Opens the edit panel in a call-out box pointing at the item (when the panel
        was built). */
    virtual void showEditPanel();
    /** Opens the edit panel (set) in a call-out beside the item, over the canvas or
        the main window, as the host's modal overlay. */
    void openEditCallOut();
    /** Inverts the lock; the new value. */
    virtual bool toggleLocked();
    /** Whether the main component is at least the panel's height + 150 high. */
    virtual bool hasRoomForEditPanel();
    /** The call-out box closed; nothing here. */
    virtual void editPanelClosed();
    /** Reloads every bound control; binds the canvas view when none is set. */
    virtual void refreshControls();
    /** Reads the key set (missing keys take their defaults). */
    virtual void readItemKeys (const SxPropertySet& set);
    /** Writes the key set. */
    virtual void writeItemKeys (SxPropertySet& set) const;
    /** "FunItem". */
    virtual juce::String getTypeName() const;
    /** The picture the item shows. */
    virtual SxImageRgbaBytes* getImage() const;

    /** The open call-out box closed: deletes it and tells editPanelClosed. */
    void controlChanged (juce::Component* source) override;

    /** Takes the picture (the item owns it when ownsImage is set). */
    void setImage (SxImageRgbaBytes* newImage, bool shouldOwn);

    /** The view rectangle (canvas view pixels) the edit panel's box points at. */
    juce::Rectangle<int> getViewBounds() const;

    //==============================================================================
    juce::Component* canvas = nullptr;        ///< the canvas view; bound lazily
    juce::String imageFileName;               ///< saved as "placementImageFileName"
    SxImageRgbaBytes* image = nullptr;        ///< the picture (owned when ownsImage)
    bool ownsImage = true;
    bool hasEditPanel = false;
    bool showEditButton = false;
    bool showLockButton = false;
    bool showCloseButton = true;
    bool showCloneButton = false;
    bool showResetButton = false;
    bool locked = false;                      ///< selectable, but neither moved, sized nor turned
    bool framedPanel = true;                  ///< the panel gets a title bar and chrome
    bool freeFormAspect = false;              ///< may be stretched along one axis
    std::unique_ptr<SxPanelComponent> editPanel;
    std::unique_ptr<SxCallOutBox> callOut;
    std::vector<juce::Component*> boundControls;   ///< controls with an update operation (not owned)

private:
    std::shared_ptr<bool> lifeToken = std::make_shared<bool> (true);   // posted calls check it

    JUCE_DECLARE_NON_COPYABLE (SxFunItem)
};
