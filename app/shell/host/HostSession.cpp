/*
 * Runs the exchange with a host program from start to exit. The file paths must be set first;
 * start then checks the image file's header, and a delayed call reads the whole file, converts its
 * colours to sRGB and hands the photo to the main component. If the file carries an action text,
 * the recorded settings are loaded and applied without a person; otherwise the window waits and
 * asks before quitting. The description, profile and mask kept from reading are what later put the
 * result back into the host's layout. Most methods do nothing outside mode group 1.
 */
#include "app/shell/host/HostSession.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/window/QuitRequest.h"

#include "app/shell/host/HostDetection.h"
#include "app/shell/host/HostExchangeImage.h"
#include "app/shell/batch/BatchRun.h"
#include "app/shell/ShellProduct.h"
#include "app/shell/document/GenericAppDocument.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "core/formats/SafeXml.h"
#include "core/formats/SettingsFileCheck.h"
#include "core/raster/ImageCompositing.h"
#include "layers/Layer.h"
#include "platform/host/ExchangeFiles.h"
#include "platform/host/HostFolders.h"
#include "widgets/dialogs/SxAlertComponent.h"

#include <lcms2.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    /** The file's XML document as a property set; an empty set when the file is
        missing or not XML. */
    SxPropertySet loadPropertySetFile (const juce::File& file)
    {
        // A missing file and one without settings look the same to the caller, which tests the
        // number of properties.
        SxPropertySet set;
        if (auto xml = SafeXml::parseFile (file, SettingsFileCheck::kMaxFileBytes))
            set.readFromXml (*xml);
        return set;
    }
}

HostSession::HostSession (LayerCallback& layersToUse, RenderCycle& renderCycleToUse, juce::Component& windowToUse,
                          const ShellProduct& productToUse, HostSessionServices servicesToUse)
    : layers (layersToUse), renderCycle (renderCycleToUse), window (windowToUse), product (productToUse),
      services (std::move (servicesToUse))
{
}

bool HostSession::isMode (int n) const
{
    return HostDetection::isMode (services.hostMode(), n);
}

void HostSession::start()
{
    if (HostDetection::usesExchangeFiles (services.hostMode()))
    {
        // The process ends at once, without destructors or exit handlers, because there is no
        // image to work on.
        if (! readHostExchangeImage (files.image, true))
            std::_Exit (ExchangeFiles::kExitCodeFilesMissing);
    }
    // Group 1 is wider than the modes with exchange files: in mode 4, for example, the delayed
    // call reads no file and just fits the view.
    if (isMode (1))
        // The session lives as long as the window it belongs to.
        juce::Timer::callAfterDelay (325, [this, safe = juce::Component::SafePointer<juce::Component> (&window)]
                                          { if (safe != nullptr) loadHostImage(); });
}

void HostSession::setUpExchangeFilePaths()
{
    if (! isMode (1))
        return;
    // These paths stay empty until this has run, so it has to come before the check and before
    // start.
    const juce::File profile { juce::String (HostFolders::profileFolder()) };
    files.image = profile.getChildFile (ExchangeFiles::kImageFileName);
    files.flag = profile.getChildFile (ExchangeFiles::kFlagFileName);
    files.data = profile.getChildFile (ExchangeFiles::kDataFileName);
    files.actionData = profile.getChildFile (ExchangeFiles::kActionDataFileName);
}

void HostSession::checkHostExchangeFiles()
{
    if (! HostDetection::usesExchangeFiles (services.hostMode()))
        return;
    // The flag file must exist before the image file is looked at. The header is then read just to
    // prove it readable; nothing from it is kept, unlike in readHostExchangeImage.
    bool ok = ExchangeFiles::fileExists (files.flag.getFullPathName().toStdString());
    if (ok)
    {
        ok = false;
        if (std::FILE* in = std::fopen (files.image.getFullPathName().toRawUTF8(), "rb"))
        {
            std::string name;
            int32_t length = 0;
            // The order follows the file: the product name, then the length of the action text. A
            // negative length counts as damage.
            ok = ExchangeFiles::readString (in, name, ExchangeFiles::kMaxTextOrProfileBytes)
                 && ExchangeFiles::readInt32 (in, length) && length >= 0;
            std::fclose (in);
        }
    }
    if (! ok)
        std::_Exit (ExchangeFiles::kExitCodeFilesMissing);
}

void HostSession::loadHostImage()
{
    if (! isMode (1))
        return;
    if (HostDetection::usesExchangeFiles (services.hostMode()) && ! readHostExchangeImage (files.image, false))
        std::_Exit (ExchangeFiles::kExitCodeFilesMissing);
    // By now a replay has already run inside readHostExchangeImage, so the view is fitted only
    // when a person is going to look at it.
    if (recordedActionLength == 0)
        if (GenericAppDocument* view = services.canvasView())
            view->fitInWindow (false);
}

bool HostSession::readHostExchangeImage (const juce::File& file, bool headerOnly)
{
    if (! isMode (1))
        return false;
    std::FILE* in = std::fopen (file.getFullPathName().toRawUTF8(), "rb");
    if (in == nullptr)
        return false;

    // The header pass keeps the name and the action length early, so confirmQuit already knows
    // about a replay before the image has arrived. A failed read changes neither.
    if (headerOnly)
    {
        std::string name;
        int32_t length = 0;
        const bool ok = ExchangeFiles::readString (in, name, ExchangeFiles::kMaxTextOrProfileBytes)
                        && ExchangeFiles::readInt32 (in, length) && length >= 0;
        std::fclose (in);
        if (ok)
        {
            hostProductName = juce::String (name);
            recordedActionLength = length;
        }
        return ok;
    }

    // Every count is checked against the file and the description before use; a
    // damaged file is treated like a missing one.
    ExchangeFiles::OutgoingImage exchange;
    std::string error;
    const bool ok = ExchangeFiles::readOutgoingImage (in, exchange, error);
    std::fclose (in);
    if (! ok)
    {
        juce::Logger::outputDebugString ("The host's image file is damaged: " + juce::String (error));
        return false;
    }
    // Null here means that the pixel or mask block did not match the description.
    HostExchangeImage::HostImage host = HostExchangeImage::fromHostPixels (exchange);
    if (host.image == nullptr)
        return false;

    // Members are replaced only after the whole file has been read and converted, so a damaged
    // file leaves the earlier description, profile and mask in place.
    hostProductName = juce::String (exchange.productName);
    recordedActionLength = (int) exchange.actionText.size();
    hostDescription = exchange.description;
    embeddedProfile = std::move (exchange.iccProfile);
    selectionMaskSource = std::move (host.mask);
    // The scaled mask belonged to the previous working image; fitSelectionMaskTo makes a new one
    // from the source.
    selectionMask.reset();

    SxRef<SxImageRgbaBytes> converted = std::move (host.image);
    // This reads embeddedProfile, so the profile has to be stored above before the conversion.
    convertFromEmbeddedProfile (converted);
    services.takePhoto (std::move (converted));

    // The file is used up once its photo has been taken, before the replay can fail or end the
    // program. A second read would find it missing.
    file.deleteFile();
    // The return value tells only that the image was read; a replay that fails reports through
    // exitCode instead.
    replayRecordedAction();
    return true;
}

void HostSession::replayRecordedAction()
{
    // No action text means that a person works on the photo, so ordinary layers are enough.
    if (recordedActionLength == 0)
    {
        services.setUpLayersAfterLoad();
        return;
    }
    // Set before any layers are built, so that nothing from here on waits for an answer.
    services.setNonInteractive();
    renderCycle.setBatchFlag (true);
    services.setUpLayersAfterLoad();
    layers.selectTool (nullptr);
    LayerManager& stack = *services.stack();
    // Setting up after the load gives the stack its usual layers; they are removed so that the
    // recorded ones don't land on top of them. The stack must exist by this point.
    stack.clearLayers (false, true);

    // Settings that are missing, empty or unreadable paint nothing: the run ends
    // like a batch run without a painting stack, and the host is not told that
    // its unchanged image was applied.
    SxPropertySet recorded = loadPropertySetFile (files.actionData);
    const int skipped = recorded.getAllProperties().size() > 0 ? stack.loadLayers (recorded, &layers, nullptr, false) : 0;
    // The layer panel's rows showed the layers just deleted; whatever lays the window
    // out next (its teardown among others) must find rows of the layers there are.
    services.refreshLayerPanel();
    // The empty set needs its own test because it never reaches loadLayers and so leaves skipped
    // at 0. One skipped layer is enough to refuse the whole run, since a partly loaded stack would
    // paint something other than what was recorded. A stack with a single layer also counts as
    // having nothing to paint.
    if (recorded.getAllProperties().size() == 0 || skipped > 0 || stack.getNumLayers() < 2)
        return endHostRun (BatchRun::noPaintingStack, "the recorded settings are missing, empty or unreadable: "
                                                          + files.actionData.getFullPathName());
    stack.invalidateAll();
    // On success exitCode is left alone, and ending the program is up to the service.
    if (! services.saveOrApplyImage())
        endHostRun (BatchRun::writeFailed, "the painting could not be handed back to the host");
}

void HostSession::endHostRun (int code, const juce::String& message)
{
    // The code is kept here as well as given to the application, so getExitCode can answer even
    // when there is no application object. In that case the failure is reported but no quit is
    // posted.
    exitCode = code;
    BatchRun::reportFailure (code, message);
    if (auto* app = juce::JUCEApplicationBase::getInstance())
    {
        app->setApplicationReturnValue (code);
        QuitRequest::post();
    }
}

void HostSession::applyHostMask (SxImageRgbaBytes& rendered, const SxImageRgbaBytes& original, const SxImageAlphaByte& mask)
{
    if (! isMode (1))
        return;
    // Works in place on the rendered image. The blend comes first, so the original's alpha is
    // applied to the blended pixels as well.
    blendThroughMask (rendered, original, mask);
    rendered.multiplyAlphaBy (original);
}

std::vector<uint8_t> HostSession::convertResultToHostLayout (SxImageRgbaBytes& result)
{
    if (! isMode (1))
        return {};
    // Two sizes of the mask are in use: a copy scaled to the original for blending, and the
    // untouched source for toHostPixels, which ignores a mask that differs from the host image's
    // size.
    const SxImageAlphaByte* maskSource = selectionMaskSource.get();
    const SxImageRgbaBytes* original = layers.getOriginalImage();
    if (maskSource != nullptr && original != nullptr && product.blendsHostSelectionBack)
    {
        SxRef<SxImageAlphaByte> scaled = sxAdopt (SxImageAlphaByte::createBlank (original->width, original->height));
        scaled->drawScaled (*maskSource, PixelRect::ofSize (maskSource->width, maskSource->height),
                            PixelRect::ofSize (scaled->width, scaled->height), 1);
        applyHostMask (result, *original, *scaled);
    }
    // The blend above changes the caller's image, but the profile conversion does not: it swaps
    // this second reference for a converted clone.
    SxRef<SxImageRgbaBytes> converted = sxRetain (&result);
    convertToEmbeddedProfile (converted);
    return HostExchangeImage::toHostPixels (*converted, maskSource, hostDescription);
}

juce::String HostSession::writeActionData() const
{
    SxPropertySet set;
    if (LayerManager* stack = services.stack())
    {
        // The effect's name is written even for a product without layers, whose stack is not
        // saved. Without a stack the document holds no settings.
        if (product.usesLayers)
            stack->saveLayers (set, nullptr);
        if (Layer* first = stack->getFirstEffectLayer())
            set.setValue ("EffectName", first->getDisplayName());
    }
    return set.createXml()->toString();
}

namespace
{
    /** Transforms every pixel word between two profiles (alpha left as it is);
        false when no transform can be made. */
    bool transformPixelsBetweenHostProfiles (SxImageRgbaBytes& image, cmsHPROFILE from, cmsHPROFILE to)
    {
        cmsHTRANSFORM transform = nullptr;
        // In memory on a little-endian machine a 32-bit ARGB word lies as blue, green, red, alpha,
        // which is why the format is BGRA. A profile that could not be opened arrives as null and
        // skips the creation.
        if (from != nullptr && to != nullptr)
            transform = cmsCreateTransform (from, TYPE_BGRA_8, to, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
        // This function owns both profiles and closes them on success and failure alike, so
        // callers can pass freshly opened handles. Little CMS allows closing them once the
        // transform exists.
        if (from != nullptr)
            cmsCloseProfile (from);
        if (to != nullptr)
            cmsCloseProfile (to);
        if (transform == nullptr)
            return false;
        for (int y = 0; y < image.height; ++y)
        {
            std::uint32_t* row = image.pixels + (size_t) y * (size_t) image.width;
            // Input and output are the same row, which works because both sides use the same pixel
            // format.
            cmsDoTransform (transform, row, row, (cmsUInt32Number) image.width);
        }
        cmsDeleteTransform (transform);
        return true;
    }
}

void HostSession::convertFromEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const
{
    const std::vector<uint8_t>& profile = embeddedProfile;
    if (! isMode (1) || profile.empty() || image == nullptr)
        return;
    // Working on a clone means that a failed transform leaves the image as it was, and that other
    // holders of the same image don't see its colours change.
    SxRef<SxImageRgbaBytes> copy = sxAdopt (image->clone());
    if (transformPixelsBetweenHostProfiles (*copy, cmsOpenProfileFromMem (profile.data(), (cmsUInt32Number) profile.size()),
                                            cmsCreate_sRGBProfile()))
        image = std::move (copy);
}

void HostSession::convertToEmbeddedProfile (SxRef<SxImageRgbaBytes>& image) const
{
    const std::vector<uint8_t>& profile = embeddedProfile;
    if (! isMode (1) || profile.empty() || image == nullptr)
        return;
    SxRef<SxImageRgbaBytes> copy = sxAdopt (image->clone());
    // The mirror of convertFromEmbeddedProfile: sRGB is now the source and the host's profile the
    // target. With no profile the pixels go back as sRGB values.
    if (transformPixelsBetweenHostProfiles (*copy, cmsCreate_sRGBProfile(),
                                            cmsOpenProfileFromMem (profile.data(), (cmsUInt32Number) profile.size())))
        image = std::move (copy);
}

void HostSession::fitSelectionMaskTo (const SxImageRgbaBytes& working)
{
    if (! isMode (1) || selectionMaskSource == nullptr)
        return;
    selectionMask = sxAdopt (SxImageAlphaByte::createBlank (working.width, working.height));
    // Scaling starts from the mask as the host sent it, not from the last scaled one, so repeated
    // size changes don't add up their losses.
    selectionMask->drawScaled (*selectionMaskSource, PixelRect::ofSize (selectionMaskSource->width, selectionMaskSource->height),
                               PixelRect::ofSize (working.width, working.height), 1);
}

bool HostSession::confirmQuit()
{
    // A host waits for its image: the person chooses between applying and quitting
    // (Cancel keeps the window).
    if (services.isNonInteractive() || recordedActionLength != 0 || window.getPeer() == nullptr)
        return true;
    // Another attempt to quit while the question is open is refused without putting up a second
    // one.
    for (auto* child : window.getChildren())
        if (child->getName() == "pluginQuitAlert")
            return false;
    // The name must match the one searched for above. Returning false stops this attempt; the quit
    // itself comes later through controlChanged, if the person chooses it.
    new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?", "Plugin is active, would you like to Quit or Apply?", this);
    return false;
}

void HostSession::controlChanged (juce::Component* control)
{
    if (control == nullptr || ! isMode (1))
        return;
    // The buttons are told apart by name alone. Cancel matches neither name, so nothing is done
    // here for it.
    const juce::String name = control->getName();
    if (name == "pluginQuitAlertApplyButton")
        services.saveOrApplyImage();
    else if (name == "pluginQuitAlertQuitButton")
        services.quitProgram();
}
