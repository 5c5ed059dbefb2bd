#pragma once

#include "widgets/base/SxComponent.h"

/** The chrome of slide-down dialogs and alerts: a title band with a centred title,
    a dark body, a bottom band and inset shading, drawn from small tile pictures.
    The owner gives the panel its bounds, then calls buildChrome once. */
class SxPanelComponent : public SxComponent
{
public:
    /** untitled: the body starts at the top and no title bar shows; shortened: the
        body ends 10 px higher. */
    SxPanelComponent (bool untitled, bool shortened);

    /** Stores the title and shows it once the title label exists. */
    void setTitle (const juce::String& text);

    /** Builds the title bar, bands, insets and body fill into "mainContainer". */
    virtual void buildChrome();

    /** Builds the title band and the title label (shown only for titled panels). */
    virtual void buildTitleBar (juce::Component* container);

    const bool style;                    ///< true: the untitled variant
    const bool option;                   ///< true: the body ends 10 px higher
    juce::String title;                  ///< the title text, kept for the label
    juce::Label* titleLabel = nullptr;   ///< made by buildTitleBar
};

//==============================================================================
/** A titled panel with a full-height body: the base of naming and text dialogs. */
class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent();

    /** Adds a band of inset pictures across the top. */
    virtual void buildHeaderBand();
};
