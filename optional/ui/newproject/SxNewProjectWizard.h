#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/imagelist/GenericImageList.h"
#include "widgets/imagelist/SxCustomImageComponent.h"

#include <cstdint>
#include <memory>
#include <vector>

class SxColorPickerStandAlone;
class SxImageButton;
class SxImageComponent;
class SxLabel;
class SxLabelSegmentController;
class SxNewProjectImageSizeButton;
class SxNewProjectTextBoxItem;
class SxNewProjectWizard;
class SxPaintComponent;
class SxRoundedComponent;
class SxThreeImageButton;

/** What the new-project wizard hands over when the user starts a project. */
struct NewProjectSettings
{
    /** The background kinds (the segments "Image", "Color", "Paper"). */
    enum BackgroundMode { imageBackground = 0, colourBackground = 1, paperBackground = 2 };

    int32_t width = 0;                  ///< project size in pixels, within the document limits
    int32_t height = 0;
    int32_t backgroundMode = colourBackground;
    std::uint32_t backgroundColour = 0; ///< colour word (byte 0 alpha, then red, green, blue)
    juce::String textureName;           ///< a "ScrapbookPapers" entry, without folder and extension
    juce::File imageFile;               ///< the chosen or dropped picture
    /** The picture as the program's photo loader decoded it (image mode); null otherwise. */
    SxRef<SxImageRgbaBytes> image;
};

/** The creator of a new-project wizard. */
class SxNewProjectWizardDelegate
{
public:
    virtual ~SxNewProjectWizardDelegate() = default;
    /** The user started a project; the settings are the delegate's from now on. */
    virtual void newProjectRequested (std::unique_ptr<NewProjectSettings> settings) = 0;
    /** The wizard closed (it deletes itself right after). */
    virtual void wizardClosed (SxNewProjectWizard* wizard) = 0;
    /** "Open Project" was clicked; the wizard stays until closed. */
    virtual void openProjectRequested (SxNewProjectWizard* wizard) = 0;
};

/**
    The welcome panel for starting a project without a photo.

    On the left a slide show of tip pictures with captions; on the right the user
    chooses a background (a picture of their own, a plain colour or a paper texture)
    and a size (square, tall, wide or a typed width and height), then presses "New
    Project": the settings go to the delegate and the wizard closes. It also offers
    "Open Project" and "More Info...", takes a JPEG, PNG or TIFF dropped on it as the
    background picture (starting the project at once), and closes on a click on the
    canvas behind it. The last choices are kept in the user settings.

    Typed and stored sizes are held to the document limits the program keeps
    elsewhere (each side 1 … the stored forms' largest side, and no more pixels than
    the photo loader decodes); a picture, chosen or dropped, is read through the
    program's photo loader, and one that it does not read starts nothing.

    The creator sizes the wizard, adds it to its window and calls buildWizard.
    Message thread.
*/
class SxNewProjectWizard : public SxComponent,
                           public juce::Button::Listener,
                           public SxControlChangedCallback,
                           public GenericImageListCallback,
                           public SxCustomImageComponentCallback,
                           public SxColorPickerCallback,
                           public juce::FileDragAndDropTarget,
                           public juce::MultiTimer,
                           public SxPaintComponentCallback
{
public:
    /** The preset sizes: square, tall, wide. */
    static constexpr int kSquareSide = 3000, kPortraitWidth = 2376, kPortraitHeight = 3360;
    /** The timer that starts the project after a picture was chosen ("DONE"). */
    static constexpr int kDoneTimerId = 1146048069;

    /** At least one tip picture and at least as many captions. */
    SxNewProjectWizard (SxNewProjectWizardDelegate* delegate, const juce::Array<juce::Image>& tipImages,
                        const juce::String& moreInfoUrl, const juce::StringArray& tipCaptions);
    ~SxNewProjectWizard() override;

    /** Defaults: Color, wide, white, 4000 x 2500, "sketch00", a random tip; no widgets. */
    virtual void resetState();
    /** Whether the interface is built. */
    virtual bool isBuilt() const                            { return container != nullptr; }
    /** Builds the interface from the user settings (defaults where none are stored). */
    virtual void buildWizard();
    /** Stops listening to the canvas, tells the delegate, and deletes the wizard. */
    virtual void closeWizard();

    /** Moves editing between the two size boxes; whether either had the focus. */
    bool swapSizeBoxFocus();

    /** Each side held to 1 … the largest side the stored forms take, and the area to
        the most pixels the photo loader decodes (the height gives way). */
    static juce::Point<int> clampToDocumentLimits (int width, int height);

    //==============================================================================
    void controlChanged (juce::Component* component) override;
    void buttonClicked (juce::Button* button) override      { controlChanged (button); }
    void imageListItemSelected (GenericImageList* list, int index) override;
    bool wantsImage() override                              { return true; }
    void customImageChanged (SxImageRgbaBytes* picture, juce::String path) override;
    void customImageChoiceCancelled() override;
    void customImageRemoved() override;
    void colorChanged (juce::Component* source, SxColourWord word) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void timerCallback (int timerId) override;
    void paintComponent (SxPaintComponent* component, juce::Graphics& g) override;

    void mouseMove (const juce::MouseEvent&) override       {}
    void mouseEnter (const juce::MouseEvent&) override      {}
    void mouseExit (const juce::MouseEvent&) override       {}
    void mouseDown (const juce::MouseEvent&) override       {}
    void mouseDrag (const juce::MouseEvent&) override       {}
    /** A click on the canvas behind (the component "GenericAppDocument") closes the wizard. */
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override                                 {}

    //==============================================================================
    SxNewProjectWizardDelegate* delegate;                   ///< not owned
    EaseComponentAnimator animator;
    int pageIndex = 0;
    juce::Array<juce::Image> tipImages;
    juce::String moreInfoUrl;
    int backgroundMode = NewProjectSettings::colourBackground;
    int sizeMode = 2;                                       ///< 0 square, 1 tall, 2 wide, 3 custom
    SxColourWord backgroundColour = 0xffffffffu;
    juce::String textureName;
    juce::File imageFile;
    SxRef<SxImageRgbaBytes> image;                          ///< the decoded picture of imageFile
    int width = 4000, height = 2500;
    bool presetSizeChosen = false;                          ///< read and cleared by the size boxes
    std::vector<SxImageComponent*> pageDots;
    juce::StringArray tipCaptions;

    // Widgets (children of the wizard's tree, which owns them).
    SxRoundedComponent* container = nullptr;
    SxPaintComponent* separator = nullptr;
    SxColorPickerStandAlone* colourPicker = nullptr;
    SxLabelSegmentController* segmentControl = nullptr;
    SxCustomImageComponent* customImage = nullptr;
    GenericImageList* paperList = nullptr;
    SxLabel* captionLabel = nullptr;
    SxLabel* hintLabel = nullptr;
    SxPaintComponent* tipPainter = nullptr;
    SxComponent* customSizePanel = nullptr;
    SxComponent* hintPanel = nullptr;
    SxNewProjectImageSizeButton* sizeButtons[4] {};
    SxImageButton* leftButton = nullptr;
    SxImageButton* rightButton = nullptr;
    SxNewProjectTextBoxItem* widthBox = nullptr;
    SxNewProjectTextBoxItem* heightBox = nullptr;
    SxThreeImageButton* doneButton = nullptr;

private:
    void clearWidgetPointers();
    void readSettings();
    void saveValue (const juce::String& key, const juce::var& value);
    void saveColourAndTexture();
    void commonTail();
    void chooseSize (int mode);
    void moveHintPanel (int y);
    void showChooserFor (int mode);
    /** Reads the picture through the photo loader; false (and a note on the panel)
        when it does not read. */
    bool takePicture (const juce::File& file);
    void startProject();

    juce::Component* listenedCanvas = nullptr;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE (SxNewProjectWizard)
};
