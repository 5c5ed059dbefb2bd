/*
 * Holds a sticker's picture, transform and flags, stores them in a key set, and runs its edit
 * panel. buildEditPanel has to come before showEditPanel, which otherwise does nothing; it asks
 * the virtual getEditPanelSize and fillEditPanel what to build. The call-out box only shows the
 * panel, which the item keeps so that it can be opened again, and the box's dismissal comes back
 * through controlChanged.
 */
#include "optional/ui/placeditems/SxFunItem.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/LayerCallback.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/panels/SxPanelComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
    StrokePoint point (float x, float y) { return { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }

    /** The working image's size from the main component (0 x 0 without one). */
    juce::Point<float> workingImageSize()
    {
        // The cast gives null for a missing main component as well as for one that is no
        // LayerCallback, so both end in 0 x 0.
        if (auto* owner = dynamic_cast<LayerCallback*> (getMainAppComponent()))
            if (auto* working = owner->getWorkingImage())
                return { (float) working->width, (float) working->height };
        return {};
    }
}

SxFunItem::SxFunItem()
{
    createFromCentreScale (point (0.0f, 0.0f), point (1.0f, 1.0f), 0.0);
    isSelected = false;
    SxPlacement::updateCorners();
}

SxFunItem::~SxFunItem()
{
    // The box goes first because it shows the panel.
    callOut.reset();
    editPanel.reset();
    if (ownsImage && image != nullptr)
        image->release();
}

//==============================================================================
void SxFunItem::setImage (SxImageRgbaBytes* newImage, bool shouldOwn)
{
    // With the same picture only the ownership changes; going on would release the very image
    // being kept.
    if (image == newImage)
    {
        ownsImage = shouldOwn;
        return;
    }
    if (ownsImage && image != nullptr)
        image->release();
    image = newImage;
    ownsImage = shouldOwn;
}

void SxFunItem::copyFrom (const SxFunItem& other)
{
    SxPlacement::assign (other);
    canvas = other.canvas;
    imageFileName = other.imageFileName;
    // An owned picture is cloned so that each item releases its own.
    if (other.image != nullptr && other.ownsImage)
        setImage (other.image->clone(), true);
    else
        setImage (other.image, false);
    // Matters when there is no picture: setImage was then given false, and this restores the other
    // item's flag.
    ownsImage = other.ownsImage;
    hasEditPanel = false;
    showEditButton = other.showEditButton;
    showLockButton = other.showLockButton;
    showCloseButton = other.showCloseButton;
    showCloneButton = other.showCloneButton;
    showResetButton = other.showResetButton;
    locked = other.locked;
    framedPanel = other.framedPanel;
    freeFormAspect = other.freeFormAspect;
    // The box goes before the panel it shows. The bound controls are bare pointers that may lead
    // into the old panel, so they are dropped before buildEditPanel ends by refreshing the list.
    callOut.reset();
    editPanel.reset();
    boundControls.clear();
    buildEditPanel();
}

std::unique_ptr<SxFunItem> SxFunItem::createInstance() const
{
    // The clone button calls this and then copyFrom, so a subclass that does not override it gets
    // plain SxFunItem clones.
    return std::make_unique<SxFunItem>();
}

void SxFunItem::loadItem (const SxPropertySet& set)
{
    readItemKeys (set);
}

juce::Point<float> SxFunItem::getEditPanelSize() const
{
    return { 320.0f, 320.0f };
}

void SxFunItem::fillEditPanel (SxComponent&) {}

juce::Point<float> SxFunItem::getDefaultSize()
{
    // The scale below comes from the canvas, so it is bound first if it can be.
    if (canvas == nullptr)
        refreshControls();
    const auto* view = dynamic_cast<GenericAppDocument*> (canvas);
    const float s = view != nullptr ? view->getDisplayScale() : 1.0f;
    const float h = 150.0f * s;
    // This also guards the division below. A 400 x 200 picture at display scale 2 gives 600 x 300.
    if (image == nullptr || image->height <= 0)
        return { h, h };
    return { h * (float) image->width / (float) image->height, h };
}

void SxFunItem::editControlClicked (juce::Component*) {}
void SxFunItem::itemClicked (const juce::MouseEvent&) {}
void SxFunItem::editPanelClosed() {}

bool SxFunItem::toggleLocked()
{
    locked = ! locked;
    return locked;
}

bool SxFunItem::hasRoomForEditPanel()
{
    auto* main = getMainAppComponent();
    return main != nullptr && (float) main->getHeight() >= getEditPanelSize().y + 150.0f;
}

void SxFunItem::refreshControls()
{
    for (auto* c : boundControls)
        if (auto* bound = dynamic_cast<SxUpdateComponent*> (c))
            bound->update();
    if (canvas == nullptr)
        if (auto* host = getWidgetHost())
            canvas = host->getCanvasView();
}

//==============================================================================
void SxFunItem::buildEditPanel()
{
    SxPlacement::updateCorners();
    const auto size = getEditPanelSize();
    editPanel = std::make_unique<SxPanelComponent> (false, false);
    editPanel->setSize ((int) size.x, (int) size.y);
    if (framedPanel)
    {
        editPanel->setTitle ({});
        editPanel->buildChrome();
    }
    auto* content = new SxComponent();
    editPanel->addAndMakeVisible (content);
    // In a framed panel of 320 x 320 the content runs from 10 to 310 across and from 30 to 306
    // down, which leaves the space above it for the title bar.
    setRelativeBounds (*content, framedPanel ? "10, 30, left + parent.width - 20, top + parent.height - top - 14"
                                             : "0, 0, left + parent.width, top + parent.height");
    fillEditPanel (*content);
    hasEditPanel = true;
    // Comes last so that controls bound by fillEditPanel load their values too.
    refreshControls();
}

juce::Rectangle<int> SxFunItem::getViewBounds() const
{
    const PixelRect b = getBounds();
    const auto* view = dynamic_cast<const GenericAppDocument*> (canvas);
    juce::Point<float> a (b.left, b.top), z (b.right, b.bottom);
    if (view != nullptr)
    {
        a = view->imageToViewPoint (a);
        z = view->imageToViewPoint (z);
    }
    // The added 1 counts both edge pixels: edges at 10 and 19 give a width of 10. Without a
    // document view the image coordinates are used as they are.
    return { (int) a.x, (int) a.y, (int) (z.x - a.x + 1.0f), (int) (z.y - a.y + 1.0f) };
}

void SxFunItem::showEditPanel()
{
    if (! hasEditPanel || editPanel == nullptr)
        return;
    // Brings the controls up to date and may bind the canvas, which openEditCallOut then uses as
    // the parent.
    refreshControls();
    openEditCallOut();
}

void SxFunItem::openEditCallOut()
{
    auto* parent = canvas != nullptr ? canvas : getMainAppComponent();
    // The old box goes before a new one takes the same panel.
    callOut.reset();
    callOut = std::make_unique<SxCallOutBox> (*editPanel, getViewBounds(), parent, false);
    // Dismissal is reported to controlChanged.
    callOut->dismissListener = this;
    if (auto* host = getWidgetHost())
        host->beginModalOverlay (*callOut, false);
}

void SxFunItem::openEditMenuAsync()
{
    // The posted call finds the item only while it lives.
    std::weak_ptr<bool> alive = lifeToken;
    juce::MessageManager::callAsync ([this, alive]
    {
        if (! alive.expired())
            showEditPanel();
    });
}

void SxFunItem::controlChanged (juce::Component* source)
{
    // Only the open box counts. Once it is released callOut is null, so a second notice from the
    // same box ends here.
    if (source == nullptr || source != callOut.get())
        return;
    // The box tells us from inside its own dismissal: it goes once that returns.
    juce::Component::SafePointer<juce::Component> box (callOut.release());
    // Takes the panel out before the box is deleted, as the item still owns it.
    if (auto* content = box != nullptr ? dynamic_cast<juce::CallOutBox*> (box.getComponent()) : nullptr)
        content->removeChildComponent (editPanel.get());
    // The safe pointer turns null if something else deletes the box first, and deleting null does
    // nothing.
    juce::MessageManager::callAsync ([box] { delete box.getComponent(); });
    // Runs with callOut already empty but before the posted deletion.
    editPanelClosed();
}

//==============================================================================
void SxFunItem::readItemKeys (const SxPropertySet& set)
{
    imageFileName = set.getValue ("placementImageFileName", {});
    const float w0 = (float) set.getDoubleValue ("imageSize.x", 0.0), h0 = (float) set.getDoubleValue ("imageSize.y", 0.0);
    const auto now = workingImageSize();
    StrokePoint size = point ((float) set.getDoubleValue ("scaleX", 0.0), (float) set.getDoubleValue ("scaleY", 0.0));
    StrokePoint centre = point ((float) set.getDoubleValue ("centerX", 0.0), (float) set.getDoubleValue ("centerY", 0.0));
    // Fit the saved document into the current one; without a saved size (or a
    // current one) the values stay as saved.
    if (w0 > 0.0f && h0 > 0.0f && now.x > 0.0f && now.y > 0.0f)
    {
        // One factor for both axes keeps the proportions, and the rest is split evenly. From 1000
        // x 500 to 500 x 500 the factor is 0.5, and a centre at (500, 250) becomes (250, 125 +
        // 125), still the middle.
        const float r = std::min (now.x / w0, now.y / h0);
        size.x *= r;
        size.y *= r;
        centre.x = centre.x * r + (now.x - w0 * r) / 2.0f;
        centre.y = centre.y * r + (now.y - h0 * r) / 2.0f;
    }
    // Only the transform is set here; the corners follow at the next updateCorners, as in
    // buildEditPanel or the tool's painting.
    scale = size;
    center = centre;
    orientation = set.getDoubleValue ("orientation", 0.0);
    locked = set.getBoolValue ("isCurrentlyLocked", false);
    // A set without this key reads as true, whereas a new item starts with false.
    freeFormAspect = set.getIntValue ("isFreeFormAspect", 1) != 0;
}

void SxFunItem::writeItemKeys (SxPropertySet& set) const
{
    if (imageFileName.isNotEmpty())
        set.setString ("placementImageFileName", imageFileName);
    // Without a working image this stores 0 x 0, which makes a later readItemKeys skip the
    // fitting.
    const auto now = workingImageSize();
    set.setFloat ("imageSize.x", now.x);
    set.setFloat ("imageSize.y", now.y);
    set.setFloat ("scaleX", scale.x);
    set.setFloat ("scaleY", scale.y);
    set.setFloat ("centerX", center.x);
    set.setFloat ("centerY", center.y);
    set.setFloat ("orientation", (float) orientation);
    set.setBool ("isCurrentlyLocked", locked);
    set.setInt ("isFreeFormAspect", freeFormAspect ? 1 : 0);
}

juce::String SxFunItem::getTypeName() const
{
    return "FunItem";
}

SxImageRgbaBytes* SxFunItem::getImage() const
{
    return image;
}
