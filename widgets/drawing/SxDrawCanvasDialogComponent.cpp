/*
 * Opens a drawing editor over the main component and returns the strokes to an owner. showDialog
 * builds a box with a title, a drawing surface and three buttons, replacing a box that is still
 * open. controlChanged tells the buttons apart by name: Clear empties the surface, Cancel closes
 * without a report, Apply passes the strokes to the owner and then closes. The box belongs to the
 * main component's tree, not to this object, so closeOverlay must end it.
 */
#include "widgets/drawing/SxDrawCanvasDialogComponent.h"

#include "widgets/base/SxInputCloseComponent.h"
#include "widgets/base/SxRoundedComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxThreeImageButton.h"

namespace
{
    // Each string is both the button's name, which controlChanged compares, and its component ID.
    const juce::String applyName ("SxDrawCanvasDialogComponentApplyButton");
    const juce::String cancelName ("SxDrawCanvasDialogComponentCancelButton");
    const juce::String clearName ("SxDrawCanvasDialogComponentClearButton");

    /** The editor's place: centred left of the effect panel and above the preset
        bar when the main component has them, else centred on it. */
    juce::String overlayBounds (juce::Component& main)
    {
        // The expression refers to both panels by ID, so it is used only if both exist. With the
        // effect panel at x 1200 and the preset bar at y 700 the editor goes to x 600 - 400 = 200
        // and y 350 - 198 = 152.
        if (main.findChildWithID ("effectControlComponent") != nullptr && main.findChildWithID ("presetControlComponent") != nullptr)
            return "((effectControlComponent.left) / 2) - (800 / 2), ((presetControlComponent.top) / 2) - (396 / 2), "
                   "left + 800, top + 396";
        return "(parent.width / 2) - (800 / 2), (parent.height / 2) - (396 / 2), left + 800, top + 396";
    }
}

SxDrawCanvasDialogComponent::SxDrawCanvasDialogComponent (const juce::String& name, SxDrawCanvasDialogCallback* o)
    : SxComponent (name), owner (o)
{
}

SxDrawCanvasDialogComponent::~SxDrawCanvasDialogComponent()
{
    // The surface lives on until its delayed deletion, so it must let go of the mask passed to
    // showDialog first.
    if (surface != nullptr)
        surface->setMask (nullptr);
    closeOverlay();
}

// Works only on an open editor and is not remembered: the next showDialog starts at 15 again.
void SxDrawCanvasDialogComponent::setBrushSize (float size)
{
    if (surface != nullptr)
        surface->setBrushSize (size);
}

void SxDrawCanvasDialogComponent::showDialog (const SxStrokeList& strokes, SxImageAlphaByte* mask, const juce::String& title)
{
    auto* host = getWidgetHost();
    auto* main = host != nullptr ? host->getMainComponent() : nullptr;
    if (main == nullptr)
        return;
    // An editor still open is closed without a report, and its strokes are lost.
    closeOverlay();

    auto* box = new SxInputCloseComponent ("sxDrawCanvasDialogComponent");
    box->setComponentID ("sxDrawCanvasDialogComponent");
    main->addAndMakeVisible (box);
    box->toFront (false);
    // Set after the box has joined the main component, since the expression refers to its parent
    // or its siblings there.
    setRelativeBounds (*box, overlayBounds (*main));
    overlay = box;

    auto* rounded = new SxRoundedComponent ("sxDrawCanvasDialogComponentBoxRounded", 4.5f, true, false, true, false);
    box->addAndMakeVisible (rounded);
    setRelativeBounds (*rounded, "0, 0, left + parent.width, top + parent.height");

    auto* label = new juce::Label ("editorLabel", title);
    label->setFont (juce::Font (16.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    rounded->addAndMakeVisible (label);
    setRelativeBounds (*label, "((parent.width) / 2) - (100 / 2), 30, left + 100, top + 25");

    auto* drawing = new SxDrawOnCanvasComponent ("signatureDrawnComponent", this);
    drawing->setComponentID ("signatureDrawnComponent");
    drawing->drawingEnabled = true;
    drawing->setBrushSize (15.0f);
    rounded->addAndMakeVisible (drawing);
    // The third value is a right edge, not a width: in the box 800 wide the surface runs from x 50
    // to 750 and from y 70 to 320, and the buttons follow at y 330.
    setRelativeBounds (*drawing, "50, 70, parent.width - 50, top + 250");
    drawing->setStrokes (strokes);
    drawing->setMask (mask);
    surface = drawing;

    struct ButtonSpec { const juce::String& name; const char* text; bool active; int x; const char* tooltip; };
    for (const ButtonSpec& b : { ButtonSpec { applyName, "Apply", true, 550, "Updates the text on-document." },
                                 ButtonSpec { cancelName, "Cancel", false, 458, "" },
                                 ButtonSpec { clearName, "Clear", false, 258, "" } })
    {
        auto* button = new SxThreeImageButton (b.name, b.text, b.active);
        button->setComponentID (b.name);
        button->setTooltip (b.tooltip);
        button->addListener (this);
        rounded->addAndMakeVisible (button);
        button->setBounds (b.x, 330, 72, 26);
    }
}

void SxDrawCanvasDialogComponent::controlChanged (juce::Component* component)
{
    // Without a surface no editor is open, so a late report from a box awaiting deletion is
    // ignored.
    if (component == nullptr || surface == nullptr)
        return;
    const auto name = component->getName();
    if (name == clearName)
    {
        // Clear keeps the editor open and the mask in place.
        surface->clear();
        return;
    }
    if (name == cancelName)
    {
        surface->setMask (nullptr);
        surface->clear();
        closeOverlay();
        return;
    }
    if (name == applyName)
    {
        surface->setMask (nullptr);
        // The strokes are copied before the owner is called and the surface given up. An empty
        // list is reported too.
        const SxStrokeList strokes = surface->getStrokes();
        if (owner != nullptr)
            owner->drawDialogApplied (this, strokes);
        closeOverlay();
    }
}

// May be called with nothing open. The box is deleted later, not here, because the call can come
// from a click on one of its own buttons.
void SxDrawCanvasDialogComponent::closeOverlay()
{
    if (auto* box = overlay.getComponent())
    {
        // Without a host the box leaves its modal state directly.
        if (auto* host = getWidgetHost())
            host->endModalOverlay (box);
        else
            box->exitModalState (0);
        SxComponent::deleteWhenIdle (box);
    }
    overlay = nullptr;
    // Cleared at once, although the surface still exists for a while, so that the other methods
    // treat the editor as closed.
    surface = nullptr;
}
