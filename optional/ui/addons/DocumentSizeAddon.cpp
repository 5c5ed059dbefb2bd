/*
 * Shows a document size at the right end of a bar and lets the user type a new one in a call-out.
 * buildReadOut fills a container that is kept between builds, and setDocumentSize stores a size
 * and runs it again. A click leads through mouseUp to showPopover, which asks the delegate first
 * and then rebuilds the fields; Apply reads them, closes the call-out and passes the numbers on.
 * The shown size changes only when setDocumentSize is called, so typed values stay a proposal
 * until then.
 */
#include "optional/ui/addons/DocumentSizeAddon.h"

#include "widgets/base/SxComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/callout/SxCallOutBox.h"

namespace
{
    const juce::Colour kTextColour (250, 250, 250);

    SxLabel* makeLabel (const juce::String& text, float fontHeight)
    {
        auto* label = new SxLabel ({}, text);
        label->setColour (juce::Label::textColourId, kTextColour);
        label->setFont (juce::Font (fontHeight));
        label->setJustificationType (juce::Justification::centredLeft);
        return label;
    }

    void addSeparator (juce::Component& container, const juce::String& bounds)
    {
        auto* separator = new SxImageComponent ({});
        separator->setImageName ("icon_vert_divider");
        separator->setImagePlacement (juce::RectanglePlacement::stretchToFit);
        container.addAndMakeVisible (separator);
        setRelativeBounds (*separator, bounds);
    }
}

DocumentSizeAddon::DocumentSizeAddon (DocumentSizeAddonDelegate* d) : delegate (d) {}

DocumentSizeAddon::~DocumentSizeAddon()
{
    // An open call-out is dismissed before it is deleted, and it goes before the popover because
    // it was built around that component.
    if (callOut != nullptr && ! callOut->dismissed)
        callOut->dismissBox();
    callOut.reset();
    popover.reset();
    ownedContainer.reset();
}

juce::String DocumentSizeAddon::formatSize (float value)
{
    // Values from a million up switch to exponent form: 999999 stays "999999", while 1000000
    // becomes "1e+06".
    return juce::String::formatted ("%.6g", (double) value);
}

// Reads at most one sign and stops at the first other character: "-12" gives -12, "12+3" gives 12,
// "1920.5" gives 1920, and "+" or "--5" gives 0.
int DocumentSizeAddon::readTypedInteger (const juce::String& text)
{
    auto t = text.trimStart();
    bool negative = false;
    if (t.startsWithChar ('+') || t.startsWithChar ('-'))
    {
        negative = t[0] == '-';
        t = t.substring (1);
    }
    // Nine digits at most keep the value below 1000000000, which fits an int with either sign.
    const auto digits = t.initialSectionContainingOnly ("0123456789").substring (0, 9);
    const int value = digits.getIntValue();
    return negative ? -value : value;
}

void DocumentSizeAddon::buildReadOut (juce::Component& bar)
{
    parent = &bar;
    // On a rebuild the container stays and only its children are replaced, so any earlier
    // sizeLabel pointer is invalid from here until the new label is made.
    if (container != nullptr)
        SxComponent::deleteOwnedChildren (*container);
    else
    {
        ownedContainer = std::make_unique<SxComponent> ("DocumentSizeAddonContainer");
        container = ownedContainer.get();
        SxComponent::setOwnedElsewhere (*container);   // the add-on deletes it, never the bar
        bar.addAndMakeVisible (container);
        // A provisional width; the real one is set at the end, once the text has been measured.
        setRelativeBounds (*container, "parent.width - 200, 0, left + 200, top + parent.height");
    }
    // Moves a container kept from an earlier build when a different bar is passed in.
    if (container->getParentComponent() != &bar)
        bar.addAndMakeVisible (container);

    addSeparator (*container, "0, 4, left + 2, top + 23");

    sizeLabel = makeLabel ("Doc Size: " + formatSize (documentSize.x) + " x " + formatSize (documentSize.y), 15.0f);
    container->addAndMakeVisible (sizeLabel);
    setRelativeBounds (*sizeLabel, "5, 3, left + 150, top + 22");
    sizeLabel->addMouseListener (this, true);

    const int textWidth = sizeLabel->getTextWidth();
    addSeparator (*container, juce::String (textWidth + 12) + ", 4, left + 2, top + 23");

    // For a text 140 wide and a label at x 5, the second separator starts at 152 and the container
    // is 159 wide, leaving 5 pixels after the line. The further 20 in the bounds is the gap to the
    // bar's edge.
    const int w = textWidth + sizeLabel->getX() + 14;
    setRelativeBounds (*container, "parent.width - " + juce::String (w) + " - 20, 0, left + " + juce::String (w)
                                       + ", top + parent.height");
}

void DocumentSizeAddon::setDocumentSize (const StrokePoint& size)
{
    documentSize = size;
    // The bar is held by a SafePointer, which turns null when the bar is deleted. Without a bar
    // the size is just stored and appears at the next buildReadOut.
    if (parent != nullptr)
        buildReadOut (*parent);
}

void DocumentSizeAddon::mouseUp (const juce::MouseEvent&)
{
    showPopover();
}

void DocumentSizeAddon::showPopover()
{
    // Without a delegate nobody could receive the typed size, so the pop-over stays closed.
    if (delegate == nullptr || ! delegate->canEditDocumentSize (this))
        return;

    // The previous call-out has to go before the popover's children are deleted, because it still
    // refers to that component.
    if (callOut != nullptr)
    {
        if (! callOut->dismissed)
            callOut->dismissBox();
        callOut.reset();
    }
    if (popover != nullptr)
        SxComponent::deleteOwnedChildren (*popover);
    else
    {
        popover = std::make_unique<SxComponent> ("DocumentSizeAddonPopOverComp");
        SxComponent::setOwnedElsewhere (*popover);
        setRelativeBounds (*popover, "0, 0, left + 230, top + 80");
    }

    auto* widthLabel = makeLabel ("Width : ", 12.0f);
    popover->addAndMakeVisible (widthLabel);
    setRelativeBounds (*widthLabel, "5, 5, left + 150, top + 22");
    auto* heightLabel = makeLabel ("Height : ", 12.0f);
    popover->addAndMakeVisible (heightLabel);
    setRelativeBounds (*heightLabel, "115, 5, left + 150, top + 22");

    auto makeField = [this] (const juce::String& name, float value, const juce::String& bounds)
    {
        auto* field = new juce::TextEditor (name);
        field->setMultiLine (false);
        field->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        // The false suppresses the editor's change notification for this initial text.
        field->setText (formatSize (value), false);
        field->setSelectAllWhenFocused (true);
        field->applyFontToAllText (juce::Font (12.0f));
        // Four characters of digits and signs: a size above 9999 can't be typed.
        field->setInputRestrictions (4, "0123456789+-");
        popover->addAndMakeVisible (field);
        setRelativeBounds (*field, bounds);
        return field;
    };
    widthEditor = makeField ("DocumentSizeAddonWidthTextEditor", documentSize.x, "55, 5, left + 50, top + 23");
    heightEditor = makeField ("DocumentSizeAddonHeightTextEditor", documentSize.y, "168, 5, left + 50, top + 23");

    auto* apply = new SxThreeImageButton ("applyButton", "Apply", false);
    apply->setComponentID ("applyButton");
    apply->addListener (this);
    popover->addAndMakeVisible (apply);
    setRelativeBounds (*apply, "parent.width - 102, parent.height - 23 - 10, left + 92, top + 23");

    auto* host = getWidgetHost();
    auto* window = host != nullptr ? host->getMainWindow() : nullptr;
    // The call-out needs the read-out's area in the coordinates of its parent: those of the main
    // window if there is one, otherwise the screen's.
    juce::Rectangle<int> area;
    if (container != nullptr)
        area = window != nullptr ? window->getLocalArea (container->getParentComponent(), container->getBounds())
                                 : container->getScreenBounds();
    callOut = std::make_unique<SxCallOutBox> (*popover, area, window, false);
    SxComponent::setOwnedElsewhere (*callOut);
    if (host != nullptr)
        host->beginModalOverlay (*callOut, false);
    // JUCE expects a component to be showing before it takes the focus, which is not the case if
    // no host displayed the call-out.
    if (widthEditor->isShowing())
        widthEditor->grabKeyboardFocus();
}

void DocumentSizeAddon::buttonClicked (juce::Button*)
{
    // A missing field reads as 0, as does an empty one; the delegate has to reject such sizes.
    const int w = widthEditor != nullptr ? readTypedInteger (widthEditor->getText()) : 0;
    const int h = heightEditor != nullptr ? readTypedInteger (heightEditor->getText()) : 0;
    // The box is only dismissed, not deleted: the clicked button is a child of the popover and is
    // still running its callback. Both objects remain until the next showPopover or the
    // destructor.
    if (callOut != nullptr && ! callOut->dismissed)
        callOut->dismissBox();
    if (delegate != nullptr)
        delegate->documentSizeChosen (this, { (float) w, (float) h, 1.0f, 0.0f, 0.0f, 0.0f });
}
