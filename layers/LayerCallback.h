#pragma once

class SxImageRgbaBytes;
class LayerTool;

/** What a layer asks of its owner (the main component, or the preset-thumbnail
    renderer). */
class LayerCallback
{
public:
    /** Owners are not deleted through this interface by the layers. */
    virtual ~LayerCallback() = default;

    /** The document's working source image (not owned); null by default. */
    virtual SxImageRgbaBytes* getWorkingImage()                { return nullptr; }

    /** The second source image the owner keeps (not owned); null by default. */
    virtual SxImageRgbaBytes* getOriginalImage()               { return nullptr; }

    /** Repaints the document view. */
    virtual void repaintCanvas() = 0;

    /** Records an undo snapshot of the stack. */
    virtual void pushUndoState() = 0;

    /** Makes the tool the current canvas tool; null clears the owner's and the
        canvas view's current-tool pointers. */
    virtual void selectTool (LayerTool* tool) = 0;

    /** The owner's current canvas tool (not owned); null when none. */
    virtual LayerTool* getCurrentTool()                        { return nullptr; }

    /** Makes the automatic masks of the stack's layers again for the current photo
        (those whose mask recipe was made on another photo and that paint in their
        mask now); true when a layer changed. Message thread; the caller asks for the
        render. Owners without a recipe engine do nothing. */
    virtual bool regenerateRecipe()                            { return false; }
};
