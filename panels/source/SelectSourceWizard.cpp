/*
 * Lets the user load a picture, place it over the canvas and hand it to target. openSourceWizard
 * registers the wizard as the canvas's paint callback, asks the installed maker for a tool and
 * shows the slide-in. chooseCustomImage fits a copy of the picture into placement, which the tool
 * reaches through getPlacements and paintOnCanvas reads. The slide-in then reports closed, which
 * applies the picture, or dismissed, which only cleans up; both run finish.
 */
#include "panels/source/SelectSourceWizard.h"

#include "layers/LayerCallback.h"
#include "app/shell/document/GenericAppDocument.h"
#include "core/raster/JuceImageBridge.h"
#include "layers/LayerTool.h"
#include "panels/source/SourcePictureTarget.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/layout/SxLayoutComponent.h"

namespace
{
    SelectSourceWizard::PlacementToolMaker& installedMaker()
    {
        // One maker for all wizards, built on first use so that it can be set during static
        // initialisation. openSourceWizard reads it, so a change reaches only wizards opened
        // later.
        static SelectSourceWizard::PlacementToolMaker maker;
        return maker;
    }
}

void SelectSourceWizard::setPlacementToolMaker (PlacementToolMaker maker)
{
    installedMaker() = std::move (maker);
}

SelectSourceWizard::SelectSourceWizard (SelectSourceDelegate* d, LayerCallback* l)
    : SxComponent (juce::String()), delegate (d), layers (l)
{
    setWantsKeyboardFocus (true);
}

SelectSourceWizard::~SelectSourceWizard()
{
    stopTimer (2000);
    finish();
}

GenericAppDocument* SelectSourceWizard::canvasView() const
{
    auto* host = getWidgetHost();
    return host != nullptr ? dynamic_cast<GenericAppDocument*> (host->getCanvasView()) : nullptr;
}

void SelectSourceWizard::openSourceWizard (juce::Component* host, const SxImageRgbaBytes* picture)
{
    if (picture != nullptr)
    {
        customPicture = sxAdopt (picture->clone());
        pictureImage = toJuceImage (*customPicture);
    }
    if (auto* view = canvasView())
        view->paintCallback = this;

    setRelativeBounds (*this, "0, 0, " + juce::String (host != nullptr ? host->getWidth() : 256) + ", parent.height");

    auto* layout = new SxLayoutComponent (1, 0);
    addAndMakeVisible (layout);
    setRelativeBounds (*layout, "0, 0, left + parent.width, top + parent.height");
    layout->setupRows (-2, 3);

    auto* row = new SxComponent (juce::String());
    setRelativeBounds (*row, "0, 0, left + parent.width, top + 60");
    customImageComponent = new SxCustomImageComponent ("customImageComponent", "Source Image");
    customImageComponent->setComponentID ("customImageComponent");
    customImageComponent->callbacks.push_back (this);
    row->addAndMakeVisible (customImageComponent);
    setRelativeBounds (*customImageComponent, "parent.width - 60, 0, left + 50, top + 49");
    auto* label = new SxLabel ({}, "Load Custom Image");
    label->setComponentID ("imageLabel");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredRight);
    row->addAndMakeVisible (label);
    setRelativeBounds (*label, "0, 15, left + 190, top + 20");
    layout->addSxRow (row, true);
    layout->layoutNow();

    if (layers != nullptr)
        layers->selectTool (nullptr);
    // An empty std::function throws when called, hence the test. The tool gets the wizard as its
    // callback and works on placement itself through the pointer from getPlacements.
    if (installedMaker())
        placementTool = installedMaker() (*this);
    if (placementTool != nullptr && layers != nullptr)
        layers->selectTool (placementTool.get());

    startTimer (2000, 500);

    slideIn = new SxSlideInComponentDocumentActive ("maskSlideinComponent", this);
    slideIn->showPanel ("Source Wizard", this, "Apply", true);
}

bool SelectSourceWizard::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    finish();
    return true;
}

void SelectSourceWizard::controlChanged (juce::Component* control)
{
    if (control != nullptr && control->getName() == "infoButton")
        refreshWizard();
}

void SelectSourceWizard::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID == 2000)
        refreshWizard();
}

void SelectSourceWizard::customImageChanged (SxImageRgbaBytes* picture, juce::String)
{
    if (picture == nullptr)
        return customImageRemoved();
    chooseCustomImage (*picture);
}

void SelectSourceWizard::chooseCustomImage (const SxImageRgbaBytes& picture)
{
    customPicture = sxAdopt (picture.clone());

    // The rendered picture's size is only the fallback; the layers' working image wins when there
    // is one.
    int canvasWidth = 0, canvasHeight = 0;
    if (auto* host = getWidgetHost())
        host->getRenderedPictureSize (canvasWidth, canvasHeight);
    if (auto* working = layers != nullptr ? layers->getWorkingImage() : nullptr)
    {
        canvasWidth = working->width;
        canvasHeight = working->height;
    }

    PixelRect fitted = PixelRect::ofSize (customPicture->width, customPicture->height);
    if (customPicture->width > 1 && customPicture->height > 1)
        fitted.fitCenteredInside (PixelRect::ofSize (canvasWidth, canvasHeight));
    else
        fitted = { 0.0f, 0.0f, 0.0f, 0.0f };
    // The edges are inclusive, hence the + 1: left 0, right 199, top 50 and bottom 149 give a size
    // of 200 by 100 and the centre (100, 100). A picture only one pixel wide or high skips the
    // fit, and its all-zero rectangle becomes 1 by 1 around (0.5, 0.5).
    const StrokePoint size { fitted.right - fitted.left + 1.0f, fitted.bottom - fitted.top + 1.0f };
    placement.createFromCentreScale ({ fitted.left + size.x / 2.0f, fitted.top + size.y / 2.0f }, size, 0.0);
    placement.updateCorners();
    placement.isSelected = true;

    pictureImage = toJuceImage (*customPicture);
    if (delegate != nullptr)
        delegate->sourcePictureChosen();
    update();
    if (auto* view = canvasView())
        view->repaint();
}

void SelectSourceWizard::customImageRemoved()
{
    // With no picture, paintOnCanvas draws nothing and applyPicture merely finishes.
    customPicture = nullptr;
    pictureImage = {};
    update();
    if (auto* view = canvasView())
        view->repaint();
}

void SelectSourceWizard::paintOnCanvas (GenericAppDocument& view, juce::Graphics& g)
{
    if (customPicture == nullptr || ! pictureImage.isValid())
        return;
    SxPlacement p (placement);
    p.updateCorners();
    const auto toView = [&view] (const StrokePoint& s) { return view.imageToViewPoint ({ s.x, s.y }); };
    const auto a = toView (p.c0), b = toView (p.c2), c = toView (p.c1);
    const float w = (float) pictureImage.getWidth(), h = (float) pictureImage.getHeight();
    g.setOpacity (0.75f);
    // Three corners fix the transform, rotation included: the picture's top left goes to c0, its
    // top right to c2 and its bottom left to c1. Swapping c1 and c2 would mirror the picture.
    g.drawImageTransformed (pictureImage, juce::AffineTransform::fromTargetPoints (0.0f, 0.0f, a.x, a.y, w, 0.0f, b.x, b.y, 0.0f, h, c.x, c.y));
}

void SelectSourceWizard::applyPicture()
{
    if (applied)
        return;
    applied = true;
    if (customPicture != nullptr && target != nullptr)
    {
        // Picture and placement go into locals, and the tool and overlay end before the target is
        // called. No member is read after that call.
        SxRef<SxImageRgbaBytes> picture = std::move (customPicture);
        const SxPlacement where = placement;
        finish();
        target->applySourcePicture (*picture, where);
        return;
    }
    finish();
}

void SelectSourceWizard::finish()
{
    // Deselects the tool only while it is still the current one, so a tool chosen since stays
    // selected. This comes before the reset, or the layers would be left with a deleted tool.
    if (placementTool != nullptr && layers != nullptr && layers->getCurrentTool() == placementTool.get())
        layers->selectTool (nullptr);
    else if (layers != nullptr && placementTool == nullptr && slideIn != nullptr)
        layers->selectTool (nullptr);
    placementTool.reset();
    if (auto* view = canvasView(); view != nullptr && view->paintCallback == this)
    {
        view->paintCallback = nullptr;
        // The repaint runs on a later turn of the message loop, when the view may already be gone;
        // the safe pointer is then null.
        juce::Component::SafePointer<juce::Component> safe (view);
        juce::MessageManager::callAsync ([safe] { if (safe != nullptr) safe->repaint(); });
    }
}

void SelectSourceWizard::slideInComponentClosed (SxSlideInComponent*)
{
    // Cleared before finish runs: with slideIn null and the tool already reset, a later finish,
    // such as the destructor's, leaves the layers' selection alone.
    slideIn = nullptr;
    applyPicture();
}

void SelectSourceWizard::slideInComponentDismissed (SxSlideInComponent*)
{
    slideIn = nullptr;
    finish();
}
