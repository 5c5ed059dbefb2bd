#pragma once

#include <mutex>

#include "finishing/signature/SignatureSettings.h"

#include "layers/Layer.h"
#include "layers/SxPlacementToolCallback.h"

#include "core/system/SxSmartPtr.h"

#include <memory>
#include <vector>

/** The signature layer ("Signature"): the artist's signature, typed in an installed
    font or drawn, turned into a mask, placed on the canvas by its placement and
    painted over the layers below as brush dabs in the signature colour through the
    textured sprite renderer, lit by the document's canvas texture.

    render and getRenderedImage run on a rendering thread; render holds the global
    render lock and force-releases the shared GL context before it leaves it.
    Everything else (settings, placement, edits) runs on the message thread. */
class VelmoriaSignatureLayer : public Layer,
                               public SxPlacementToolCallback
{
public:
    /** A random alignment and font, the text "Signature", then a random look. */
    VelmoriaSignatureLayer();
    /** Frees the images and the drawn strokes. */
    ~VelmoriaSignatureLayer() override;

    //==============================================================================
    // Layer

    /** A new default VelmoriaSignatureLayer. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<VelmoriaSignatureLayer>(); }
    /** Frees the drag preview and the mask copy, forgets the tool, then the base teardown. */
    void destroyControls() override;
    /** The centre-resize placement tool "placementTool" (made active, live reports on),
        the signature's placement selected. */
    juce::Component* createToolStrip() override;
    /** Typed style, white, overlay "Artistic_01", then randomize. */
    void resetToDefaults() override;
    /** Stroke size, volume, overlay strength, seed, size jitter and opacity from the
        framework's generator. */
    void randomize() override;
    /** "Signature" (also the type key). */
    juce::String getDisplayName() const override             { return "Signature"; }
    /** 1. */
    int getControlPanelStyle() const override                { return 1; }
    /** 1. */
    int getTabPageCount() const override                     { return 1; }
    /** The "Adjust" page: stroke sliders, the style switch and the Type and Paint panels. */
    void createControls() override;
    /** Reloads every bound control, enables Apply while edits wait, shows the
        panel of the style (400 ms). */
    void updateControls() override;
    /** The text editor, the font choice and the paint editor's buttons; true when
        they were handled. */
    bool adjustPageControlChanged (juce::Component* component);
    /** The paint editor's mask size. */
    static constexpr int drawingMaskWidth = 1400, drawingMaskHeight = 500;
    /** The ink mask of the drawn preview (1400 x 500, 255 = no ink; not owned by the caller). */
    SxImageAlphaByte* getDrawingMask() const noexcept        { return drawingMask.get(); }
    /** "resetImageToolButton" recentres the signature; anything else applies the
        edits and renders. */
    void controlChanged (juce::Component* component) override;
    /** The layer keys, then the signature keys. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The signature keys, then the layer keys. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Blanks the drawing preview and recentres the signature on the new image. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** Maps the placement from a's size to b's. */
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** Maps the placement from b's size to a's. */
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** Paints the signature dabs into signatureImage and over the image below: the
        look as its saved settings give it back (storedSignatureLook). */
    void render (const RenderRequest& request) override;
    /** The signature over the image below inside the region, with the layer opacity. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;

    //==============================================================================
    // Placement tool

    /** The signature's placement. */
    std::vector<SxPlacement*> getPlacements (LayerTool* tool) override { return { &settings.edgePlacement }; }
    /** Final: drops the preview and renders. During a drag of the layer's placement
        tool: a quarter-size preview of the last mask at the new placement. */
    void placementChanged (LayerTool* tool, const SxTransform& transform, const SxTransform& before, bool isFinal) override;
    /** False: drag steps show the layer's own quarter-size preview instead of a render. */
    bool shouldRenderRegion (LayerTool*) override             { return false; }
    /** The tool whose drags get a preview (not owned; null for none). */
    void setPlacementTool (LayerTool* tool) noexcept          { placementTool = tool; }
    /** The drag preview (not owned by the caller; null outside a drag). */
    const SxImageRgbaBytes* getDragPreview() const noexcept   { return dragPreview.get(); }

    //==============================================================================
    // Edits

    /** The text editor changed: new text, edits pending. */
    void editText (const juce::String& newText);
    /** A font was chosen (item ID): edits pending, a render asked for. */
    void chooseFont (int itemId);
    /** The paint editor applied its strokes (700 x 250 frame): they replace the drawn
        signature and the layer renders. */
    void applyDrawnStrokes (const std::vector<std::vector<StrokePoint>>& lists);
    /** Places the signature at the centre of the working image, 700 x 250. */
    void recentre();
    /** Whether text or font edits wait for Apply. */
    bool hasUnappliedEdits() const noexcept                   { return unappliedEdits; }

    //==============================================================================
    // Results

    /** The painted signature dabs of the last render (not owned by the caller). */
    const SxImageRgbaBytes* getSignatureImage() const noexcept { return signatureImage.get(); }
    /** The signature mask of the last render, at the placement size (not owned). */
    std::shared_ptr<const SxImageAlphaByte> getSignatureMask() const;
    /** The placed mask of the last render, at the image size (not owned). */
    const SxImageAlphaByte* getPlacedMask() const noexcept    { return placedMask.get(); }
    /** The font fallback message of the last mask, empty when the font was found. */
    juce::String getFontMessage() const                       { return fontMessage; }
    /** The box the signature is painted in on an image of width x height at the render
        scale: the placement as the saved settings give it back, moved (and shrunk about
        its centre where the picture is too small for it) so that the box and the paint of
        the dabs around it stay inside the image, off its edge. Needs the content bundle's
        brush frames (without them, a square dab's reach). */
    SxPlacement paintedPlacement (int width, int height, float scale) const;
    /** How many dabs the last render drew. */
    int getLastDabCount() const noexcept                      { return lastDabCount; }

    //==============================================================================
    // Settings

    SignatureSettings settings;    ///< the stored look

private:
    /** render(); without composeOutput the output image is left for the caller to fill
        (getRenderedImage writes all of it when its region covers the image). */
    void paintSignature (const RenderRequest& request, bool composeOutput);

    bool unappliedEdits = false;
    SxRef<SxImageAlphaByte> drawingMask;
    SxRef<SxImageRgbaBytes> signatureImage;
    PixelRect paintedRegion;   ///< where signatureImage may hold paint (transparent elsewhere)
    std::shared_ptr<const SxImageAlphaByte> signatureMaskCopy;   ///< made by the render thread, read by drags: under maskCopyLock
    mutable std::mutex maskCopyLock;
    SxRef<SxImageAlphaByte> placedMask;
    SxRef<SxImageRgbaBytes> dragPreview;
    juce::String fontMessage;
    int lastDabCount = 0;
    LayerTool* placementTool = nullptr;

    juce::Colour editOverlayColour { juce::Colours::transparentBlack };

    StrokePoint workingImageSize() const;
    /** Makes the drawing mask when missing and empties it (the preview keeps using it). */
    void resetDrawingMask();

    JUCE_DECLARE_NON_COPYABLE (VelmoriaSignatureLayer)
};
