/*
 * Builds a picture tile from a list of category entries, of which just the first one's group is
 * used. The button must exist before its picture is loaded, because setImage drops a picture that
 * has no button to go on. Shadow and frame are added after it, so they are drawn over the picture.
 */
#include "presets/imagelists/CategoryImageList.h"

#include "core/formats/ContentBundle.h"
#include "presets/browser/PresetBarPictures.h"

void CategoryImageListButton::setEntries (std::vector<CategoryEntry> entries)
{
    if (! entries.empty())
        build (entries);
}

void CategoryImageListButton::build (std::vector<CategoryEntry> entries)
{
    if (entries.empty())
        return;
    createButton();
    loadFirstImage (entries);
    addShadow();
    addBorder();
}

void CategoryImageListButton::createButton()
{
    // Deleting a JUCE component also takes it off its parent, so a rebuild leaves no stale child;
    // on the first build the pointer is null and the delete does nothing.
    delete imageButton;
    imageButton = new SxImageButton ("ImageButtonClosed");
    // A 200 x 100 tile gives a 196 x 96 button, leaving a two-pixel margin for the frame.
    imageButton->setBounds (2, 2, getWidth() - 4, getHeight() - 4);
    imageButton->addListener (this);
    addAndMakeVisible (imageButton);
}

void CategoryImageListButton::loadFirstImage (std::vector<CategoryEntry> entries)
{
    if (entries.empty())
        return;
    const juce::String group = entries.front().group;
    const auto names = ContentBundle::listBundleImageNames (group, false);
    if (names.isEmpty())
        return;
    const juce::String entry = names[0];
    // The group is part of the key, so equal entry names in two groups get separate cache entries.
    const juce::int64 key = (juce::int64) juce::DefaultHashFunctions::generateHash (group + "/" + entry, 0x7fffffff);
    juce::Image picture = juce::ImageCache::getFromHashCode (key);
    if (! picture.isValid())
    {
        picture = ContentBundle::loadBundleJuceImage (group, entry);
        if (picture.isValid())
            juce::ImageCache::addImageToCache (picture, key);
    }
    setImage (picture);
}

void CategoryImageListButton::setImage (const juce::Image& picture)
{
    if (! picture.isValid() || imageButton == nullptr)
        return;
    imageButton->setImages (false, true, false, picture, 0.9f, {}, picture, 0.9f, {}, picture, 1.0f, {});
}

void CategoryImageListButton::addShadow()
{
    auto* shadow = new juce::ImageComponent();
    shadow->setImage (getPresetBarPicture ("shadow-image-list"), juce::RectanglePlacement::stretchToFit);
    shadow->setBounds (2, 2, getWidth() - 4, getHeight() - 4);
    // Lying above the button, the shadow would otherwise take its clicks.
    shadow->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (shadow);
}

void CategoryImageListButton::addBorder()
{
    auto* frame = new juce::ImageComponent ("TempImageComp");
    frame->setImage (getPresetBarPicture ("ImageListBorder"), juce::RectanglePlacement::stretchToFit);
    frame->setBounds (0, 0, getWidth(), getHeight());
    frame->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (frame);
}
