/*
 * Slides a panel in from the right edge of the main component when its tab button is clicked, and
 * out again. buildPanel makes the tab, the framed container and the scrolled content once; until
 * it has run, openPanel and close do nothing. Clicks go through buttonClicked, which opens, closes
 * or takes the button as a choice. openPanel and close start the animation and its timers, and
 * timerCallback then fixes the final place, takes a closed container off the screen and ends the
 * modal overlay. The tab button's name carries the open or closed state from one click to the
 * next.
 */
#include "optional/ui/layout/SxGenericSlideLayoutComponent.h"

#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/panels/HorizontalTileComponent.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    const char* const kClosedBounds = "parent.width + 1, 0, left + parent.width + 50, top+parent.height";
    // The two tops cancel, so the bottom edge is presetControlComponent.top + 1: with that
    // component at 560 it is 561. The expression refers to the parent and to another component, so
    // the container is given its parent before these bounds.
    const char* const kOpeningBounds = "parent.width + 1, 34, left + 256 + 50, top + presetControlComponent.top - top + 1";
    // In a parent 1000 wide this is 744 to 1050: 256 pixels show and the last 50 hang over the
    // right edge.
    const char* const kOpenBounds = "parent.width - 256, 34, left + 256 + 50, top + presetControlComponent.top - top + 1";

    juce::Label* makeLabel (const juce::String& name, const juce::String& text, float fontHeight)
    {
        auto* label = new juce::Label (name, text);
        label->setFont (juce::Font (fontHeight));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        return label;
    }

    template <class T>
    T* addTo (juce::Component& parent, T* child, const juce::String& bounds)
    {
        parent.addAndMakeVisible (child);
        setRelativeBounds (*child, bounds);
        return child;
    }

    juce::PropertiesFile* userSettings()
    {
        auto* host = getWidgetHost();
        return host != nullptr ? host->getUserSettings() : nullptr;
    }
}

//==============================================================================
SxGenericSlideLayoutComponentModalContainer::SxGenericSlideLayoutComponentModalContainer (SxGenericSlideLayoutComponent* o)
    : juce::Component ("slideComponent"), owner (o)
{
}

SxGenericSlideLayoutComponentModalContainer::~SxGenericSlideLayoutComponentModalContainer()
{
    SxComponent::deleteOwnedChildren (*this);
}

void SxGenericSlideLayoutComponentModalContainer::inputAttemptWhenModal()
{
    if (owner != nullptr)
        owner->close();
}

//==============================================================================
SxGenericSlideLayoutComponent::SxGenericSlideLayoutComponent (const juce::String& name, const juce::String& caption)
    : SxComponent (name), tabCaption (caption)
{
    // The content exists from the start, so it can be filled before buildPanel, which lays it out
    // and moves its ownership from contentHolder into insideComponent.
    contentHolder = std::make_unique<SxLayoutController> (5);
    content = contentHolder.get();
}

SxGenericSlideLayoutComponent::~SxGenericSlideLayoutComponent()
{
    // Timers and the pending update go first, so that none of them can call back into a
    // half-destroyed object.
    for (int id : { kOpenTimer, kClosedTimer, kChoiceTimer, kModalEndTimer })
        stopTimer (id);
    cancelPendingUpdate();
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
    if (container != nullptr)
    {
        // The overlay is ended here directly, since the timer that otherwise does it after a close
        // has just been stopped.
        if (container->isCurrentlyModal (false))
        {
            if (auto* host = getWidgetHost())
                host->endModalOverlay (container);
            else
                container->exitModalState (0);
        }
        if (auto* parent = container->getParentComponent())
            parent->removeChildComponent (container);
    }
    // insideComponent is deleted after the scroller, so its listener entry for the scroller is
    // removed while both still exist.
    if (insideComponent != nullptr && scroller != nullptr)
        insideComponent->removeMouseListener (scroller);
    containerHolder.reset();   // the chrome and the scroller
    insideHolder.reset();      // the scrolled component with content
    contentHolder.reset();     // content, when never built
    deleteOwnedChildren (*this);
}

juce::Component* SxGenericSlideLayoutComponent::controlArea() const
{
    auto* main = getMainAppComponent();
    if (main == nullptr)
        return nullptr;
    if (auto* area = main->findChildWithID ("effectControlComponent"))
        return area;
    return main;
}

bool SxGenericSlideLayoutComponent::shouldCloseAfterChoice()
{
    auto* settings = userSettings();
    // Closing is the default: it applies without a host, without settings and while the key has
    // not been stored.
    return settings == nullptr || settings->getBoolValue (kShouldCloseSetting, true);
}

void SxGenericSlideLayoutComponent::buildPanel()
{
    // The scroller marks a finished build: a later call skips to the end and only takes the
    // container off the control area.
    if (scroller == nullptr)
    {
        scroller = new SxScroller ("ImageListScroller");
        scroller->addMouseListener (this, true);
        scroller->setComponentID ("scrollerComponent");

        tabButton = new SxThreeImageButton ("ImageButtonClosed", juce::String(), false);
        tabButton->addListener (this);
        sxAddAndMakeVisible (tabButton);
        setRelativeBounds (*tabButton, "8, 0, left + parent.width - 8, top + parent.height");
        auto* tabLabel = makeLabel ("randomButtonButtonLabel", tabCaption, 12.0f);
        tabButton->addAndMakeVisible (tabLabel);
        setRelativeBounds (*tabLabel, "(parent.width / 2) - 95, (parent.height / 2) - 11, left + 190, top + 23");

        containerHolder = std::make_unique<SxGenericSlideLayoutComponentModalContainer> (this);
        container = containerHolder.get();
        // containerHolder deletes the container, so deleteOwnedChildren on a parent it sits in has
        // to leave it alone.
        SxComponent::setOwnedElsewhere (*container);
        // The container has a parent during the build, so that its relative bounds, and through
        // them its children's, have a size to work from. The end of the method takes it off again.
        if (auto* area = controlArea())
        {
            area->addAndMakeVisible (container);
            container->toFront (false);
            setRelativeBounds (*container, kClosedBounds);
        }
        else
            container->setBounds (0, 0, kPanelWidth + 50, 600);

        addTo (*container, new HorizontalTileComponent ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right"),
               "0, 0, left+parent.width + 50, top+27");
        addTo (*container, new HorizontalTileComponent ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right"),
               "0, 27, left + parent.width + 50, top + parent.height - 27 - 27");
        addTo (*container, new HorizontalTileComponent ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right"),
               "0, parent.height - 27, left + parent.width + 50, top+27");
        const auto inset = [this] (const char* name, const char* picture, const char* bounds)
        {
            auto* c = new SxImageComponent (name);
            c->setImage (getWidgetImage (picture), juce::RectanglePlacement::stretchToFit);
            addTo (*container, c, bounds);
        };
        inset ("topInsetImgComp", "ui_inset-rpanel-top", "3, 30, left+parent.width - 6, top+27");
        inset ("centerInsetImgComp", "ui_inset-rpanel-center", "3, 27, left+parent.width - 6, parent.height - 27 - 71");
        inset ("bottomInsetImgComp", "ui_inset-rpanel-bottom", "3, parent.height - 27 - 71, left+parent.width - 6, top+27");

        addTo (*container, scroller, "0, 35, left + parent.width - 50, parent.height - 71");
        addTo (*container, makeLabel ("presetEffectTitleLabel", title, 14.0f), "0, 3, left + parent.width-45, top + 23");

        insideHolder = std::make_unique<SxComponent> ("insideComponent");
        insideComponent = insideHolder.get();
        // The height of 10000 is provisional; it is replaced below once the content has been laid
        // out.
        insideComponent->setBounds (10, 0, scroller->getWidth() - 10, 10000);
        insideComponent->addAndMakeVisible (contentHolder.release());
        setRelativeBounds (*content, "10, 0, left + parent.width - 12, top + parent.height");

        const auto normal = getWidgetImage ("butn_blu-dialog-r"), down = getWidgetImage ("butn_blu-dialog-r-down");
        auto* cancel = new SxImageButton ("ImageListCancel");
        cancel->setImages (true, true, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {}, 0.5f);
        cancel->addListener (this);
        // The 25 makes up for the 50 pixels that hang over the edge: in a container 306 wide the
        // left edge is 153 - 46 - 25 = 82, which centres the 92-pixel button in the 256 that show.
        addTo (*container, cancel, "(parent.width / 2) - (width / 2) - 25, parent.height - 31 - 30 + 1, left + 92, top + 31");
        addTo (*cancel, makeLabel ("cancelImageListLabel", "Close", 12.0f), "0, 0, left + parent.width, top + parent.height");
        closeButton = cancel;

        autoCloseCheckbox = new SxCheckbox ("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
        autoCloseCheckbox->caption->setColour (juce::Label::textColourId, juce::Colour (154, 155, 157));
        autoCloseCheckbox->imageButton->setTooltip ("When checked, the panel closes as soon as you pick something in it.");
        addTo (*container, autoCloseCheckbox, "(parent.width / 2) - (width / 2) + 4, parent.height - 31 + 7, left + 160, top + 14");
        autoCloseCheckbox->setChecked (shouldCloseAfterChoice());

        // The layout has to run before contentHeight is read. With fillInside the content takes
        // its parent's size instead of its own height.
        content->layoutNow();
        if (fillInside)
            setRelativeBounds (*insideComponent, "0, 0, left + parent.width, top + parent.height");
        else
            insideComponent->setSize (insideComponent->getWidth(), content->contentHeight);

        scroller->setScrollBarsShown (true, false);
        scroller->setScrollBarThickness (10);
        scroller->setViewedComponent (insideComponent, false);
        savedViewPosition = scroller->getViewPosition();
        insideComponent->addMouseListener (scroller, true);
    }

    if (container != nullptr)
        if (auto* area = controlArea())
            area->removeChildComponent (container);
}

void SxGenericSlideLayoutComponent::toggle()
{
    if (tabButton != nullptr)
        buttonClicked (tabButton);
}

void SxGenericSlideLayoutComponent::openPanel()
{
    auto* main = getMainAppComponent();
    // Calls during a slide are ignored, so a half-moved container is not taken as the start of a
    // new one.
    if (container == nullptr || main == nullptr || animator.isAnimating (container))
        return;

    main->addAndMakeVisible (container);
    container->toFront (false);
    setRelativeBounds (*container, kOpeningBounds);
    container->setComponentEffect (nullptr);
    const auto from = container->getBounds();
    // In a parent 1000 wide the slide goes from 1001 to 1000 - kPanelWidth; the open timer then
    // replaces these plain pixels with kOpenBounds.
    animator.animateComponent (container, from.withX (from.getX() - (kPanelWidth + 1)), 1.0f, kSlideMs, false, 0.5, 0.5, 10);

    if (scroller != nullptr)
        scroller->setViewPosition (savedViewPosition);
    startTimer (kOpenTimer, kSlideMs);
    // A closed timer still running from an earlier close would take the container off the screen
    // again.
    stopTimer (kClosedTimer);
    // buttonClicked reads this name to tell whether the next click opens or closes, so it has to
    // change together with the state.
    tabButton->setName ("ImageButtonOpened");
    tabButton->selected = true;
    tabButton->repaint();

    if (auto* host = getWidgetHost())
        host->beginModalOverlay (*container, false);
    // The setting may have changed since the panel was built, so the box is set afresh at each
    // opening.
    if (autoCloseCheckbox != nullptr)
        autoCloseCheckbox->setChecked (shouldCloseAfterChoice());
    open = true;
}

void SxGenericSlideLayoutComponent::close()
{
    if (container == nullptr || animator.isAnimating (container))
        return;
    container->setComponentEffect (nullptr);
    const auto from = container->getBounds();
    // One pixel short of the closed place; timer 101 puts it there.
    animator.animateComponent (container, from.withX (from.getX() + kPanelWidth), 1.0f, kSlideMs, false, 0.5, 0.5, 9);
    // Both timers run for the length of the slide: one parks and removes the container, the other
    // ends its modal state.
    startTimer (kClosedTimer, kSlideMs);
    startTimer (kModalEndTimer, kSlideMs);
    stopTimer (kOpenTimer);
    if (tabButton != nullptr)
    {
        tabButton->setName ("ImageButtonClosed");
        tabButton->selected = false;
        tabButton->repaint();
    }
    open = false;
}

void SxGenericSlideLayoutComponent::buttonClicked (juce::Button* button)
{
    // Adding the same listener again leaves a single entry in JUCE, which the destructor removes.
    animator.addChangeListener (this);
    if (button == nullptr)
        return;
    const auto name = button->getName();
    if (button == tabButton && name == "ImageButtonClosed")
        openPanel();
    else if ((button == tabButton && name == "ImageButtonOpened") || button == closeButton)
        close();
    else
    {
        // Any button other than the tab and Close counts as a choice. The scroll position is kept
        // here for the next openPanel; close itself does not record it.
        if (scroller != nullptr)
            savedViewPosition = scroller->getViewPosition();
        if (tabButton == nullptr)
            return;
        if (shouldCloseAfterChoice())
        {
            close();
            // With auto-close on, the async update waits for this timer; with it off, the update
            // is triggered at once below.
            startTimer (kChoiceTimer, kChoiceUpdateMs);
            open = false;
        }
        else
            triggerAsyncUpdate();
    }
}

void SxGenericSlideLayoutComponent::timerCallback (int timerID)
{
    // JUCE timers repeat until stopped, so stopping first makes each one fire once per start.
    stopTimer (timerID);
    switch (timerID)
    {
        case kOpenTimer:
            if (container != nullptr && container->getParentComponent() != nullptr)
                setRelativeBounds (*container, kOpenBounds);
            break;
        case kClosedTimer:
            if (container != nullptr)
                if (auto* parent = container->getParentComponent())
                {
                    setRelativeBounds (*container, kClosedBounds);
                    parent->removeChildComponent (container);
                }
            break;
        case kChoiceTimer:
            triggerAsyncUpdate();
            break;
        case kModalEndTimer:
            if (container != nullptr)
            {
                // Without a host the modal state is ended directly, and only if the container is
                // in one.
                if (auto* host = getWidgetHost())
                    host->endModalOverlay (container);
                else if (container->isCurrentlyModal (false))
                    container->exitModalState (0);
            }
            break;
        default:
            break;
    }
}

void SxGenericSlideLayoutComponent::controlChanged (juce::Component* control)
{
    if (control == nullptr || control != autoCloseCheckbox)
        return;
    if (auto* settings = userSettings())
    {
        // The value is stored at once because shouldCloseAfterChoice reads the setting, not the
        // box, at the next choice.
        settings->setValue (kShouldCloseSetting, autoCloseCheckbox->isChecked());
        settings->saveIfNeeded();
    }
}
