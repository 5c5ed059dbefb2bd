/*
 * Shows pictures chosen by file name, in a plain holder and in a button. Both get them from
 * loadNamedImage and keep what they already show when loading fails.
 */
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/base/SxComponent.h"

#include "widgets/buttons/NamedImageLoading.h"

SxImageComponent::SxImageComponent (const juce::String& name)
{
    setName (name);
}

void SxImageComponent::setImageName (const juce::String& name)
{
    imageName = name;
    const juce::Image image = loadNamedImage (name);
    if (image.isValid())
        setImage (image);
}

//==============================================================================
SxImageButton::SxImageButton (const juce::String& name)
{
    setName (name);
}

void SxImageButton::setNormalImageName (const juce::String& name)
{
    normalImageName = name;
    reloadNamedImages();
}

void SxImageButton::setDownImageName (const juce::String& name)
{
    downImageName = name;
    reloadNamedImages();
}

void SxImageButton::reloadNamedImages()
{
    // The first name set alone changes nothing; once both are set, changing either reloads both
    // pictures.
    if (normalImageName.isEmpty() || downImageName.isEmpty())
        return;

    const juce::Image normal = loadNamedImage (normalImageName);
    const juce::Image down = loadNamedImage (downImageName);
    if (! normal.isValid() || ! down.isValid())
        return;

    // The third flag lets the pictures stretch out of proportion to fill the button. The final
    // alpha threshold of 0 makes transparent parts clickable too.
    setImages (false, true, false,
               normal, 1.0f, {},
               down, 1.0f, {},
               down, 1.0f, {}, 0.0f);
}

SxImageComponent::~SxImageComponent()
{
    SxComponent::deleteOwnedChildren (*this);
}

SxImageButton::~SxImageButton()
{
    SxComponent::deleteOwnedChildren (*this);
}
