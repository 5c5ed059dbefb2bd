/*
 * Moves layer stacks between files and the open document. Preset files, presets in memory and
 * random picks all end in applySettings, which checks the key set, replaces or extends the stack,
 * starts a render and pushes an undo state. Projects go through openDocumentFile instead, which
 * validates photo, resolution and layers before handing them to the owner. Saving gathers the
 * stack into one property set and writes it with a thumbnail of the composite. The settings
 * entries ImagePath and freshProject carry the project's path and its saved state from one call to
 * the next.
 */
#include "presets/documents/PresetDocumentController.h"

#include "app/shell/ShellDocumentsHost.h"
#include "app/shell/ShellProduct.h"
#include "core/store/ColorHistoryAddon.h"
#include "app/shell/RenderCycle.h"
#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/store/ImagePersistence.h"
#include "core/system/SharedRandom.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/SubLayer.h"
#include "presets/browser/PresetThumbnail.h"
#include "presets/documents/UnchangedLayerKeeper.h"
#include "presets/recipes/RecipeMaskRegeneration.h"

#include <cmath>

namespace
{
    // Saving and opening must use the same key. openDocumentFile also removes the entries
    // beginning with it by their literal names, so a change here has to be repeated there.
    constexpr const char* kOriginalImageKey = "ORIG_IMAGE";
    // applyPresetFile compares a result's message with this text to recognise the layer limit, so
    // both refusals in applySettings must return exactly this wording.
    constexpr const char* kTooManyLayers = "Cannot add this as it will exceed the maximum number of layers.";

    /** A uniform index below count from a float in [0, 1). */
    int pickIndex (int count)
    {
        // With count 5, 0.5 gives 2 and 0.99 gives 4; the clamp holds the result within 0 to 4.
        // The count must be at least 1, or the two bounds cross.
        return juce::jlimit (0, count - 1, (int) (systemRandomFloat() * (float) count));
    }
}

PresetDocumentController::PresetDocumentController (ShellDocumentsHost& o) : owner (o)
{
}

//==============================================================================
juce::String PresetDocumentController::checkStack (const SxPropertySet& set, bool numberedFromZero)
{
    const int count = set.getStoredCount ("LayerCount");
    if (count < 1)
        return "The preset holds no layers.";
    // Layer presets number their keys from 0 and whole stacks from 1: three layers are ClassName0
    // to ClassName2 in the first and ClassName1 to ClassName3 in the second.
    const int first = numberedFromZero ? 0 : 1;
    for (int i = first; i < first + count; ++i)
    {
        const juce::String n (i);
        const juce::String className = set.getValue ("ClassName" + n);
        if (! isRegisteredLayerClassName (className))
            return "The preset names a layer this program does not have: \"" + className + "\".";
        // The message counts layers from 1 under either numbering, so key 0 of a layer preset is
        // reported as layer 1.
        if (set.getXmlValue ("EffectDictionary" + n) == nullptr)
            return "The settings of layer " + juce::String (i - first + 1) + " are damaged.";
        const int subCount = set.getStoredCount ("SubLayerCount" + n);
        for (int k = 0; k < subCount; ++k)
        {
            // The first sub-layer of layer 2 has the suffix "2Sub0", which makes its key
            // SubLayerClassName2Sub0.
            const juce::String suffix = n + "Sub" + juce::String (k);
            // Creating the sub-layer serves only to test its class name; the object is not used
            // further.
            if (createSubLayerByClassName (set.getValue ("SubLayerClassName" + suffix)) == nullptr)
                return "The preset names a layer this program does not have: \""
                     + set.getValue ("SubLayerClassName" + suffix) + "\".";
        }
    }
    return {};
}

void PresetDocumentController::tearDownControls()
{
    LayerManager* stack = owner.getLayerManager();
    // The tool is deselected before the controls go, so none stays selected while the controls of
    // its layer are destroyed.
    owner.getLayerOwner().selectTool (nullptr);
    const auto& layers = stack->getLayers();
    // Index 0 is the base, which keeps its controls.
    for (size_t i = 1; i < layers.size(); ++i)
        layers[i]->destroyControls();
}

PresetDocumentController::Result PresetDocumentController::applySettings (const PresetContainer::Contents& contents,
                                                                          bool asLayerPreset)
{
    if (! contents.ok)
        return { false, contents.error };
    // Everything that can be checked from the keys is checked here, while the open stack is still
    // untouched. A layer preset is the form numbered from 0.
    const juce::String problem = checkStack (contents.settings, asLayerPreset);
    if (problem.isNotEmpty())
        return { false, problem };

    LayerManager* stack = owner.getLayerManager();
    if (asLayerPreset)
    {
        // A negative limit means no limit. The base is not counted: with a limit of 8 and five
        // layers including the base, a preset of four is accepted (4 + 4) and one of five is
        // refused.
        const int limit = owner.getProduct().maxLayerCount;
        if (limit >= 0 && stack->getNumLayers() - 1 + contents.settings.getStoredCount ("LayerCount") > limit)
            return { false, kTooManyLayers };
        tearDownControls();
        if (! stack->appendLayers (contents.settings, &owner.getLayerOwner(), false))
            return { false, kTooManyLayers };
    }
    int kept = 0;
    if (! asLayerPreset)
    {
        // The order matters: the keeper's constructor takes the old layers out before loadLayers
        // fills the stack, and putBackUnchanged needs the loaded layers to compare with. Old
        // layers that were not put back are deleted when the keeper leaves this block.
        tearDownControls();
        UnchangedLayerKeeper keeper (*stack);
        stack->loadLayers (contents.settings, &owner.getLayerOwner(), nullptr, false);
        kept = keeper.putBackUnchanged();
    }
    // The layers kept stand on the same base, which stays clean with them.
    const auto layers = stack->getLayers();
    // With two layers kept, positions 0 to 2 stay clean and marking starts at 3. With none kept,
    // which includes every appended layer preset, it starts at 0 and the base is marked too.
    for (size_t i = kept > 0 ? (size_t) kept + 1 : 0; i < layers.size(); ++i)
        layers[i]->setNeedsRender (true);

    // The preset's automatic masks were made on another photo. They are made again
    // while the layers below the first that reads them render, when a background
    // render can start: that render waits before that layer until they are made and
    // recorded.
    const int firstReader = firstPositionToRegenerate (*stack, recipeRegenerationSource (owner));
    // Position 0 is the base, so a reader must stand above it for there to be layers worth
    // rendering early. With the batch flag set, the render starts only after the masks are made.
    const bool renderBeside = firstReader > 0 && ! owner.getRenderCycle().getBatchFlag();
    if (renderBeside)
    {
        // The gate is closed before the render is requested, or the render could reach the first
        // reader while its masks are still those of the other photo. No return may be added
        // between here and the release below, as the render would stay held.
        owner.getRenderCycle().getCompositeGate().holdFrom (firstReader);
        owner.getRenderCycle().renderNeeded (true, nullptr);
    }
    // The masks are made again before the undo state is pushed, so that state belongs to the
    // regenerated stack.
    owner.getLayerOwner().regenerateRecipe();
    owner.pushUndoState();
    owner.refreshLayerPanel();   // its rows showed the layers just replaced
    owner.showSelectedLayerPages();   // the ADJUST column showed the torn-down controls
    if (renderBeside)
        owner.getRenderCycle().getCompositeGate().release();
    else
        owner.getRenderCycle().renderNeeded (true, nullptr);
    return { true, {} };
}

PresetDocumentController::Result PresetDocumentController::applyPresetFile (const juce::File& file)
{
    if (owner.getRenderCycle().isRendering() || owner.getRenderCycle().isBusy())
        return { false, {} };   // dropped, as a click during a render is
    // Set after the busy check, so a dropped click leaves the previous choice, but before the
    // photo check, so a file chosen without a photo is remembered.
    chosenPresetFile = file;
    if (owner.getWorkingImage() == nullptr || owner.getLayerManager() == nullptr)
        return { false, {} };

    const bool asLayerPreset = PresetFolders::isLayerPresetFile (file);
    const auto contents = PresetContainer::readFile (file, asLayerPreset ? PresetContainer::Reader::layerPreset
                                                                         : PresetContainer::Reader::preset);
    Result result = applySettings (contents, asLayerPreset);
    // Only real load errors get the file name in front. The layer limit message is shown as it is,
    // and an empty message stays empty because it marks a request that was silently dropped.
    if (! result.ok && result.message.isNotEmpty() && result.message != kTooManyLayers)
        result.message = "Could not apply the preset " + file.getFileName() + ": " + result.message;
    return result;
}

PresetDocumentController::Result PresetDocumentController::applyPresetBytes (const void* data, std::size_t size)
{
    // These refusals carry no message, so the caller has nothing to show. The chosen preset file
    // is not touched here.
    if (owner.getRenderCycle().isRendering() || owner.getRenderCycle().isBusy() || owner.getWorkingImage() == nullptr || owner.getLayerManager() == nullptr)
        return { false, {} };
    return applySettings (PresetContainer::read (data, size, PresetContainer::Reader::preset), false);
}

PresetDocumentController::Result PresetDocumentController::applyRandomBuiltinPreset (bool randomizeAfterLoading)
{
    juce::StringArray categories = PresetFolders::getCategoryNames();
    // The user's own category is taken out so that the pick falls on built-in presets.
    categories.removeString (PresetFolders::kUserCategory);
    const juce::String category = categories[pickIndex (categories.size())];

    juce::StringArray entries;
    for (const auto& name : ContentBundle::listBundleImageNames (category, true))
        if (name.contains (".pre"))
            entries.add (name);
    if (entries.isEmpty())
        return { false, {} };
    const juce::String entry = entries[pickIndex (entries.size())];
    const auto bytes = ContentBundle::readBundleEntry (category, entry);
    // A bundled preset has no file of its own, so the earlier choice is cleared, even if reading
    // the entry then fails.
    chosenPresetFile = juce::File();
    if (! bytes.has_value())
        return { false, "Could not read bundled preset: " + category + "/" + entry };

    Result result = applyPresetBytes (bytes->getData(), bytes->getSize());
    // Randomizing works on the layers just loaded, so it is skipped when the preset was refused
    // and the old stack is still open.
    if (result.ok && randomizeAfterLoading)
    {
        owner.getLayerManager()->randomizeAllLayersForRecipe();
        owner.getLayerManager()->invalidateAll();
    }
    return result;
}

PresetDocumentController::Result PresetDocumentController::writePresetFile (const juce::String& name,
                                                                            PresetFolders::Kind kind,
                                                                            const juce::File& folder)
{
    LayerManager* stack = owner.getLayerManager();
    if (stack == nullptr || owner.getWorkingImage() == nullptr)
        return { false, "Open a photo before saving a preset." };
    const juce::File target = PresetFolders::presetFile (folder, name, kind);
    // presetFile answers with an invalid file for a name it can't use, which stops the save before
    // anything is written.
    if (target == juce::File())
        return { false, "A preset name can't hold \"/\", \"\\\" or be \"..\": \"" + name + "\"." };

    // A layers preset takes the selection; otherwise a product with layers saves its whole stack,
    // and one without saves just the settings of its first effect layer.
    SxPropertySet set;
    if (kind == PresetFolders::Kind::layers)
        stack->saveSelectedLayers (set);
    else if (owner.getProduct().usesLayers)
        stack->saveLayers (set, nullptr);
    else if (Layer* first = stack->getFirstEffectLayer())
        first->saveSettings (set, nullptr);

    SxImageRgbaBytes* composite = stack->renderComposite (nullptr, false, false);
    // A missing composite does not stop the save: the preset is then written with an empty
    // thumbnail.
    const juce::MemoryBlock thumbnail = composite != nullptr ? PresetThumbnail::makeJpeg (*composite) : juce::MemoryBlock();

    juce::String error;
    // The files of the other kind are deleted only after this write succeeds, so a failed save
    // does not cost the user an existing preset of that name.
    if (! PresetContainer::writeFile (target, set, thumbnail, false, error))
        return { false, error };

    // One name holds one kind; an older version's thumbnail file goes.
    const auto otherKind = kind == PresetFolders::Kind::layers ? PresetFolders::Kind::wholeStack : PresetFolders::Kind::layers;
    PresetFolders::presetFile (folder, name, otherKind).deleteFile();
    folder.getChildFile (name + ".jpg").deleteFile();
    return { true, {} };
}

//==============================================================================
PresetDocumentController::Result PresetDocumentController::saveProjectFile (const juce::File& file)
{
    LayerManager* stack = owner.getLayerManager();
    SxImageRgbaBytes* photo = owner.getOriginalImage();
    if (stack == nullptr || photo == nullptr)
        return { false, "Open a photo before saving a project." };

    SxPropertySet set;
    stack->saveLayers (set, nullptr);
    owner.getColorHistory().saveToPropertySet (set);
    // The photo is packed into the set before the file is touched, so a photo that can't be stored
    // ends the save with the old project intact.
    if (! ImagePersistence::saveToPropertySet (*photo, set, kOriginalImageKey, false))
        return { false, "The photo is too large to be kept in a project." };
    set.setFloat ("doc_WidthDPI", owner.getResolution().x);
    set.setFloat ("doc_HeightDPI", owner.getResolution().y);

    SxImageRgbaBytes* composite = stack->renderComposite (nullptr, false, false);
    const juce::MemoryBlock thumbnail = composite != nullptr ? PresetThumbnail::makeJpeg (*composite) : juce::MemoryBlock();

    juce::String error;
    if (! PresetContainer::writeFile (file, set, thumbnail, false, error))
        return { false, error };
    return { true, {} };
}

PresetDocumentController::Result PresetDocumentController::openDocumentFile (const juce::File& file)
{
    if (owner.getLayerManager() == nullptr)
        return { false, {} };
    const auto contents = PresetContainer::readFile (file, PresetContainer::Reader::project);
    const juce::String what = "Could not open the project " + file.getFileName() + ": ";
    if (! contents.ok)
        return { false, what + contents.error };

    SxRef<SxImageRgbaBytes> photo;
    float dpiX = owner.getResolution().x, dpiY = owner.getResolution().y;
    // The header-less form carries its photo already decoded in the contents. It is cloned because
    // the document takes over its own picture, while the contents keep theirs.
    if (contents.form == PresetContainer::Form::legacyProject)
        photo = sxAdopt (contents.legacyPhoto->clone());
    else
    {
        photo = sxAdopt (ImagePersistence::loadRgbaFromPropertySet (contents.settings, kOriginalImageKey, false));
        dpiX = (float) contents.settings.getDoubleValue ("doc_WidthDPI", 72.0);
        dpiY = (float) contents.settings.getDoubleValue ("doc_HeightDPI", 72.0);
    }
    if (photo == nullptr || photo->width < 1 || photo->height < 1)
        return { false, what + "it holds no photo." };
    // A project without layers is valid and opens as a bare photo. checkStack refuses a count
    // below 1, so it is asked only when layers are stored.
    if (contents.settings.getStoredCount ("LayerCount") > 0)
    {
        const juce::String problem = checkStack (contents.settings, false);
        if (problem.isNotEmpty())
            return { false, what + problem };
    }
    // Zero, negative, infinite and NaN resolutions are replaced by 72, each axis on its own: a
    // stored 0 x 300 opens as 72 x 300.
    if (! std::isfinite (dpiX) || dpiX <= 0.0f)
        dpiX = 72.0f;
    if (! std::isfinite (dpiY) || dpiY <= 0.0f)
        dpiY = 72.0f;

    // The refusals all lie above this point; from here on the settings and the open document
    // change.
    if (auto* settings = owner.getSettings())
    {
        settings->setValue ("ImagePath", file.getFullPathName());
        settings->saveIfNeeded();
    }
    if (owner.getLayerManager()->getNumLayers() > 1)
        tearDownControls();
    // This must come before openDocument, since the photo is moved away there and can't be read
    // afterwards.
    ImagePersistence::saveToAppDataFile (*photo, ImagePersistence::kOriginalImageFileName);

    // The document's layers travel without the photo's pixels.
    SxPropertySet layers (contents.settings);
    // The keys are removed from a copy; the contents stay whole and still supply the colour
    // history below.
    for (const char* key : { "ORIG_IMAGE_data", "ORIG_IMAGE_width", "ORIG_IMAGE_height" })
        layers.removeValue (key);
    owner.openDocument (std::move (photo), dpiX, dpiY, layers);
    // A project that stores no colours leaves the present colour history in place.
    if (contents.settings.containsKey ("totalColors"))
        owner.getColorHistory().loadFromPropertySet (contents.settings);
    return { true, {} };
}

juce::File PresetDocumentController::projectFileFor (const juce::File& chosen) const
{
    const juce::String extension = "." + owner.getProduct().projectExtension;
    // With the extension "qvpp", "beach" becomes "beach.qvpp" and "beach.QVPP" becomes
    // "beach.qvpp", while "beach.v2" is returned unchanged because ".v2" counts as an extension.
    if (chosen.getFileExtension().isEmpty())
        return chosen.getSiblingFile (chosen.getFileName() + extension);
    if (chosen.getFileExtension().equalsIgnoreCase (extension))
        return chosen.withFileExtension (extension);
    return chosen;
}

bool PresetDocumentController::hasUnsavedChanges() const
{
    const auto* settings = owner.getSettings();
    // An absent entry reads as fresh, so neither it nor missing settings lead to a question about
    // saving.
    return settings != nullptr && ! settings->getBoolValue ("freshProject", true);
}

juce::File PresetDocumentController::getOpenProjectFile() const
{
    const auto* settings = owner.getSettings();
    if (settings == nullptr)
        return {};
    const juce::String path = settings->getValue ("ImagePath");
    // An empty or relative path is turned away first, because juce::File expects an absolute one.
    if (! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    // The comparison is case-sensitive and matches the spelling projectFileFor gives; the path of
    // an ordinary photo yields an invalid file.
    return file.getFileExtension() == "." + owner.getProduct().projectExtension ? file : juce::File();
}

void PresetDocumentController::markSaved()
{
    if (auto* settings = owner.getSettings())
    {
        settings->removeValue ("freshProjectUndoCount");
        // True means nothing is unsaved; hasUnsavedChanges returns the opposite of this entry.
        settings->setValue ("freshProject", true);
        settings->saveIfNeeded();
    }
}
