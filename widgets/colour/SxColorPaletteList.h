#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"

#include <cstdint>
#include <vector>

class SxPanelComponent;
class SxScroller;

/** Told which palette the user chose in a palette list. */
class SxColorPaletteListCallback
{
public:
    virtual ~SxColorPaletteListCallback() = default;

    /** The palette of that name was chosen, with its colours; empty by default. */
    virtual void colorPaletteChosen (juce::String name, std::vector<uint32_t> colours) {}
};

//==============================================================================
/** The "Color Palette Presets" panel: slides in over the control column, shows the
    saved palettes' previews two to a row with their names and a delete button on
    each, and reports the chosen palette. A palette file that can't be read is
    listed with its reason and can't be chosen. Created with new and shown; it
    deletes itself 400 ms after it is dismissed. */
class SxColorPaletteList : public SxComponent,
                           public juce::Button::Listener,
                           public juce::MultiTimer
{
public:
    SxColorPaletteList();
    ~SxColorPaletteList() override;

    /** The palette files of the folder. */
    virtual juce::Array<juce::File> findPaletteFiles();
    /** Reads every palette file again. */
    virtual void reloadPalettes();
    /** The colours of a palette file; empty for one that can't be read. */
    virtual std::vector<uint32_t> readPaletteFile (const juce::File& file);
    /** Deletes the row's palette and its preview; rebuilds the rows 300 ms later. */
    virtual void deletePalette (int index);
    /** Builds the panel over the control column and slides it in; the callback must
        outlive the shown list. */
    virtual void show (SxColorPaletteListCallback* callback);
    /** Builds the rows again, keeping the scroll position. */
    virtual void refresh();
    /** Lays the rows out in the scroller. */
    virtual void buildRows();
    /** Slides out and deletes itself 400 ms later. */
    void dismiss();

    void inputAttemptWhenModal() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;

    std::vector<std::vector<uint32_t>> paletteColours;   ///< one list per palette file
    juce::StringArray paletteNames;                      ///< file names without extension
    juce::Array<juce::File> paletteFiles;                ///< same order
    juce::StringArray paletteErrors;                     ///< why a file can't be read (empty when it can)
    EaseComponentAnimator animator;
    SxPanelComponent* panel = nullptr;                   ///< a child
    SxComponent* insideComponent = nullptr;              ///< "PanelInsideComponent" (a child)
    SxColorPaletteListCallback* callback = nullptr;      ///< not owned
    int cellSize = 0;
    SxScroller* scroller = nullptr;                      ///< in the inside component
    int savedScrollPosition = 0;
    juce::Array<juce::Button*> previewButtons;
    juce::Array<juce::Button*> deleteButtons;

    /** Deletes itself when timer 200 fires (tests may turn it off). */
    bool deletesItself = true;
    /** Whether dismiss has run. */
    bool dismissed = false;
};
