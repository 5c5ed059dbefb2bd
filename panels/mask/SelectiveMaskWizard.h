#pragma once

#include "app/shell/document/GenericAppDocument.h"
#include "layers/effect/SelectiveMaskDelegate.h"
#include "layers/effect/SxBrushToolCallback.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectMaskRecipe.h"
#include "presets/analysis/SelectiveMaskBuilder.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/layout/SxSlideInComponent.h"
#include "widgets/segments/SxSegmentButton.h"

#include <memory>

class LayerCallback;
class LayerTool;
class SelectiveMaskWizardUI;
class SxBrushLineTool;

/** The "Selective Mask" side panel in which the user decides where an effect
    paints: keep (green) and remove (red) brushes on the canvas, "Auto Select
    Subject", "Randomize Mask", Invert and Reset, with the photo tinted blue where
    the mask is. Each change rebuilds the mask on a worker behind a "Rendering..."
    panel (SelectiveMaskRenderThread); a finished stroke or a generated mask waits
    100 ms first, which Apply, Invert and the next stroke cut short. Apply hands the
    mask and its recipe to the delegate; a wizard that changed nothing, a dismissal
    and a generated mask that came out empty or full leave the effect's mask alone.
    A delegate deleted while the wizard is open or sliding out ends it as a
    dismissal would, and is never called again. The slide-in panel owns the wizard.
    Message thread, except rebuildMask. */
class SelectiveMaskWizard : public SxComponent,
                            public juce::Button::Listener,
                            public SxControlChangedCallback,
                            public SegmentControllerCallback,
                            public SxUIComponentCallback,
                            public SxSlideInComponentCallback,
                            public GenericAppDocumentPaintCallback,
                            public juce::MultiTimer,
                            public SxBrushLineToolCallback,
                            public SelectiveMaskDelegate::Watcher
{
public:
    /** The timer of a pending rebuild and the one that offers the tips. */
    static constexpr int kRebuildTimer = 100, kTipsTimer = 2000;

    /** An empty wizard reporting to the delegate (not owned; watched, so that its
        deletion ends the wizard); the layers' owner (not owned, may be null)
        selects its brush tools. */
    SelectiveMaskWizard (SelectiveMaskDelegate* delegate, LayerCallback* layers);
    ~SelectiveMaskWizard() override;

    /** Makes every "Selective Mask" button open a wizard (installs the layers' opener). */
    static void installOpener();

    /** Shows the wizard for one effect: as wide as widthSource, over the source photo
        (retained), editing copies of the mask and the recipe; runs the first rebuild. */
    void open (juce::Component& widthSource, SxImageRgbaBytes& sourceImage, const SelectMaskData& mask,
               const SelectMaskRecipe& recipe);

    /** Offers the three tip pages (forced: shown even when they were seen). */
    virtual void showTips (bool force);
    /** Repaints the stored strokes into the guide and the stroke overlay. */
    virtual void replayStoredStrokes();

    /** Recomputes the mask (the worker's part of a rebuild). */
    void rebuildMask();
    /** Runs a rebuild now and waits for it; a request during a running rebuild runs
        right after it. */
    void runRebuild();

    // Controls
    void buttonClicked (juce::Button* button) override          { controlChanged (button); }
    void uiComponentChanged (juce::Component* control) override { controlChanged (control); }
    void controlChanged (juce::Component* control) override;
    void segmentChanged (int, juce::Component*) override        {}
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback (int timerID) override;

    // The slide-in panel
    void slideInComponentClosed (SxSlideInComponent* panel) override;
    void slideInComponentDismissed (SxSlideInComponent* panel) override;

    /** The delegate is being destroyed: the wizard ends on the next turn of the
        message loop (a cancel with nobody to tell) and its panel slides out. */
    void selectMaskDelegateDestroyed() override;

    // The canvas
    void paintOnCanvas (GenericAppDocument& view, juce::Graphics& g) override;
    void paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                       const SxBrush* toolBrush, bool shouldErase) override;
    void strokeStep() override {}
    void strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points) override;
    bool canPaint() override                                    { return ! rendering && ! finished; }

    /** The mask being edited and its recipe. */
    const SelectMaskData& getWorkingMask()                      { return builder.getWorkingMask(); }
    const SelectMaskRecipe& getRecipe()                         { return builder.getRecipe(); }
    /** The rendered mask (0 or 255), null before the first rebuild. */
    const SxImageAlphaByte* getMaskImage() const noexcept       { return builder.getMaskImage(); }
    /** Whether the user changed something since the wizard opened. */
    bool isEdited() const noexcept                              { return edited; }
    /** Whether a rebuild is running. */
    bool isRebuilding() const noexcept                          { return rendering; }
    /** How many rebuilds have ended. */
    int getRebuildCount() const noexcept                        { return rebuilds; }

    SelectiveMaskWizardUI* getToolColumn() const noexcept       { return toolColumn; }
    SxBrushLineTool* getBrushOnTool() const noexcept            { return brushOn; }
    SxBrushLineTool* getBrushOffTool() const noexcept           { return brushOff; }
    SxSlideInComponent* getSlideIn() const noexcept             { return slideIn; }

    /** Diameter of both brushes in image pixels (the "Brush Size" slider). */
    float brushSize = 30.0f;

private:
    enum class Ending { none, apply, cancel };

    void rebuildToolColumn();
    void createBrushTools();
    void requestGeneratedMask (bool subject);
    void invertMask();
    void resetMask();
    void applyMask();
    void cancelMask();
    void end (Ending how);
    void endWithoutDelegate();
    void leaveCanvas();
    void takeOverPreviews();
    /** Tells the person that Auto Select Subject found nothing because the subject
        model is missing or unusable (message thread, after the rebuild). */
    void reportSubjectNotFound();
    void refreshStrokeArea (const PixelRect& area);
    GenericAppDocument* canvasView() const;

    juce::WeakReference<SelectiveMaskDelegate> delegate;   ///< not owned; null once deleted
    LayerCallback* layers = nullptr;                  ///< the layers' owner; not owned, may be null
    SelectiveMaskWizardUI* toolColumn = nullptr;      ///< a child
    /** The panel until it has told this wizard that it ends (it then deletes itself). */
    juce::Component::SafePointer<SxSlideInComponentDocumentActive> slideIn;
    SelectiveMaskBuilder builder;
    SxRef<SxImageRgbaBytes> source;

    std::unique_ptr<LayerTool> brushOnTool, brushOffTool;
    SxBrushLineTool* brushOn = nullptr;
    SxBrushLineTool* brushOff = nullptr;

    /** What the message thread draws: copies handed over when a rebuild has ended,
        so that painting never reads what the worker writes. */
    juce::Image shownPreview, shownStrokes;

    /** The mask, recipe and edited flag before a generated mask was asked for, put
        back when the generated mask covers all or nothing. */
    struct BeforeGenerated
    {
        SelectMaskData mask;
        SelectMaskRecipe recipe;
        bool edited = false;
    };
    std::unique_ptr<BeforeGenerated> beforeGenerated;
    bool generationRestored = false;   ///< set by the worker
    bool subjectFailed = false;        ///< set by the worker: the subject model failed in this rebuild

    bool strokeInProgress = false, edited = false, eraseStroke = false;
    bool rendering = false, rebuildAgain = false, finished = false;
    Ending pendingEnd = Ending::none;
    int rebuilds = 0;

    JUCE_DECLARE_NON_COPYABLE (SelectiveMaskWizard)
};
