#pragma once

#include "widgets/base/SxBorderComponent.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericImageList;
class SxCallOutBox;

/** The slide-in panel of a picture chooser: a click outside it while it is modal
    closes its chooser. It deletes its children. */
class ImageListModalContainer : public juce::Component
{
public:
    explicit ImageListModalContainer (GenericImageList* owner);
    ~ImageListModalContainer() override;

    /** Calls the owner's modalClickOutside. */
    void inputAttemptWhenModal() override;

    GenericImageList* owner;   ///< the chooser that built the panel; not owned
};

//==============================================================================
/** A plain container that deletes its children; a click outside it while it is
    modal does nothing. */
class SxDeleteChildrenComponent : public juce::Component
{
public:
    explicit SxDeleteChildrenComponent (const juce::String& name = {});
    ~SxDeleteChildrenComponent() override;

    void inputAttemptWhenModal() override {}
};

//==============================================================================
class ImageListButton;

/** The 300 x 300 hover preview of an item: the item's picture stretched over a
    dark ground. */
class ImageListButtonHoverOverComponent : public SxColorComponent
{
public:
    explicit ImageListButtonHoverOverComponent (ImageListButton* button);

    ImageListButton* button;   ///< the item it previews; not owned
};

//==============================================================================
/** An item of the picture grid that shows a large preview of its picture in a
    bubble while the pointer rests on it. One bubble exists in the whole program. */
class ImageListButton : public juce::ImageButton,
                        public juce::MultiTimer
{
public:
    explicit ImageListButton (const juce::String& name);
    /** Dismisses a bubble of its own that still shows, and deletes its preview. */
    ~ImageListButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback (int timerID) override;

    /** Whether this button's preview is the bubble shown. */
    bool isShowingPreview() const noexcept;

    /** The bubble shown anywhere in the program, or null. */
    static SxCallOutBox* getCurrentHoverBox() noexcept;

    std::unique_ptr<ImageListButtonHoverOverComponent> hoverComponent;   ///< the preview, made on the first hover

private:
    void dismissHover();
};
