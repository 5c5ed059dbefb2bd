#pragma once

#include "core/store/ColorHistoryAddon.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxComponent.h"
#include "widgets/callout/SxPopoverComboBox.h"
#include "widgets/colour/SxColorPaletteList.h"
#include "widgets/dialogs/SxNamingDialog.h"

#include <memory>
#include <vector>

class SxColorButton;
class SxColourSelectorBase;
class SxLabelSliderPro;
class SxSliderLookAndFeel;

/** A colour-editing panel for one colour word of its owner, 298 high and as wide as
    its parent: the toolkit's colour selector (reporting every change), fourteen
    chips of a colour history with add, remove and palette buttons, and red, green
    and blue rows with numbers. Every change of the colour ends with the listener's
    controlChanged (this panel). Message thread. */
class SxColorSelectorPro : public SxComponent,
                           public juce::ChangeListener,
                           public juce::Slider::Listener,
                           public juce::Button::Listener,
                           public ColorHistoryChangedCallback,
                           public SxPopoverComboBoxCallback,
                           public SxNamingDialogCallback,
                           public SxColorPaletteListCallback
{
public:
    /** history, listener and colour are not owned and must outlive the panel; the
        last three go to the selector (its option bits, edge gap and the gap around
        its colour space). */
    SxColorSelectorPro (const juce::String& name, ColorHistoryAddon* history, SxControlChangedCallback* listener,
                        SxColourWord* colour, int selectorFlags, int edgeGap, int gapAroundColourSpace);
    /** Deletes the children while the selector's look-and-feel still exists. */
    ~SxColorSelectorPro() override;

    /** Replaces the history's colours (which saves them), then updates. */
    virtual void setColours (std::vector<SxColourWord> colours);

    /** The selector takes the colour word (it reports only a real change), the rows
        reload, the chips show the history. */
    void update() override;
    /** The chips show the history. */
    void refreshSwatches();
    /** Opens the palette list with this panel as its callback. */
    void showPaletteList();

    /** The selector's change: the colour word and the rows follow, the listener hears. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** A row's drag ended or its number was confirmed: the word and the selector follow. */
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void popoverItemSelected (SxPopoverComboBox* box, int index) override;
    /** The name is not kept. */
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;

    ColorHistoryAddon* history;                        ///< not owned
    SxControlChangedCallback* listener;                ///< not owned
    SxColourWord* colour;                              ///< the owner's word, not owned
    SxColourSelectorBase* selector = nullptr;          ///< a child
    std::vector<SxColorButton*> chips;                 ///< children
    SxLabelSliderPro* redSlider = nullptr;             ///< children
    SxLabelSliderPro* greenSlider = nullptr;
    SxLabelSliderPro* blueSlider = nullptr;
    juce::ImageButton* loadButton = nullptr;           ///< "loadColorButton"
    juce::ImageButton* removeButton = nullptr;         ///< "removeColorButton"
    float red = 0.0f, green = 0.0f, blue = 0.0f;       ///< the rows' values, 0 .. 255
    bool swatchJustChosen = false;                     ///< the next selector change came from a chip
    std::unique_ptr<SxPopoverComboBox> paletteMenu;    ///< the last palette menu shown

private:
    std::unique_ptr<SxSliderLookAndFeel> selectorLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorSelectorPro)
};
