#pragma once

#include "finishing/canvas/CanvasSettings.h"

#include "layers/Layer.h"
#include "layers/SxPlacementToolCallback.h"

#include "core/system/SxSmartPtr.h"

#include <atomic>
#include <optional>

/** The canvas layer ("Canvas"): pinned directly above the base layer, it renders a
    fully transparent image so every layer above it paints onto transparency, and
    its final pass lays the finished painting onto the canvas colour lit by a canvas
    or linen texture, through the painted edge, with the underpainting showing in
    the broken edge.

    It also publishes the document-wide canvas style and scale that the painting
    layers use for their own canvas texture. Render and final pass run on a render
    thread under the global render lock; the edge mask has a lock of its own that
    the placement tool's live preview shares on the message thread. */
class CanvasEffectV2 : public Layer,
                       public SxPlacementToolCallback
{
public:
    /** The construction values, then a random look. The layer is never written into
        a layer preset. */
    CanvasEffectV2();

    /** Deletes the masks, the canvas image and the placement preview. */
    ~CanvasEffectV2() override;

    //==============================================================================
    // Layer

    /** A new default canvas layer. */
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<CanvasEffectV2>(); }
    /** Every construction value again (the edge placement stays), then randomize. */
    void resetToDefaults() override;
    /** A random canvas, edge and underpainting from the framework's generator. */
    void randomize() override;
    /** "Canvas". */
    juce::String getDisplayName() const override             { return "Canvas"; }
    /** "Canvas". */
    juce::String getTypeKey() const override                 { return "Canvas"; }
    /** Forgets the placement tool, then the base teardown. */
    void destroyControls() override;
    /** The placement tool "placementTool" (made active), the edge placement selected. */
    juce::Component* createToolStrip() override;
    /** The dispatcher of the canvas controls, by component ID. */
    void controlChanged (juce::Component* component) override;
    /** Hides the placement tool's selection while there is no edge. */
    void updateControls() override;
    /** The "Adjust" page: canvas style, strength and scale, colour, edge style and the
        edge rows (shown while an edge style is chosen). */
    void createControls() override;
    /** Shows the edge rows exactly while an edge style is chosen, placed at once. */
    void updateEdgeRows (bool immediately = true);
    /** The layer keys, then the canvas keys. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The canvas keys with their repairs, the document-wide keys, then the layer keys. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** A new photo: new canvas colour pick, new edge, placement over the whole image. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** Maps the edge placement from a's size to b's. */
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** Maps the edge placement from b's size to a's. */
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** True: the stack keeps the canvas directly above the base. */
    bool isPinnedAboveBase() const override                  { return true; }
    /** Transparent output, the edge masks and (for previews) the lit canvas image. */
    void render (const RenderRequest& request) override;
    /** The transparent output (rendered when dirty or of another size). */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;
    /** True. */
    bool hasFinalPass() const override                       { return true; }
    /** The finished painting (the request's image below) laid onto the canvas. */
    SxImageRgbaBytes* applyFinalPass (const RenderRequest& request) override;

    //==============================================================================
    // The canvas layer's own operations, in slot order

    /** Rebuilds the generated edge mask when it is marked dirty or of another size. */
    virtual void generateEdgeMask();
    /** Rebuilds the placed edge mask and the underpainting reveal mask for the request. */
    virtual void renderEdge (const RenderRequest& request);

    //==============================================================================
    // Placement tool

    /** The edge placement while there is an edge, else nothing. */
    std::vector<SxPlacement*> getPlacements (LayerTool* tool) override;
    /** Live: builds the half-size preview of the moved edge. Final: drops it, undo, render. */
    void placementChanged (LayerTool* tool, const SxTransform& transform, const SxTransform& before,
                           bool isFinal) override;
    /** False: drag steps show the layer's own half-size preview instead of a render. */
    bool shouldRenderRegion (LayerTool*) override             { return false; }
    /** Gives the layer its placement tool (owned by the tool strip; null forgets it). */
    void setPlacementTool (LayerTool* tool) noexcept          { placementTool = tool; }

    //==============================================================================
    // Other operations

    /** Mixes the underpainting into the canvas image inside the rectangle. */
    void applyUnderpainting (SxImageRgbaBytes& canvas, const SxImageRgbaBytes* composite, const PixelRect& rect);
    /** Picks the canvas colour from the photo when canvasColorFromImage is set. */
    void pickCanvasColorFromImage (const SxImageRgbaBytes* image);
    /** Uses a colour picked from the photo: choice 0..2. */
    void setCanvasColorFromImage (int choice);
    /** Marks the generated edge for rebuilding. */
    void markEdgeDirty() noexcept                             { edgeDirty.store (true); }

    /** The generated edge (read under the edge lock; not owned by the caller). */
    const SxImageAlphaByte* getGeneratedEdgeMask() const noexcept  { return generatedEdgeMask.get(); }
    /** The placed edge of the last render (not owned by the caller). */
    const SxImageAlphaByte* getPlacedEdgeMask() const noexcept     { return placedEdgeMask.get(); }
    /** The underpainting reveal mask of the last render (not owned by the caller). */
    const SxImageAlphaByte* getUnderpaintRevealMask() const noexcept { return underpaintRevealMask.get(); }
    /** The lit canvas of the last preview render (not owned by the caller). */
    const SxImageRgbaBytes* getCanvasImage() const noexcept   { return canvasImage.get(); }
    /** The live placement preview (not owned by the caller). */
    const SxImageRgbaBytes* getPlacementPreview() const noexcept { return placementPreview.get(); }

    /** The stored look. */
    CanvasSettings settings;

private:
    SxRef<SxImageAlphaByte> underpaintRevealMask;
    std::atomic<bool> edgeDirty { true };
    juce::CriticalSection edgeLock;
    SxRef<SxImageAlphaByte> generatedEdgeMask;
    SxRef<SxImageAlphaByte> placedEdgeMask;
    SxRef<SxImageRgbaBytes> canvasImage;
    SxRef<SxImageRgbaBytes> placementPreview;
    LayerTool* placementTool = nullptr;

    void writeDocumentKeys (bool withArtisticEdge);
    void showPlacementToolButton();
    void placeEdgeOverWorkingImage();
    /** Fills the image with the canvas colour and lights the canvas relief on it: all
        of it, or with litRegion only the relief's tiles that meet that region (none
        when it is empty), each as lighting all of it lights it. */
    void fillLitCanvas (SxImageRgbaBytes& image, float textureScale, const std::optional<PixelRect>& litRegion = std::nullopt) const;
    void buildCanvasImage (const SxImageRgbaBytes& size, float requestScale);
    void drawEdgeStrokes (const RenderRequest& request);

    JUCE_DECLARE_NON_COPYABLE (CanvasEffectV2)
};
