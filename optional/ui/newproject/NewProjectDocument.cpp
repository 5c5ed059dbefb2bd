/*
 * Turns the wizard's settings into the project's first image. A picture background returns early
 * at its own size; colour and paper share the clamped size and a blank image, which is then filled
 * or tiled.
 */
#include "optional/ui/newproject/NewProjectDocument.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"

SxImageRgbaBytes* createNewProjectImage (const NewProjectSettings& settings)
{
    if (settings.backgroundMode == NewProjectSettings::imageBackground)
    {
        if (settings.image != nullptr)
            return settings.image->clone();
        return loadImageFile (settings.imageFile);
    }

    const auto size = SxNewProjectWizard::clampToDocumentLimits (settings.width, settings.height);
    SxRef<SxImageRgbaBytes> paper;
    if (settings.backgroundMode == NewProjectSettings::paperBackground)
    {
        paper = sxAdopt (ContentBundle::loadBundleImage ("ScrapbookPapers", settings.textureName));
        // The paper's size is the step of the tiling loops, which would never end with a step of
        // 0.
        if (paper == nullptr || paper->width <= 0 || paper->height <= 0)
            return nullptr;
    }

    auto* document = SxImageRgbaBytes::tryCreateBlank (size.x, size.y);
    if (document == nullptr)
        return nullptr;

    if (paper == nullptr)
    {
        document->fill (settings.backgroundColour);
        return document;
    }

    const PixelRect whole = PixelRect::ofSize (paper->width, paper->height);
    // A paper 400 wide on a document 1000 wide is placed at x = 0, 400 and 800.
    for (int y = 0; y < size.y; y += paper->height)
        for (int x = 0; x < size.x; x += paper->width)
            document->copyFrom (*paper, whole, { (float) x, (float) y });
    return document;
}
