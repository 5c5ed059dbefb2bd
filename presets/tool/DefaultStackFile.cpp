/*
 * Saves the layer stack to a binary settings file in the given folder and turns the outcome into
 * an exit status.
 */
#include "presets/tool/DefaultStackFile.h"
#include "app/shell/document/DefaultLayerStack.h"

#include "layers/LayerManager.h"

#include <iostream>

int writeDefaultStackFile (LayerManager& stack, const juce::File& folder)
{
    folder.createDirectory();
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsBinary;
    // The path is given in full, so the options only set the storage format.
    juce::PropertiesFile file (folder.getChildFile ("Quor Velmoria Studio_DefaultLayerSettings.plist"), options);
    if (! DefaultLayerStack::write (stack, file))
    {
        std::cerr << "paint: cannot write " << file.getFile().getFullPathName() << "\n";
        return 7;
    }
    return 0;
}
