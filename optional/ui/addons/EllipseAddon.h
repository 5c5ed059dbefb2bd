#pragma once

#include "layers/AddonCallback.h"
#include "layers/effect/SxEllipseToolCallback.h"

#include "core/system/SxSmartPtr.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxEllipseTool;
class SxImageAlphaByte;

/** Gives a layer up to four "detail" ellipses: areas where it paints finer detail
    or keeps focus. An SxEllipseTool ("ellipseTool") edits the list on the canvas;
    its option row has "Add Detail" / "Delete Detail" buttons, "Invert" and
    "Apply". Before every render of the layer the ellipses become a soft one-channel
    mask the size of the image below (detailMask): near 0 in an ellipse's inner
    part rising to 255 outside, or the reverse while inverted. How the layer uses
    the mask is its own business.

    Saved with the layer in a 1000 x 1000 frame under "numberEllipses" and the
    ellipse keys of the painting effects (ellipse 0 plain, ellipse n with n
    appended). Loading reads at most the tool's four ellipses, and only those whose
    keys are stored.

    Message thread, except renderHook, which the layer's render runs. */
class EllipseAddon : public SxEllipseToolCallback,
                     public AddonCallback
{
public:
    /** The most ellipses the tool keeps and a load reads. */
    static constexpr int kMaximumEllipses = 4;

    /** Registers with the layer (which owns the add-on from now on); no ellipses. */
    explicit EllipseAddon (Layer& layer);
    ~EllipseAddon() override;

    //==============================================================================
    // The ellipse tool's callback and the add-on's own operations

    /** The tool changed the ellipses: the layer reloads its controls and its owner
        records an undo snapshot. */
    void ellipsesChanged() override;
    /** The list the tool edits in place. */
    std::vector<SxEllipse>& getEllipses() override        { return ellipses; }
    /** Whether the add-on takes ellipses: true. */
    virtual bool acceptsEllipses()                          { return true; }
    /** Clears every ellipse's selected flag. */
    virtual void deselectAllEllipses();
    /** Whether createTools builds the tool for the layer: true. */
    virtual bool wantsTools (Layer*)                        { return true; }
    /** Draws the ellipses (radii enlarged by 1.2) into the image: one ellipse writes
        every pixel, several are merged as a soft union (v + (255 - v) x s / 255). */
    virtual void renderEllipses (SxImageAlphaByte& image);

    /** Flips invert; returns the new value. */
    bool toggleInvert()                                     { invert = ! invert; return invert; }
    /** Sets invert. */
    void setInvert (bool shouldInvert)                      { invert = shouldInvert; }
    bool isInverted() const noexcept                        { return invert; }
    /** The ellipse "Add Detail" adds: centred on the working image, radii a fifth of
        its sides, inner ratio 0.4, selected, turned by up to 0.1 radians (none in
        modes 5 and 6). */
    SxEllipse makeDefaultEllipse() const;

    /** The mask the last render built (owned); null before the first. */
    SxImageAlphaByte* getDetailMask() const noexcept        { return detailMask.get(); }

    //==============================================================================
    // AddonCallback
    /** "invertEllipseButton" toggles invert; "addEllipseTool" adds the default
        ellipse while fewer than the tool's maximum exist; "removeEllipseTool"
        deletes the selected one (the last one too). After an add or a remove the
        buttons follow the count and the tool is shown and made current. */
    void controlChanged (juce::Component* component) override;
    /** The tool and its option row, handed to the layer (when wantsTools). */
    void createTools (Layer* layer) override;
    /** Replaces the list by the stored ellipses mapped to the working image. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Writes the ellipses mapped to the 1000 x 1000 frame; nothing when there are none. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The remove button follows whether there are ellipses. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** Forgets the tool and buttons (the layer deletes them). */
    void destroyControls() override;
    /** Maps every ellipse from a's size to b's. */
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** Maps every ellipse from b's size back to a's. */
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** While maskEnabled: a new detailMask of the image below's size, with the ellipses drawn. */
    void renderHook (const RenderRequest& request) override;

    /** Set: renderHook builds the mask; true at construction. */
    bool maskEnabled = true;
    SxEllipseTool* ellipseTool = nullptr;       ///< owned by the layer once handed over
    juce::Button* addButton = nullptr;          ///< "addEllipseTool", in the tool's row
    juce::Button* removeButton = nullptr;       ///< "removeEllipseTool", in the tool's row

private:
    /** The working image's size (0 x 0 without one). */
    void workingSize (int& width, int& height) const;
    void updateButtons();

    std::vector<SxEllipse> ellipses;
    bool invert = false;
    SxRef<SxImageAlphaByte> detailMask;

    JUCE_DECLARE_NON_COPYABLE (EllipseAddon)
};
