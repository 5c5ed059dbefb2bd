/*
 * Draws a colour chip that opens a selector when clicked and reports the colour picked. The picker
 * owns one selector for its whole life and lends it to a call-out box, a dialog panel inside a
 * call-out, or a panel over the whole main component. Selector changes come back through the
 * change listener, which updates the chip, the bound colour and the callback. Each way of closing
 * takes the selector out of its temporary parent and removes that listener, so the next opening
 * starts clean. The transparent variant has its own painting, reporting and full-window dialog.
 */
#include "widgets/colour/SxColorPicker.h"

#include "widgets/buttons/SxImageComponent.h"

#include "widgets/base/SxComponent.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/colour/SxColorSelector.h"
#include "widgets/lookandfeel/SxSliderLookAndFeel.h"
#include "widgets/panels/SxPanelComponent.h"

namespace
{
    constexpr int selectorWithoutAlpha = 14;   // colour at the top, sliders, colour space
    constexpr int selectorWithAlpha = 15;      // the same with the alpha slider

    std::unique_ptr<SxColorSelector> makePickerSelector (int options)
    {
        auto s = std::make_unique<SxColorSelector> (options, 4, 7);
        // The look-and-feel is shared by all selectors made here, so it is detached from a
        // selector before that selector is destroyed.
        s->setLookAndFeel (&getSharedSliderLookAndFeel());
        return s;
    }

    /** The component call-outs of a picker hang in: the main window, else the chip's top level. */
    juce::Component* pickerWindow (juce::Component& chip)
    {
        if (auto* host = getWidgetHost())
            if (auto* window = host->getMainWindow())
                return window;
        return chip.getTopLevelComponent();
    }

    /** The chip's bounds in the coordinates of another component. */
    juce::Rectangle<int> chipAreaIn (juce::Component& chip, juce::Component& other)
    {
        // A component's bounds are relative to its parent, so the parent, not the chip, is the
        // source of the conversion.
        return other.getLocalArea (chip.getParentComponent(), chip.getBounds());
    }

    /** Takes a call-out's content out of it, and deletes it on a later turn (a click or
        its own dismissal may still be on the stack). */
    void discardPickerCallOut (std::unique_ptr<SxCallOutBox>& box)
    {
        if (box == nullptr)
            return;
        // The listener goes first, so nothing the box does from here on can reach the picker. The
        // content belongs to the picker and is taken out before the box is handed over for
        // deletion; afterwards the caller's pointer is null.
        box->dismissListener = nullptr;
        box->dismissed = true;
        box->removeAllChildren();
        SxComponent::deleteWhenIdle (box.release());
    }
}

//==============================================================================
SxColorPicker::SxColorPicker (const juce::String& name, juce::Colour c, juce::Colour border, bool isFullWindow)
    : juce::Button (name),
      fullWindow (isFullWindow),
      colour (c),
      borderColour (border),
      selector (makePickerSelector (selectorWithoutAlpha))
{
    // The picker listens to itself, so clicks on the chip and on the Done button both arrive in
    // buttonClicked.
    addListener (this);
    repaint();
}

SxColorPicker::~SxColorPicker()
{
    clearCanvasIntercept();
    // The overlay is ended while the box still exists, with its listener already cleared so that
    // controlChanged can't run during destruction. The content is removed before the box goes,
    // since the picker's own members hold it.
    if (callOut != nullptr)
    {
        callOut->dismissListener = nullptr;
        callOut->dismissed = true;
        if (auto* host = getWidgetHost())
            host->endModalOverlay (callOut.get());
        callOut->removeAllChildren();
        callOut.reset();
    }
    if (dialogPanel != nullptr)
    {
        // The selector is a member of the picker and must leave the panel before the panel is
        // destroyed.
        dialogPanel->removeChildComponent (selector.get());
        dialogPanel.reset();
    }
    selector->removeChangeListener (this);
    selector->setLookAndFeel (nullptr);
    removeListener (this);
}

SxColourWord SxColorPicker::reportedWord (juce::Colour c) const noexcept
{
    // Without showAlpha the callback gets 255 as alpha, whatever alpha the selector's colour
    // holds.
    return makeColourWord (showAlpha ? c.getAlpha() : (uint8_t) 255, c.getRed(), c.getGreen(), c.getBlue());
}

SxColourWord SxColorPicker::boundWord (juce::Colour c) noexcept
{
    // Channels are cut, not rounded, when they go from a float back to a byte: 1.0 gives 255, and
    // 127.5 would give 127. Unlike reportedWord, this keeps the colour's alpha regardless of
    // showAlpha.
    auto channel = [] (float f) { return (uint8_t) (int) (f * 255.0f); };
    return makeColourWord (channel (c.getFloatAlpha()), channel (c.getFloatRed()), channel (c.getFloatGreen()),
                           channel (c.getFloatBlue()));
}

void SxColorPicker::replaceSelector (int options)
{
    if (selector->options == options || selector->getParentComponent() != nullptr)
        return;   // an open selector keeps its form until it is closed
    // The new selector takes over the old one's colour silently. No change listener has to be
    // moved, since one is attached only while the selector is open.
    const auto current = selector->getCurrentColour();
    selector->setLookAndFeel (nullptr);
    selector = makePickerSelector (options);
    selector->setCurrentColour (current, juce::dontSendNotification);
}

void SxColorPicker::setShowAlpha (bool shouldShowAlpha)
{
    showAlpha = shouldShowAlpha;
    const auto keep = colour;
    replaceSelector (shouldShowAlpha ? selectorWithAlpha : selectorWithoutAlpha);
    // Brings the selector back to the chip's colour, without a notification that would look like a
    // choice by the user.
    selector->setCurrentColour (keep, juce::dontSendNotification);
    const auto sliders = selector->getComponentSliders();
    // The fourth slider is the alpha slider. A selector that is open keeps its form, so there the
    // slider is shown or hidden instead.
    if (sliders.size() == 4)
        sliders[3]->setVisible (shouldShowAlpha);
}

void SxColorPicker::setColour (SxColourWord word)
{
    // A disabled picker keeps its colour, and update() has no effect on it either.
    if (! pickerEnabled)
        return;
    colour = colourFromWord (word);
    // Sent without notification, so setting a colour from code neither calls the callback nor
    // writes to the bound colour.
    selector->setCurrentColour (colour, juce::dontSendNotification);
    repaint();
}

SxColourWord SxColorPicker::getColour() const
{
    // Reads the selector and keeps its alpha, whereas the callback's word has its alpha forced to
    // 255 when showAlpha is off.
    return wordFromColour (selector->getCurrentColour());
}

void SxColorPicker::setPickerEnabled (bool shouldBeEnabled)
{
    pickerEnabled = shouldBeEnabled;
    repaint();
}

void SxColorPicker::update()
{
    // Pulls the bound value into the chip; changeListenerCallback carries changes the other way.
    if (boundColour != nullptr)
        setColour (*boundColour);
}

//==============================================================================
void SxColorPicker::paintChecks (juce::Graphics& g, juce::Rectangle<int> area, int checkWidth, int checkHeight)
{
    g.fillCheckerBoard (area.toFloat(), (float) checkWidth, (float) checkHeight, juce::Colours::white, juce::Colours::black);
}

void SxColorPicker::paintShading (juce::Graphics& g, juce::Rectangle<int> area, bool isMouseOver, bool isButtonDown)
{
    // Pressed wins over hovered, and with neither nothing is drawn over the colour.
    if (isButtonDown)
        g.setColour (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.35f));
    else if (isMouseOver)
        g.setColour (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.35f));
    else
        return;
    g.fillRect (area);
}

void SxColorPicker::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto area = getLocalBounds();
    const auto shown = showAlpha ? colour : colour.withAlpha ((uint8_t) 255);
    // Checks appear only for a fully transparent colour with showAlpha on. An alpha of 1 already
    // takes the fill, and with showAlpha off the colour is drawn opaque.
    if (! showAlpha || colour.getAlpha() != 0)
        g.fillAll (pickerEnabled ? shown : juce::Colour (105, 105, 105));
    else
        paintChecks (g, { -1, -1, getWidth() + 1, getHeight() + 1 }, 2, 2);

    paintShading (g, area, isMouseOver, isButtonDown);

    if (borderColour == juce::Colours::black)
    {
        g.setColour (borderColour);
        g.drawRect (area, 1);
    }
    else
    {
        // A border that isn't black gets a black line just inside it, which separates it from the
        // chip's colour.
        g.setColour (juce::Colours::black);
        g.drawRect (area.reduced (1), 1);
        g.setColour (borderColour);
        g.drawRect (area, 1);
    }
}

//==============================================================================
void SxColorPicker::buttonClicked (juce::Button* button)
{
    // While a dialog panel exists its Done button is the only one that counts; a click on the chip
    // itself is swallowed.
    if (doneButton != nullptr)
    {
        if (button == doneButton)
            closeWithDone();
        return;
    }
    if (button == this && pickerEnabled && ! isOpen())
        openSelector();
}

void SxColorPicker::buildDialogPanel (int width, int height, const juce::String& selectorBounds, const juce::String& doneText,
                                      float doneCentreY, float labelCentreY)
{
    dialogPanel = std::make_unique<SxDialogPanelComponent>();
    SxComponent::setOwnedElsewhere (*dialogPanel);   // the picker's, though the main component shows it
    dialogPanel->setBounds (0, 0, width, height);
    dialogPanel->setTitle ("Select Color");
    dialogPanel->buildChrome();
    dialogPanel->sxAddAndMakeVisible (selector.get());
    setRelativeBounds (*selector, selectorBounds);

    // The button is half the picture's size in each direction: a picture of 200 x 60 pixels gives
    // a button of 100 x 30.
    const auto image = getWidgetImage ("butn_blu-dialog-r");
    const int halfWidth = image.getWidth() / 2, halfHeight = image.getHeight() / 2;
    doneButton = new SxImageButton (juce::String());   // deletes its caption with it
    doneButton->setName ("sxAlertDoneButton");
    doneButton->setSize (halfWidth, halfHeight);
    doneButton->setImages (false, true, true, image, 0.9f, {}, image, 1.0f, {}, getWidgetImage ("butn_blu-dialog-r-down"), 1.0f, {});
    dialogPanel->sxAddAndMakeVisible (doneButton);
    // A negative centre asks for a place near the bottom edge: with a half height of 30 the
    // button's top is at parent.height - 66, leaving 36 pixels below it. Any other value is a
    // fraction of the panel's height, so 0.9 centres it nine tenths of the way down.
    if (doneCentreY < 0.0f)
        setRelativeBounds (*doneButton, "(parent.width / 2) - (width / 2), parent.height - " + juce::String (halfHeight)
                                            + " - 36, left + " + juce::String (halfWidth) + ", top + " + juce::String (halfHeight));
    else
        doneButton->setCentreRelative (0.5f, doneCentreY);
    doneButton->addListener (this);

    auto* label = new juce::Label ("doneLabel", doneText);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (190, 23);
    label->setJustificationType (juce::Justification::centred);
    // Lets clicks on the caption fall through to the Done button under it.
    label->setInterceptsMouseClicks (false, false);
    doneButton->addAndMakeVisible (label);
    label->setCentreRelative (0.5f, labelCentreY);
}

void SxColorPicker::openSelector()
{
    auto* host = getWidgetHost();
    auto* main = getMainAppComponent();
    // Attached once per opening; closing removes it again, whichever form was used.
    selector->addChangeListener (this);

    // The plain form: the selector alone in a call-out. It also serves a full-window picker when
    // there is no main component to cover.
    if (! fullWindow || main == nullptr)
    {
        selector->setBounds (0, 0, 300, 300);
        auto* window = pickerWindow (*this);
        // With no window to convert to, the chip's bounds in its own parent are used.
        callOut = std::make_unique<SxCallOutBox> (*selector, window != nullptr ? chipAreaIn (*this, *window) : getBounds(),
                                                  window, false);
        SxComponent::setOwnedElsewhere (*callOut);   // the picker's, whatever window it hangs in
        // In this form a click on the canvas picks a colour from the picture: the host passes it
        // to interceptMouseUp while the call-out stays open.
        callOut->passCanvasEvents = true;
        callOut->dismissListener = this;
        if (host != nullptr)
        {
            host->setCanvasMouseIntercept (this);
            host->beginModalOverlay (*callOut, false);
        }
        return;
    }

    int w = main->getWidth(), h = main->getHeight();
    selector->setBounds (15, 15, w - 30, h - 30);
    // A main component wider than 320 pixels gets a dialog of 320 x 405 in a call-out; at 320 or
    // less the dialog takes the whole area.
    compact = w > 320;
    if (compact)
    {
        w = 320;
        h = 405;
    }
    buildDialogPanel (w, h,
                      compact ? "15, 45, left + parent.width - 30, top + parent.height - 85"
                              : "15, 45, left + parent.width - 30, top + parent.height - 140",
                      "Done", -1.0f, 0.47f);
    if (! compact)
        main->addAndMakeVisible (dialogPanel.get());

    if (compact)
    {
        // The compact dialog is closed by dismissing its call-out, which arrives in
        // controlChanged. The hidden button still exists, so buttonClicked goes on ignoring the
        // chip meanwhile.
        doneButton->setVisible (false);
        callOut = std::make_unique<SxCallOutBox> (*dialogPanel, chipAreaIn (*this, *main), main, false);
        SxComponent::setOwnedElsewhere (*callOut);
        callOut->dismissListener = this;
        if (host != nullptr)
            host->beginModalOverlay (*callOut, false);
    }
    else
    {
        // There is no call-out to dismiss here, so the panel takes the keyboard focus and Escape
        // reaches keyPressed.
        dialogPanel->addKeyListener (this);
        dialogPanel->setWantsKeyboardFocus (true);
        dialogPanel->grabKeyboardFocus();
    }
}

void SxColorPicker::clearCanvasIntercept()
{
    if (auto* host = getWidgetHost())
        if (host->getCanvasMouseIntercept() == this)
            host->setCanvasMouseIntercept (nullptr);
}

void SxColorPicker::deleteDialogPanel()
{
    if (dialogPanel == nullptr)
        return;
    // The compact form never added a key listener, and removing one that isn't there does nothing.
    dialogPanel->removeKeyListener (this);
    dialogPanel->removeChildComponent (selector.get());
    // The button is a child of the panel. Clearing the pointer makes buttonClicked treat the chip
    // as closed again.
    doneButton = nullptr;
    SxComponent::deleteWhenIdle (dialogPanel.release());   // a click on its Done button may be on the stack
}

void SxColorPicker::controlChanged (juce::Component* source)
{
    // Ignores a message from any component but the call-out that is open now.
    if (source == nullptr || source != callOut.get())
        return;
    clearCanvasIntercept();
    // The call-out goes before the panel, because in the compact form the panel is its content.
    discardPickerCallOut (callOut);
    deleteDialogPanel();
    selector->removeChangeListener (this);
}

void SxColorPicker::closeWithDone()
{
    clearCanvasIntercept();
    // The overlay must end while callOut still points to the box; the next call empties it.
    if (compact && callOut != nullptr)
        if (auto* host = getWidgetHost())
            host->endModalOverlay (callOut.get());
    discardPickerCallOut (callOut);
    deleteDialogPanel();
    selector->removeChangeListener (this);
    // Reported last, when the dialog is already gone, and independent of liveReporting, so a
    // callback that isn't told of live changes still gets the final colour.
    if (colourPickerCallback != nullptr)
        colourPickerCallback->colorChanged (this, reportedWord (selector->getCurrentColour()));
}

bool SxColorPicker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || dialogPanel == nullptr)
        return false;
    // Escape closes like Done: the current colour is reported, and the one from before the opening
    // is not restored.
    closeWithDone();
    return true;
}

void SxColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! pickerEnabled)
        return;
    colour = selector->getCurrentColour();
    repaint();
    // The bound colour is written before the callback runs, so a callback that reads it finds the
    // new value. It is written even when liveReporting is off.
    if (boundColour != nullptr)
        *boundColour = boundWord (colour);
    if (colourPickerCallback != nullptr && liveReporting)
        colourPickerCallback->colorChanged (this, reportedWord (colour));
}

void SxColorPicker::interceptMouseUp (const juce::MouseEvent& e)
{
    auto* host = getWidgetHost();
    if (host == nullptr || callOut == nullptr)
        return;
    int width = 0, height = 0;
    const auto p = host->canvasViewToImagePoint (e.position);
    // The picture covers 0 up to but not including its size: at a width of 100, x = 99.9 is inside
    // and x = 100 is outside. With no rendered picture every click counts as outside.
    if (! host->getRenderedPictureSize (width, height) || p.x < 0.0f || p.y < 0.0f
        || p.x >= (float) width || p.y >= (float) height)
    {
        callOut->inputAttemptWhenModal();   // as a click outside: the call-out closes
        return;
    }
    const SxColourWord word = host->canvasPixelColourAt (e.position);
    // The low byte is alpha, so a fully transparent pixel leaves the colour alone. The
    // notification sends a picked pixel down the same path as a change made in the selector.
    if ((word & 0xff) != 0)
        selector->setCurrentColour (colourFromWord (word), juce::sendNotification);
}

//==============================================================================
SxTransparentColorPicker::SxTransparentColorPicker (const juce::String& name, juce::Colour c, juce::Colour border, bool isFullWindow)
    : SxColorPicker (name, c, border, isFullWindow)
{
    // The base constructor has just made a selector without alpha. It has no parent yet, so it can
    // be replaced here.
    replaceSelector (selectorWithAlpha);
}

void SxTransparentColorPicker::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto area = getLocalBounds();
    // Being disabled comes first, so the grey also hides a fully transparent colour, which would
    // otherwise show as checks.
    if (! pickerEnabled)
        g.fillAll (juce::Colour (105, 105, 105));
    else if (colour.getAlpha() == 0)
        paintChecks (g, { -1, -1, getWidth() + 1, getHeight() + 1 }, 2, 2);
    else
        g.fillAll (colour);

    paintShading (g, area, isMouseOver, isButtonDown);
    g.setColour (juce::Colours::black);
    g.drawRect (area.reduced (1), 1);
    g.setColour (borderColour);
    g.drawRect (area, 1);
}

void SxTransparentColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! pickerEnabled)
        return;
    colour = selector->getCurrentColour();
    repaint();
    // Every change is reported with the colour's own alpha; unlike the base class, this consults
    // neither showAlpha nor liveReporting.
    if (colourPickerCallback != nullptr)
        colourPickerCallback->colorChanged (this, wordFromColour (colour));
}

void SxTransparentColorPicker::buttonClicked (juce::Button* button)
{
    if (doneButton != nullptr)
    {
        if (button == doneButton)
        {
            // The panel is closed and the listener removed before the callback hears the final
            // colour, so the callback meets a picker that is already closed.
            clearCanvasIntercept();
            deleteDialogPanel();
            selector->removeChangeListener (this);
            if (colourPickerCallback != nullptr)
                colourPickerCallback->colorChanged (this, wordFromColour (selector->getCurrentColour()));
        }
        return;
    }
    if (button != this || ! pickerEnabled || isOpen())
        return;

    auto* main = getMainAppComponent();
    // The same condition as in openSelector, which therefore takes its plain call-out branch and
    // never builds the base class's dialog.
    if (! fullWindow || main == nullptr)
    {
        openSelector();   // the call-out form is the chip's own
        return;
    }
    selector->addChangeListener (this);
    selector->setBounds (main->getLocalBounds());
    // This dialog lies directly on the main component with no call-out around it, so the compact
    // form's closing steps don't apply.
    compact = false;
    buildDialogPanel (main->getWidth(), main->getHeight(), "0, 0, left + parent.width, top + parent.height - 100", "OK", 0.9f, 0.45f);
    main->addAndMakeVisible (dialogPanel.get());
    setRelativeBounds (*dialogPanel, "0, 0, left + parent.width, top + parent.height");
    dialogPanel->addKeyListener (this);
}

bool SxTransparentColorPicker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || doneButton == nullptr)
        return false;
    // Goes through the Done branch of buttonClicked, so Escape and Done close and report in the
    // same way.
    buttonClicked (doneButton);
    return true;
}

//==============================================================================
void SxTransparencyColorButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto area = getLocalBounds();
    // Squares of half the width and half the height give a two by two pattern: a button of 30 x 20
    // shows four fields of 15 x 10.
    g.fillCheckerBoard (area.toFloat(), (float) getWidth() / 2.0f, (float) getHeight() / 2.0f, juce::Colours::white, juce::Colours::black);
    if (isButtonDown)
        g.setColour (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.35f));
    else if (isMouseOver)
        g.setColour (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.35f));
    // A colour has been set only in these two states; otherwise the checks stay unshaded.
    if (isButtonDown || isMouseOver)
        g.fillRect (area);
    g.setColour (juce::Colours::black);
    g.drawRect (area.reduced (1), 1);
    g.setColour (juce::Colours::white);
    g.drawRect (area, 1);
}
