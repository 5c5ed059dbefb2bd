#pragma once

#include "core/geometry/StrokePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DocumentSizeAddon;
class SxCallOutBox;
class SxComponent;
class SxLabel;

/** What the host of a document-size read-out decides. */
class DocumentSizeAddonDelegate
{
public:
    virtual ~DocumentSizeAddonDelegate() = default;

    /** "Apply" was pressed with the typed width (x) and height (y), as typed: the
        delegate validates them, and calls setDocumentSize when it accepts them. */
    virtual void documentSizeChosen (DocumentSizeAddon* addon, const StrokePoint& size) = 0;

    /** Asked before the pop-over opens; false keeps it closed. */
    virtual bool canEditDocumentSize (DocumentSizeAddon* addon) = 0;
};

//==============================================================================
/** A read-out of a document size ("Doc Size: 1920 x 1080") at the right end of a
    bar, 20 pixels from its edge and as wide as its text. A click on it opens a
    call-out with a width and a height field (at most four of "0123456789+-" each)
    and "Apply", which hands the typed size to the delegate. The add-on resizes
    nothing and keeps the size only in its read-out. Message thread. */
class DocumentSizeAddon : public juce::MouseListener,
                          public juce::Button::Listener
{
public:
    /** The delegate is not owned; size 0 x 0; nothing built yet. */
    explicit DocumentSizeAddon (DocumentSizeAddonDelegate* delegate);
    /** Closes an open call-out and takes the read-out out of its bar. */
    ~DocumentSizeAddon() override;

    /** Builds (or rebuilds) the read-out in the bar ("DocumentSizeAddonContainer"). */
    void buildReadOut (juce::Component& bar);
    /** Stores the size and rebuilds the read-out in the bar it was last built into. */
    void setDocumentSize (const StrokePoint& size);
    /** The shown size (x width, y height). */
    const StrokePoint& getDocumentSize() const noexcept    { return documentSize; }

    /** A click on the read-out opens the pop-over. */
    void mouseUp (const juce::MouseEvent& e) override;
    /** "Apply": reads both fields, closes the call-out, tells the delegate. */
    void buttonClicked (juce::Button* button) override;

    /** Opens the pop-over unless the delegate refuses. */
    void showPopover();

    /** A field's text read as an integer: a leading sign and the digits after it; no
        leading digits read 0. */
    static int readTypedInteger (const juce::String& text);
    /** A size value as the read-out writes it: up to 6 significant digits, no
        trailing zeros ("1920", "1920.5"). */
    static juce::String formatSize (float value);

    DocumentSizeAddonDelegate* delegate;           ///< not owned
    SxComponent* container = nullptr;              ///< in the bar (owned by the add-on)
    SxLabel* sizeLabel = nullptr;                  ///< in the container
    juce::Component::SafePointer<juce::Component> parent;   ///< the bar last built into
    juce::TextEditor* widthEditor = nullptr;       ///< in the pop-over
    juce::TextEditor* heightEditor = nullptr;      ///< in the pop-over

    SxComponent* getPopover() const noexcept       { return popover.get(); }
    SxCallOutBox* getCallOut() const noexcept      { return callOut.get(); }

private:
    StrokePoint documentSize { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    std::unique_ptr<SxComponent> ownedContainer;
    std::unique_ptr<SxComponent> popover;
    std::unique_ptr<SxCallOutBox> callOut;

    JUCE_DECLARE_NON_COPYABLE (DocumentSizeAddon)
};
