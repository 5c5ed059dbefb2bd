#pragma once

#include "widgets/base/SxComponent.h"

#include <memory>
#include <vector>

class SxImageAlphaByte;
class SxImageButton;
class SxImageRgbaBytes;

/** Told what the custom picture row loaded or lost. */
class SxCustomImageComponentCallback
{
public:
    /** Whether the callback wants the loaded picture (else it gets only the path). */
    virtual bool wantsImage()                                             { return true; }
    /** A picture was loaded (null for a cleared row or a path-only callback); the
        picture is deleted after the call, a callback keeps a copy if it needs one. */
    virtual void customImageChanged (SxImageRgbaBytes* picture, juce::String path) {}
    /** The file chooser was cancelled. */
    virtual void customImageChoiceCancelled()                             {}
    /** The remove button was clicked. */
    virtual void customImageRemoved()                                     {}

protected:
    ~SxCustomImageComponentCallback() = default;
};

//==============================================================================
/** A caption and a picture button: the user chooses a JPEG, PNG or TIFF file with
    a file chooser or by dropping it on the row, sees a 200 x 200 cover-cropped
    thumbnail, and the row reports the loaded picture to its callbacks. */
class SxCustomImageComponent : public SxComponent,
                               public SxControlChangedCallback,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget
{
public:
    /** The name is not applied: the row's name stays empty. */
    SxCustomImageComponent (const juce::String& name, const juce::String& captionText);
    ~SxCustomImageComponent() override;

    /** Shows the picture as a thumbnail (null: the placeholder again). */
    void setCustomImage (const SxImageRgbaBytes* picture);
    /** Shows a one-channel picture as an opaque grey thumbnail (null: the placeholder). */
    void setCustomMask (const SxImageAlphaByte* mask);
    /** The file chooser, as a click on the picture button. */
    void browseForImage();
    /** Loads the file when it exists, else clears the row. */
    void setImagePath (const juce::String& path, bool report);
    /** Loads the file once per callback and reports it (see the class notes). */
    void loadImageFile (const juce::String& path, bool report);
    /** Back to the placeholder; every callback hears of a null picture. */
    void clearImage();

    /** The fitted size of a w x h picture inside 300 x 300 (whole pixels), plus one
        in each direction as the row's loaded copy has it. */
    static juce::Point<int> fittedCopySize (int width, int height) noexcept;

    void controlChanged (juce::Component*) override {}
    void update() override {}
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    std::vector<SxCustomImageComponentCallback*> callbacks;   ///< not owned; owners append
    bool hasPicture = false;                                  ///< a picture is shown or was asked for
    SxImageButton* removeButton = nullptr;                    ///< over the picture's top-left corner (a child)
    juce::Label* caption = nullptr;                           ///< a child
    SxImageButton* pictureButton = nullptr;                   ///< a child
    juce::Image thumbnail;                                    ///< the 200 x 200 thumbnail shown, or null

private:
    void showPicture (const juce::Image& picture);
    void showPlaceholder();
    std::unique_ptr<juce::FileChooser> chooser;
};
