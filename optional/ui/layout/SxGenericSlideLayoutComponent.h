#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxCheckbox;
class SxGenericSlideLayoutComponent;
class SxLayoutController;
class SxScroller;
class SxThreeImageButton;

/** The sliding panel of an SxGenericSlideLayoutComponent: while it is modal, a
    click anywhere outside it closes its owner's panel. */
class SxGenericSlideLayoutComponentModalContainer : public juce::Component
{
public:
    explicit SxGenericSlideLayoutComponentModalContainer (SxGenericSlideLayoutComponent* owner);
    /** Deletes its children. */
    ~SxGenericSlideLayoutComponentModalContainer() override;

    void inputAttemptWhenModal() override;

    SxGenericSlideLayoutComponent* owner;   ///< not owned
};

//==============================================================================
/** A tab button that slides a panel in from the right edge of the main window: a
    title, a scrolling column of rows the owner fills (content), a "Close" button and
    a "Check to Auto-Close" box. A choice in the panel (any other button reporting
    to this component) closes it when auto-close is on (the user setting
    "shouldCloseImageList", shared with the toolkit's image lists) and posts an
    asynchronous update kChoiceUpdateMs later, else posts it at once; a click
    outside the panel, Close or the tab close it too. Slides take kSlideMs, the
    fixing timers are numbered as in the toolkit's image lists (100 open bounds, 101
    closed bounds, 102 the update after a choice, 103 the end of the modal state).

    The owner sets title and fillInside, adds rows to content, places the
    component and calls buildPanel before the panel is used. Message thread only. */
class SxGenericSlideLayoutComponent : public SxComponent,
                                      public juce::Button::Listener,
                                      public juce::MultiTimer,
                                      public juce::ChangeListener,
                                      public juce::AsyncUpdater,
                                      public SxControlChangedCallback
{
public:
    static constexpr int kOpenTimer = 100;       ///< fixes the open bounds after the slide
    static constexpr int kClosedTimer = 101;     ///< fixes the closed bounds, takes the panel out
    static constexpr int kChoiceTimer = 102;     ///< posts the update after a choice that closed the panel
    static constexpr int kModalEndTimer = 103;   ///< ends the panel's modal state
    static constexpr int kSlideMs = 300;
    static constexpr int kChoiceUpdateMs = 350;
    static constexpr int kPanelWidth = 256;      ///< visible width of the open panel
    static constexpr const char* kShouldCloseSetting = "shouldCloseImageList";

    SxGenericSlideLayoutComponent (const juce::String& name, const juce::String& tabCaption);
    ~SxGenericSlideLayoutComponent() override;

    bool isOpen() const noexcept                         { return open; }
    /** As a click on the tab button. */
    void toggle();
    /** Builds the user interface once; every call takes the panel out of the
        main component's control area again. */
    void buildPanel();
    /** Slides the panel out (nothing while it slides). */
    void close();

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void handleAsyncUpdate() override {}
    /** The auto-close box writes its state to the user settings and saves them. */
    void controlChanged (juce::Component* control) override;

    SxLayoutController* content = nullptr;               ///< the owner's rows (inside insideComponent once built)
    bool fillInside = false;                             ///< the scrolled area takes the scroller's size
    juce::String title { "null" };                       ///< the panel's title
    juce::String tabCaption;                             ///< text on the tab button
    SxScroller* scroller = nullptr;                      ///< made by buildPanel
    SxComponent* insideComponent = nullptr;              ///< the scrolled component holding content
    SxGenericSlideLayoutComponentModalContainer* container = nullptr;   ///< the sliding panel
    SxThreeImageButton* tabButton = nullptr;             ///< a child
    SxCheckbox* autoCloseCheckbox = nullptr;             ///< in the panel
    juce::ImageButton* closeButton = nullptr;            ///< "ImageListCancel", in the panel
    juce::Point<int> savedViewPosition;                  ///< restored at each opening
    EaseComponentAnimator animator;                      ///< slides the panel

private:
    void openPanel();
    static bool shouldCloseAfterChoice();
    juce::Component* controlArea() const;

    bool open = false;
    std::unique_ptr<SxGenericSlideLayoutComponentModalContainer> containerHolder;
    std::unique_ptr<SxComponent> insideHolder;          ///< viewed by the scroller, not owned by it
    std::unique_ptr<SxLayoutController> contentHolder;  ///< until the panel is built
};
