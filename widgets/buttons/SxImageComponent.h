#pragma once

#include "widgets/base/SxWidgetCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A picture holder: the framework's image component with an update face. */
class SxImageComponent : public juce::ImageComponent,
                         public SxUpdateComponent
{
public:
    explicit SxImageComponent (const juce::String& name);

    /** Deletes every child still attached. */
    ~SxImageComponent() override;

    /** Stores the name and shows the picture file of that name from the named-image
        folder; a picture that does not load leaves the shown image as it was. */
    void setImageName (const juce::String& name);

    juce::String imageName;   ///< the last name given to setImageName
};

//==============================================================================
/** The framework's image button with an update face. */
class SxImageButton : public juce::ImageButton,
                      public SxUpdateComponent
{
public:
    explicit SxImageButton (const juce::String& name);

    /** Deletes every child still attached. */
    ~SxImageButton() override;

    /** Stores the name and reloads the named images. */
    void setNormalImageName (const juce::String& name);

    /** Stores the name and reloads the named images. */
    void setDownImageName (const juce::String& name);

    /** With both names set and both pictures loading from the named-image folder:
        normal = the first, over and down = the second, stretched with the button. */
    void reloadNamedImages();

    juce::String normalImageName;   ///< picture of the normal state
    juce::String downImageName;     ///< picture of the over and down states
};
