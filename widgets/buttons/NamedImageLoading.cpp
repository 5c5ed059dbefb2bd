/*
 * Loads pictures by name from one shared, replaceable folder.
 */
#include "widgets/buttons/NamedImageLoading.h"

#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/store/EmbeddedResources.h"

juce::File& namedImageFolder()
{
    static juce::File folder = juce::File::getCurrentWorkingDirectory();
    return folder;
}

juce::Image loadNamedImage (const juce::String& name)
{
    const juce::File folder = namedImageFolder();
    const juce::File file = folder.getChildFile (name);
    // getChildFile resolves ".." and absolute paths, so the test runs on the resolved file:
    // "../a.png" lands outside the folder and gives an invalid image.
    if (name.isEmpty() || ! file.isAChildOf (folder))
        return {};

    const auto image = sxAdopt (loadImageByName (file.getFullPathName()));
    return image != nullptr ? toJuceImage (*image) : juce::Image();
}
