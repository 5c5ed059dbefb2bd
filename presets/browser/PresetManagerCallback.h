#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the preset bar asks of its owner, the main component; every slot does
    nothing by default (the lists are empty, the query is false). */
class PresetManagerCallback
{
public:
    virtual ~PresetManagerCallback() = default;

    /** True while the owner renders the document at full size. */
    virtual bool isBusy()                                                  { return false; }
    /** Applies this preset to the document. */
    virtual void applyPresetFile (const juce::String& path)               {}
    /** A preset file was deleted in the strip. */
    virtual void presetFileDeleted()                                       {}
    /** Varies the current settings, keeping the chosen style. */
    virtual void randomizeSettings()                                       {}
    /** Makes the style at this index of the current group current. */
    virtual void selectStyle (int index)                                   {}
    /** One image per prototype group. */
    virtual juce::Array<juce::Image> getApplicationImages()                { return {}; }
    /** The headings of the prototype groups, in order. */
    virtual juce::StringArray getApplicationNames()                        { return {}; }
    /** Makes that group current, then selects the style. */
    virtual void selectApplication (int groupIndex, int styleIndex, bool flag) {}
    /** The same by heading. */
    virtual void selectApplicationByName (const juce::String& name, int styleIndex, bool flag) {}
    /** The strip now shows another folder. */
    virtual void categoryShown()                                           {}
};
