#pragma once

#include "core/store/ColorHistoryAddon.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxComponent.h"
#include "widgets/colour/SxColorPaletteList.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/dialogs/SxNamingDialog.h"

#include <vector>

class SxColorButton;
class SxImageComponent;
class SxLabel;

/** A panel as wide as its parent and 200 high that edits one colour word of its
    owner and keeps 27 remembered colours beside it: a caption, the colour chip, the
    chips of a colour history, buttons to add and remove the bound colour, "Load"
    and "Save" for named palettes and a reset button. Every change is reported to
    the listener. */
class SxLabelColorPickerWithColorHistory : public SxComponent,
                                           public juce::Button::Listener,
                                           public SxColorPickerCallback,
                                           public ColorHistoryChangedCallback,
                                           public SxNamingDialogCallback,
                                           public SxColorPaletteListCallback
{
public:
    /** The history and the bound colour are not owned and must outlive the panel;
        the panel becomes the history's listener. */
    SxLabelColorPickerWithColorHistory (const juce::String& name, const juce::String& captionText,
                                        ColorHistoryAddon* history, SxColourWord* boundColour, bool unused, bool eyedropper);
    /** Stops listening to the history. */
    ~SxLabelColorPickerWithColorHistory() override;

    /** Opens the palette list. */
    virtual void showPaletteList();
    /** Saves the history's colours as a palette of that name; false (with a message
        in lastError) for a name that would leave the palette folder or a failed write. */
    virtual bool savePalette (const juce::String& name);

    /** The chip from the bound colour, then the history chips. */
    void update() override;
    /** The history chips and the palette caption from the history. */
    void refreshChips();
    /** Rebinds without refreshing. */
    void setColourPointer (SxColourWord* pointer)    { boundColour = pointer; }

    void buttonClicked (juce::Button* button) override;
    void colorChanged (juce::Component* source, SxColourWord word) override;
    void colorHistoryChanged (std::vector<uint32_t> colours, bool byUser) override;
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;
    void colorPaletteChosen (juce::String name, std::vector<uint32_t> colours) override;
    /** The reset question's answer: non-zero empties the history. */
    void resetConfirmed (int result);

    static constexpr int kChipCount = 27;

    SxColorPicker* picker = nullptr;
    SxControlChangedCallback* listener = nullptr;   ///< set by the owner; not owned
    EaseComponentAnimator animator;
    ColorHistoryAddon* history;
    std::vector<SxColorButton*> chips;
    juce::Button* removeButton = nullptr;
    SxImageComponent* selectionFrame = nullptr;
    SxComponent* chipContainer = nullptr;
    SxLabel* paletteCaption = nullptr;
    SxColourWord* boundColour;
    juce::String lastError;                         ///< why the last save failed
};
