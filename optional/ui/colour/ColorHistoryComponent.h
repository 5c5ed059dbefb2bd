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

/** What a colour-history component hands to its owner. */
class ColorHistoryComponentCallback
{
public:
    virtual ~ColorHistoryComponentCallback() = default;

    /** Not called by the component; free for the owner's use. Nothing by default. */
    virtual void colourHistoryComponentEvent (juce::Component* source) { juce::ignoreUnused (source); }
    /** The user asked to add the owner's current colour to the history. */
    virtual void addColourRequested() = 0;
    /** The user asked to remove the owner's current colour from the history. */
    virtual void removeColourRequested() = 0;
    /** The user chose a chip: its history entry, all four bytes. */
    virtual void colourChosen (SxColourWord colour) = 0;
};

//==============================================================================
/** The colour history as two rows of seven chips with add, remove and palette
    buttons beside them. It keeps no colour of its own and changes nothing: every
    action goes to the delegate, and the chips show the history at each update.
    It becomes the history's listener at construction; its owner clears that
    before destroying it. As wide as its parent and 198 high. Message thread. */
class ColorHistoryComponent : public SxComponent,
                              public juce::Button::Listener,
                              public SxPopoverComboBoxCallback,
                              public SxNamingDialogCallback,
                              public ColorHistoryChangedCallback,
                              public SxColorPaletteListCallback
{
public:
    /** The history and the delegate are not owned and must outlive the component. */
    ColorHistoryComponent (const juce::String& name, ColorHistoryAddon* history, ColorHistoryComponentCallback* delegate);
    ~ColorHistoryComponent() override;

    /** Replaces the history's colours (which saves them), then updates. */
    virtual void setColours (std::vector<SxColourWord> colours);
    /** Opens the palette list with this component as its callback. */
    virtual void showPaletteList();
    /** A palette name was confirmed; nothing here (a subclass that stores palettes
        overrides it). */
    virtual void savePaletteNamed (const juce::String& name);

    /** Each chip takes the history entry with its index. */
    void update() override;
    /** The same as update. */
    void refreshSwatches()                                  { update(); }

    void buttonClicked (juce::Button* button) override;
    void popoverItemSelected (SxPopoverComboBox* box, int index) override;
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;

    ColorHistoryAddon* history;                 ///< not owned
    ColorHistoryComponentCallback* delegate;    ///< not owned
    std::vector<SxColorButton*> chips;          ///< children, in creation order
    juce::ImageButton* loadButton = nullptr;    ///< "loadColorButton"
    juce::ImageButton* removeButton = nullptr;  ///< "removeColorButton"
    std::unique_ptr<SxPopoverComboBox> paletteMenu;   ///< the last palette menu shown

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorHistoryComponent)
};
