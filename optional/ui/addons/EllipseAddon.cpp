/*
 * Keeps a short list of focus ellipses for one layer and turns them into a soft mask for the
 * layer's render. The ellipse tool edits the list in place through the callback, while the
 * option-row buttons come back through controlChanged, which matches them by name. renderHook
 * rebuilds the mask from the list at the size of the image below. Ellipse coordinates are in
 * pixels of the working image, so saving, loading and the two rescale methods convert them.
 * createTools sets the tool and button pointers, and destroyControls drops them while the list
 * stays.
 */
#include "optional/ui/addons/EllipseAddon.h"

#include "optional/ui/addons/BrushMaskToolRows.h"

#include "app/shell/GenericAppComponent.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/RenderRequest.h"
#include "layers/effect/kit/FocusEllipses.h"
#include "tools/SxEllipseTool.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxRoundRectangleButton.h"

#include <cmath>

namespace
{
    const StrokePoint kFrame { 1000.0f, 1000.0f, 1.0f, 0.0f, 0.0f, 0.0f };

    StrokePoint sizePoint (int width, int height) { return { (float) width, (float) height, 1.0f, 0.0f, 0.0f, 0.0f }; }

    StrokePoint sizeOf (const SxImageRgbaBytes* image)
    {
        return image != nullptr ? sizePoint (image->width, image->height) : sizePoint (0, 0);
    }

    // Ellipse 0 uses the bare key and later ones append their index: index 2 turns "ellipseXValue"
    // into "ellipseXValue2".
    juce::String ellipseKey (const char* base, int index)
    {
        return index == 0 ? juce::String (base) : juce::String (base) + juce::String (index);
    }

    // A missing key reads as 0, and so does a stored NaN or infinity, which would otherwise spread
    // through the mapping into the mask.
    float readFinite (const SxPropertySet& set, const juce::String& key)
    {
        const double v = set.getDoubleValue (key, 0.0);
        return std::isfinite (v) ? (float) v : 0.0f;
    }

    void addRowLabel (juce::Component& row, const juce::String& name, const juce::String& text, int x, int y, int w, int h)
    {
        auto* label = new SxLabel (name, text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setMinimumHorizontalScale (1.0f);
        label->setInterceptsMouseClicks (false, false);
        row.addAndMakeVisible (label);
        label->setBounds (x, y, w, h);
    }

    // The name doubles as the component ID and is what controlChanged compares, so renaming a
    // button means changing both places. The drawn mark depends on the picture name:
    // "tool_ellipseadd" contains "add" and gets the plus, "tool_ellipsedelete" gets the minus.
    juce::Button* addImageButton (juce::Component& row, Layer& layer, const juce::String& name, const juce::String& image,
                                  juce::Rectangle<int> bounds, const juce::String& tooltip)
    {
        auto* button = new SxImageButton (name);
        button->setComponentID (name);
        using Mark = BrushMaskToolRows::Mark;
        const auto mark = image.contains ("add") ? Mark::plus : Mark::minus;
        button->setImages (false, true, true, BrushMaskToolRows::toolPicture (image, mark, false), 1.0f, {},
                           BrushMaskToolRows::toolPicture (image + "_hover", mark, false), 1.0f, {},
                           BrushMaskToolRows::toolPicture (image + "_active", mark, true), 1.0f, {});
        button->setTooltip (tooltip);
        button->addListener (&layer);
        row.addAndMakeVisible (button);
        button->setBounds (bounds);
        return button;
    }

    bool inQuietMode()
    {
        auto* app = dynamic_cast<GenericAppComponent*> (getMainAppComponent());
        return app != nullptr && app->isMode (7);
    }
}

EllipseAddon::EllipseAddon (Layer& owner) : AddonCallback (owner) {}

EllipseAddon::~EllipseAddon() = default;

//==============================================================================
void EllipseAddon::ellipsesChanged()
{
    if (auto* layer = getLayer())
    {
        layer->updateControls();
        layer->pushUndoState();
    }
}

void EllipseAddon::deselectAllEllipses()
{
    for (auto& e : ellipses)
        e.selected = false;
}

// The outputs are zeroed first, so a missing layer, owner or image leaves 0 x 0 for the caller to
// deal with.
void EllipseAddon::workingSize (int& width, int& height) const
{
    width = height = 0;
    auto* layer = getLayer();
    auto* owner = layer != nullptr ? layer->getOwner() : nullptr;
    if (auto* working = owner != nullptr ? owner->getWorkingImage() : nullptr)
    {
        width = working->width;
        height = working->height;
    }
}

// A 1001 x 750 working image gives centre (500, 375) and radii (200, 150), as the divisions are
// whole-number ones. Without a working image, centre and radii are all 0. updateTrig comes last,
// once rotation and radii are set.
SxEllipse EllipseAddon::makeDefaultEllipse() const
{
    int w = 0, h = 0;
    workingSize (w, h);
    SxEllipse e;
    e.center = sizePoint (w / 2, h / 2);
    e.radii = sizePoint (w / 5, h / 5);
    // A draw from 0 to 1 becomes a turn between -0.1 and 0.1. Quiet mode gives exactly 0, so the
    // same image size yields the same ellipse.
    e.rotation = inQuietMode() ? 0.0 : systemRandomFloat() * 0.2 - 0.1;
    e.inner = 0.4;
    e.selected = true;
    e.updateTrig();
    return e;
}

void EllipseAddon::renderEllipses (SxImageAlphaByte& image)
{
    if (ellipses.empty() || image.width <= 0 || image.height <= 0)
        return;

    // Enlarging a copy matters: the mask is rebuilt again and again, and scaling the tool's own
    // list would make the ellipses grow by a fifth each time. A radius of 200 is drawn as 240.
    std::vector<SxEllipse> enlarged (ellipses);
    for (auto& e : enlarged)
    {
        e.radii.x *= 1.2f;
        e.radii.y *= 1.2f;
        e.updateTrig();
    }
    if (enlarged.size() == 1)
    {
        renderEllipseMask (enlarged.front(), image, invert, false);
        return;
    }

    SxRef<SxImageAlphaByte> scratch (SxImageAlphaByte::createBlank (image.width, image.height));
    const int count = image.width * image.height;
    for (auto& e : enlarged)
    {
        scratch->clear();
        renderEllipseMask (e, *scratch, invert, false);
        for (int i = 0; i < count; ++i)
        {
            const int v = image.pixels[i], s = scratch->pixels[i];
            // Multiplying before dividing keeps the fraction in whole numbers: 128 merged with 128
            // adds 127 * 128 / 255 = 63 and gives 191. A pixel at 255 stays there, and the result
            // can't exceed 255.
            image.pixels[i] = (std::uint8_t) (v + (255 - v) * s / 255);
        }
    }
}

//==============================================================================
void EllipseAddon::updateButtons()
{
    const int maximum = ellipseTool != nullptr ? ellipseTool->getMaximumEllipses() : kMaximumEllipses;
    if (addButton != nullptr)
        addButton->setEnabled ((int) ellipses.size() < maximum);
    if (removeButton != nullptr)
        removeButton->setEnabled (! ellipses.empty());
}

void EllipseAddon::controlChanged (juce::Component* component)
{
    if (component == nullptr)
        return;
    const auto name = component->getName();
    // Invert is handled ahead of the tool check, so it works without a tool.
    if (name == "invertEllipseButton")
    {
        toggleInvert();
        return;
    }
    if (ellipseTool == nullptr || (name != "addEllipseTool" && name != "removeEllipseTool"))
        return;

    if (name == "addEllipseTool")
    {
        if ((int) ellipses.size() >= ellipseTool->getMaximumEllipses())
            return;
        // The new ellipse arrives selected, so the others are deselected first to leave it as the
        // only selected one.
        deselectAllEllipses();
        ellipseTool->addEllipse (makeDefaultEllipse());
    }
    else
    {
        ellipseTool->deleteSelectedEllipse (true);
    }
    updateButtons();

    ellipseTool->showOverlay();
    auto* layer = getLayer();
    auto* owner = layer != nullptr ? layer->getOwner() : nullptr;
    if (owner != nullptr)
    {
        // The current tool is dropped before this one is chosen. If this one is already selected,
        // the selection is left alone and only the canvas is repainted.
        if (! ellipseTool->isSelected())
        {
            owner->selectTool (nullptr);
            owner->selectTool (ellipseTool);
        }
        owner->repaintCanvas();
    }
}

void EllipseAddon::createTools (Layer* layer)
{
    if (layer == nullptr || ! wantsTools (layer))
        return;

    using Mark = BrushMaskToolRows::Mark;
    const auto normal = BrushMaskToolRows::toolPicture ("Ellipse_New_Toolbar", Mark::ellipse, false);
    ellipseTool = new SxEllipseTool ("ellipseTool", normal, normal,
                                     BrushMaskToolRows::toolPicture ("Ellipse_New_Toolbar_Active", Mark::ellipse, true));
    ellipseTool->setComponentID ("ellipseTool");
    layer->addTool (ellipseTool, true);
    ellipseTool->setBounds (115, 0, 50, 27);
    ellipseTool->callback = this;
    ellipseTool->setTooltip ("Show or hide the detail tool ellipse. Move and resize the ellipse to an area where fine detail "
                             "or focus is needed.");

    auto* row = ellipseTool->getOptionsPanel();
    if (row == nullptr)
        return;
    addRowLabel (*row, "Add Detail", "Add Detail:", 0, 2, 90, 23);
    addButton = addImageButton (*row, *layer, "addEllipseTool", "tool_ellipseadd", { 52, 0, 52, 27 },
                                "Add a detail tool ellipse or several. Move and resize each ellipse to the area where fine "
                                "detail or focus is needed.");
    addRowLabel (*row, "Delete Detail", "Delete Detail:", 103, 2, 99, 23);
    removeButton = addImageButton (*row, *layer, "removeEllipseTool", "tool_ellipsedelete", { 167, 0, 50, 27 },
                                   "Use this to delete the detail tool ellipse(s).");

    auto* invertButton = new SxRoundRectangleButton ("invertEllipseButton", "Invert", "Invert the strokes in the image.", 3,
                                                     makeColourWord (255, 69, 69, 69), makeColourWord (255, 129, 129, 129),
                                                     makeColourWord (255, 79, 195, 212), makeColourWord (255, 59, 59, 59));
    invertButton->setComponentID ("invertEllipseButton");
    invertButton->addListener (layer);
    row->addAndMakeVisible (invertButton);
    setRelativeBounds (*invertButton, "220, 5, left + 65, top+20");

    // controlChanged has no branch for this name; the click goes to the layer, which is the
    // listener.
    auto* apply = new SxRoundRectangleButton ("applyButton", "Apply",
                                              "Apply your ellipse changes to the image. You can also see the changes by "
                                              "changing any other control in the adjust area.", 3,
                                              makeColourWord (255, 79, 195, 212), makeColourWord (255, 79, 195, 212),
                                              makeColourWord (255, 81, 196, 212), makeColourWord (255, 61, 176, 192));
    apply->setComponentID ("applyButton");
    apply->addListener (layer);
    row->addAndMakeVisible (apply);
    apply->setBounds (412, 6, 75, 18);
}

//==============================================================================
void EllipseAddon::saveSettings (SxPropertySet& set, const LayerSaveOptions*)
{
    int w = 0, h = 0;
    workingSize (w, h);
    FocusEllipses::save (ellipses, set, w, h);   // maps a copy; nothing stored for an empty list
}

void EllipseAddon::loadSettings (const SxPropertySet& set, const LayerSaveOptions*)
{
    // Clearing first means that a set with no stored ellipses leaves the list empty instead of
    // keeping the old one.
    ellipses.clear();
    int w = 0, h = 0;
    workingSize (w, h);
    const bool mapped = w > 0 && h > 0;

    // The count is only believed as far as ellipses are stored, and never past what
    // the tool keeps.
    const int count = juce::jlimit (0, kMaximumEllipses, set.getIntValue ("numberEllipses", 0));
    // The first missing X key ends the loop: a count of 3 with keys for ellipses 0 and 1 loads
    // two. A count of 9 is cut to 4 and a negative one to 0.
    for (int i = 0; i < count && set.containsKey (ellipseKey ("ellipseXValue", i)); ++i)
    {
        SxEllipse e;
        e.center = sizePoint (0, 0);
        e.center.x = readFinite (set, ellipseKey ("ellipseXValue", i));
        e.center.y = readFinite (set, ellipseKey ("ellipseYValue", i));
        e.radii = sizePoint (0, 0);
        e.radii.x = readFinite (set, ellipseKey ("ellipseRadiusXValue", i));
        e.radii.y = readFinite (set, ellipseKey ("ellipseRadiusYValue", i));
        e.rotation = readFinite (set, ellipseKey ("mOrientation", i));
        e.inner = 0.0;
        e.selected = false;
        // Stored values lie in the 1000 x 1000 frame, and without a working image they are kept
        // unmapped. updateTrig runs after the mapping, on the final values.
        if (mapped)
            e.mapBetweenSizes (sizePoint (w, h), kFrame, 1);
        e.updateTrig();
        ellipses.push_back (e);
    }
}

void EllipseAddon::sourceChanged (SxImageRgbaBytes*, bool)
{
    if (removeButton != nullptr)
        removeButton->setEnabled (! ellipses.empty());
}

void EllipseAddon::destroyControls()
{
    // These pointers own nothing. Setting them to null is what makes updateButtons and
    // controlChanged skip controls that are gone.
    ellipseTool = nullptr;
    addButton = removeButton = nullptr;
}

void EllipseAddon::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    // Both sizes must be positive; a null or empty image on either side leaves the ellipses as
    // they are.
    const auto from = sizeOf (a), to = sizeOf (b);
    if (from.x > 0.0f && from.y > 0.0f && to.x > 0.0f && to.y > 0.0f)
        FocusEllipses::rescale (ellipses, from, to);
}

void EllipseAddon::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    const auto from = sizeOf (b), to = sizeOf (a);
    if (from.x > 0.0f && from.y > 0.0f && to.x > 0.0f && to.y > 0.0f)
        FocusEllipses::rescale (ellipses, from, to);
}

void EllipseAddon::renderHook (const RenderRequest& request)
{
    // While disabled, the previous mask is left in place. Otherwise it is dropped first, so a
    // missing or empty image below leaves null and not a stale mask.
    if (! maskEnabled)
        return;
    detailMask.reset();
    const auto* below = request.belowImage;
    if (below == nullptr || below->width <= 0 || below->height <= 0)
        return;
    detailMask.reset (SxImageAlphaByte::createBlank (below->width, below->height));
    // With no ellipses nothing is drawn, and the mask stays as createBlank made it, inverted or
    // not.
    renderEllipses (*detailMask);
}
