#pragma once

#include "app/shell/document/GenericAppDocument.h"
#include "core/geometry/SxPlacement.h"
#include "core/system/SxSmartPtr.h"
#include "layers/SxPlacementToolCallback.h"
#include "panels/source/SelectSourceDelegate.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/imagelist/SxCustomImageComponent.h"
#include "widgets/layout/SxSlideInComponent.h"
#include "widgets/segments/SxSegmentButton.h"

#include <functional>
#include <memory>

class LayerCallback;
class LayerTool;
class SourcePictureTarget;

/** The slide-in "Source Wizard" a layer row opens from its source-image button:
    the user loads a picture of their own ("Load Custom Image"), which is fitted
    into the canvas image and shown over the canvas at 75% opacity; a placement
    tool moves, scales and rotates it. Apply hands the placed picture to the
    target (which swaps the document's photo for it and keeps the layers);
    closing the slide-in drops it. Both end the tool and the overlay. The tool
    comes from the installed placement-tool maker (none: the picture stays where
    it was fitted). Message thread. */
class SelectSourceWizard : public SxComponent,
                           public juce::Button::Listener,
                           public SxControlChangedCallback,
                           public SegmentControllerCallback,
                           public SxUIComponentCallback,
                           public SxSlideInComponentCallback,
                           public GenericAppDocumentPaintCallback,
                           public juce::MultiTimer,
                           public SxCustomImageComponentCallback,
                           public SxPlacementToolCallback
{
public:
    /** The layers' owner gives the canvas image's size and selects the wizard's
        tool (null: no tool is selected, the picture fits the rendered picture). */
    SelectSourceWizard (SelectSourceDelegate* delegate, LayerCallback* layers);
    ~SelectSourceWizard() override;

    /** Lays itself over the host's width, builds the panel and shows the slide-in;
        a given picture becomes the custom picture (copied). */
    void openSourceWizard (juce::Component* host, const SxImageRgbaBytes* picture);

    /** Does nothing (the info button's refresh). */
    virtual void refreshWizard() {}

    bool keyPressed (const juce::KeyPress& key) override;
    void update() override {}
    void buttonClicked (juce::Button* button) override        { controlChanged (button); }
    void controlChanged (juce::Component* control) override;
    void segmentChanged (int, juce::Component*) override     {}
    void uiComponentChanged (juce::Component* control) override { controlChanged (control); }
    void slideInComponentClosed (SxSlideInComponent* panel) override;
    void slideInComponentDismissed (SxSlideInComponent* panel) override;
    void paintOnCanvas (GenericAppDocument& view, juce::Graphics& g) override;
    void timerCallback (int timerID) override;

    bool wantsImage() override                                { return true; }
    void customImageChanged (SxImageRgbaBytes* picture, juce::String path) override;
    void customImageChoiceCancelled() override                {}
    void customImageRemoved() override;

    std::vector<SxPlacement*> getPlacements (LayerTool*) override { return { &placement }; }

    /** The chosen picture fitted into the canvas, as the wizard places it. */
    void chooseCustomImage (const SxImageRgbaBytes& picture);
    /** Apply: hands the placed picture to the target, then ends like a close. */
    void applyPicture();
    /** Ends the tool and the overlay (Apply and close). */
    void finish();

    /** Makes the tool that moves the wizard's placement on the canvas. */
    using PlacementToolMaker = std::function<std::unique_ptr<LayerTool> (SxPlacementToolCallback&)>;
    /** Installs the maker (an empty one removes it). */
    static void setPlacementToolMaker (PlacementToolMaker maker);

    SelectSourceDelegate* delegate = nullptr;     ///< the row that opened it; not owned
    LayerCallback* layers = nullptr;              ///< the layers' owner; not owned, may be null
    SourcePictureTarget* target = nullptr;        ///< receives Apply; not owned
    EaseComponentAnimator animator;
    SxRef<SxImageRgbaBytes> customPicture;
    juce::Image pictureImage;
    SxPlacement placement;
    std::unique_ptr<LayerTool> placementTool;
    SxCustomImageComponent* customImageComponent = nullptr;   ///< a child
    SxSlideInComponentDocumentActive* slideIn = nullptr;      ///< owns itself while shown
    bool applied = false;

private:
    GenericAppDocument* canvasView() const;
};
