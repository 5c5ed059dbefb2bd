#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/base/SxWidgetHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxCallOutBox;
class SxColorSelector;
class SxDialogPanelComponent;

/** Hears of the colours a picker or a picker row reports. */
class SxColorPickerCallback
{
public:
    virtual ~SxColorPickerCallback() = default;

    /** The colour changed: source is the chip (or the row), word has alpha in byte 0. Empty by default. */
    virtual void colorChanged (juce::Component* source, SxColourWord word) {}
};

//==============================================================================
/** A colour chip. A click opens the colour selector in a call-out pointing at the
    chip (while it is open a release on the canvas picks the colour under the
    pointer), or, in full-window mode, in a "Select Color" panel: over the whole
    main component when it is 320 pixels wide or less (closed with Done or Escape),
    else 320 x 405 in a call-out.

    Every change of the selector repaints the chip, writes the bound colour word (if
    any) and, with live reporting, tells the callback. Setting a colour from code
    never reports and never writes the bound word. A disabled picker paints grey
    and ignores clicks, setColour and selector changes. */
class SxColorPicker : public GenericAppDocumentMouseInterceptCallback,
                      public juce::Button,
                      public SxUpdateComponent,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public SxControlChangedCallback,
                      public juce::KeyListener
{
public:
    SxColorPicker (const juce::String& name, juce::Colour colour, juce::Colour borderColour, bool fullWindow);

    /** Closes what is open; the selector goes with the picker. */
    ~SxColorPicker() override;

    /** Switches the alpha slider of the selector (and the alpha of the reports) on or off. */
    virtual void setShowAlpha (bool shouldShowAlpha);

    /** Sets the selector and the chip to the word, without any report. Ignored while disabled. */
    void setColour (SxColourWord word);

    /** The selector's colour, with its alpha. */
    SxColourWord getColour() const;

    /** Enables or disables the picker and repaints. */
    void setPickerEnabled (bool shouldBeEnabled);
    bool isPickerEnabled() const noexcept                  { return pickerEnabled; }

    /** Reports every selector change when on (the default). */
    void setLiveReporting (bool shouldReport)              { liveReporting = shouldReport; }

    /** Reloads from the bound colour word, when one is set. */
    void update() override;

    /** Whether the selector is open (in a call-out or a panel). */
    bool isOpen() const noexcept                           { return callOut != nullptr || dialogPanel != nullptr; }

    /** The word a report carries for a colour: alpha 255 unless alpha is shown. */
    SxColourWord reportedWord (juce::Colour c) const noexcept;

    /** The word the bound variable receives: each channel through (value / 255) x 255
        in single precision, truncated. */
    static SxColourWord boundWord (juce::Colour c) noexcept;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* source) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Button::keyPressed;
    /** The eyedropper: picks the canvas colour under a release, or closes the call-out
        when the release lies off the picture. */
    void interceptMouseUp (const juce::MouseEvent& e) override;

    SxColorPickerCallback* colourPickerCallback = nullptr;   ///< not owned; owners assign it
    SxColourWord* boundColour = nullptr;                    ///< not owned; owners assign it

    SxCallOutBox* getCallOut() const noexcept              { return callOut.get(); }
    SxDialogPanelComponent* getDialogPanel() const noexcept { return dialogPanel.get(); }
    juce::ImageButton* getDoneButton() const noexcept      { return doneButton; }
    SxColorSelector& getSelector() const noexcept          { return *selector; }
    juce::Colour getChipColour() const noexcept            { return colour; }
    bool isFullWindow() const noexcept                     { return fullWindow; }
    bool isCompact() const noexcept                        { return compact; }
    bool isShowingAlpha() const noexcept                   { return showAlpha; }

    /** Does what a click on Done does. */
    void closeWithDone();

protected:
    /** Opens the selector as the chip's click asks. */
    virtual void openSelector();
    /** Builds the full-window panel (w x h) with its title, selector and Done button. */
    void buildDialogPanel (int width, int height, const juce::String& selectorBounds, const juce::String& doneText,
                           float doneCentreY, float labelCentreY);
    /** Takes the selector out of the panel and deletes the panel (with its Done button). */
    void deleteDialogPanel();
    /** Clears the canvas view's intercept when it is this picker. */
    void clearCanvasIntercept();
    /** Replaces the selector by one with those options, keeping its colour. */
    void replaceSelector (int options);
    /** Paints the checkerboard of transparent colours. */
    static void paintChecks (juce::Graphics& g, juce::Rectangle<int> area, int checkWidth, int checkHeight);
    /** The hover or pressed shading over a chip. */
    static void paintShading (juce::Graphics& g, juce::Rectangle<int> area, bool isMouseOver, bool isButtonDown);

    std::unique_ptr<SxCallOutBox> callOut;
    bool pickerEnabled = true;
    const bool fullWindow;
    bool liveReporting = true;
    bool compact = false;
    juce::Colour colour, borderColour;
    std::unique_ptr<SxColorSelector> selector;
    std::unique_ptr<SxDialogPanelComponent> dialogPanel;
    juce::ImageButton* doneButton = nullptr;               ///< a child of the panel
    bool showAlpha = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorPicker)
};

//==============================================================================
/** A picker that always shows and reports transparency: its selector has the alpha
    slider, its chip shows the checkerboard whenever the alpha is 0, and its
    full-window panel covers the whole main component with an "OK" button. */
class SxTransparentColorPicker : public SxColorPicker
{
public:
    SxTransparentColorPicker (const juce::String& name, juce::Colour colour, juce::Colour borderColour, bool fullWindow);

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Button::keyPressed;
};

//==============================================================================
/** A chip that shows only a checkerboard of four checks (white and black). */
class SxTransparencyColorButton : public juce::Button,
                                  public SxUpdateComponent
{
public:
    explicit SxTransparencyColorButton (const juce::String& name) : juce::Button (name) {}

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};
