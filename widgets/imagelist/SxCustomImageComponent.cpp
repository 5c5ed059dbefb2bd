/*
 * Runs a row that takes a picture file from a chooser, a drop or a path, shows its thumbnail and
 * passes the picture to the registered callbacks. The three routes meet in loadImageFile, which
 * decodes the file for each callback that wants pixels, shows a reduced copy through
 * setCustomImage and then reports the full-size picture. Clearing goes through clearImage, which
 * restores the placeholder and reports null. setCustomImage and setCustomMask change only the
 * display and notify nobody.
 */
#include "widgets/imagelist/SxCustomImageComponent.h"

#include "core/formats/ImageFileLoading.h"
#include "core/geometry/PixelRect.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "widgets/base/SxBorderComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"

namespace
{
constexpr int kThumbnailSide = 200;
constexpr int kFitSide = 300;

/** The picture scaled to cover the 200 x 200 thumbnail, centred and cropped. */
SxRef<SxImageRgbaBytes> makeThumbnail (const SxImageRgbaBytes& picture)
{
    auto thumb = sxAdopt (SxImageRgbaBytes::createBlank (kThumbnailSide, kThumbnailSide));
    if (thumb == nullptr)
        return {};
    // The rectangles hold first and last pixel positions, hence the minus one: a 200-pixel side
    // runs from 0 to 199.
    const PixelRect source (0.0f, 0.0f, (float) picture.width - 1.0f, (float) picture.height - 1.0f);
    PixelRect dest = source;
    dest.coverKeepingAspect (PixelRect (0.0f, 0.0f, kThumbnailSide - 1.0f, kThumbnailSide - 1.0f));
    thumb->drawScaled (picture, source, dest, 3);
    return thumb;
}
} // namespace

SxCustomImageComponent::SxCustomImageComponent (const juce::String&, const juce::String& captionText)
    : SxComponent (juce::String())
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 60");

    caption = new SxLabel ("SxLabelColorPickerLabel", captionText);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setInterceptsMouseClicks (false, false);
    caption->setJustificationType (juce::Justification::centredRight);
    sxAddAndMakeVisible (caption);
    // In a row 300 wide and 60 high the caption spans x 80 to 230 from y 25, and the picture spans
    // x 245 to 295, which leaves a 15-pixel gap.
    setRelativeBounds (*caption, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    pictureButton = new SxImageButton ("SxCustomImageComponentButton");
    sxAddAndMakeVisible (pictureButton);
    setRelativeBounds (*pictureButton, "parent.width - 50 - 5, 10, left + 50, top + 50");
    pictureButton->addListener (this);
    showPlaceholder();

    // The remove button sits on the picture's top-left corner.
    removeButton = new SxImageButton ("SxCustomImageComponentCloseButton");
    const auto close = getWidgetImage ("butn_close");
    removeButton->setImages (false, true, true, close, 1.0f, {}, close, 1.0f, {}, close, 1.0f, {});
    // Being a child of the picture button, it is placed relative to the picture. addChildComponent
    // leaves it hidden until a picture is set or a load begins.
    pictureButton->addChildComponent (removeButton);
    setRelativeBounds (*removeButton, "0, 0, left + 23, top + 23");
    removeButton->addListener (this);

    auto* border = new SxBorderComponent (juce::Colour (150, 150, 150));
    border->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (border);
    setRelativeBounds (*border, "0, 0, left + parent.width, top + parent.height");
    border->toBack();
}

SxCustomImageComponent::~SxCustomImageComponent()
{
    // The row must leave both listener lists while the buttons still exist, so this comes before
    // the children are deleted.
    pictureButton->removeListener (this);
    removeButton->removeListener (this);
    deleteOwnedChildren (*this);
}

// Fits the width first and switches to the height if the result is too tall. 600 x 400 gives 300 x
// 200 and returns 301 x 201; 400 x 600 first gives a height of 450, so the width becomes 200 and
// the result is 201 x 301. Smaller pictures are enlarged by the same rule. The 64-bit product
// keeps large sides from overflowing, and the added pixel keeps a very flat picture such as 1000 x
// 1 from ending with height 0.
juce::Point<int> SxCustomImageComponent::fittedCopySize (int w, int h) noexcept
{
    if (w == 0 || h == 0)
        return { w + 1, h + 1 };
    int fw = kFitSide, fh = (int) ((juce::int64) h * kFitSide / w);
    if (fh > kFitSide)
    {
        fw = (int) ((juce::int64) w * kFitSide / h);
        fh = kFitSide;
    }
    return { fw + 1, fh + 1 };
}

void SxCustomImageComponent::showPicture (const juce::Image& picture)
{
    // The button keeps its size and scales the picture in proportion. Opacity is 0.9 at rest and
    // 1.0 when hovered or pressed, so the picture brightens under the pointer.
    pictureButton->setImages (false, true, true, picture, 0.9f, {}, picture, 1.0f, {}, picture, 1.0f, {});
}

void SxCustomImageComponent::showPlaceholder()
{
    thumbnail = {};
    showPicture (getWidgetImage ("box_big_drag_here"));
}

void SxCustomImageComponent::setCustomImage (const SxImageRgbaBytes* picture)
{
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0)
    {
        hasPicture = false;
        showPlaceholder();
        return;
    }
    hasPicture = true;
    auto thumb = makeThumbnail (*picture);
    if (thumb == nullptr)
        return;
    thumbnail = toJuceImage (*thumb);
    showPicture (thumbnail);
    removeButton->setVisible (true);
}

// Scales the mask to thumbnail size in one channel, expands it to RGBA and lets setCustomImage do
// the rest, so masks and pictures share the same display path.
void SxCustomImageComponent::setCustomMask (const SxImageAlphaByte* mask)
{
    if (mask == nullptr || mask->width <= 0 || mask->height <= 0)
    {
        hasPicture = false;
        showPlaceholder();
        return;
    }
    auto grey = sxAdopt (SxImageAlphaByte::createBlank (kThumbnailSide, kThumbnailSide));
    auto rgba = sxAdopt (SxImageRgbaBytes::createBlank (kThumbnailSide, kThumbnailSide));
    if (grey == nullptr || rgba == nullptr)
        return;
    const PixelRect source (0.0f, 0.0f, (float) mask->width - 1.0f, (float) mask->height - 1.0f);
    PixelRect dest = source;
    dest.coverKeepingAspect (PixelRect (0.0f, 0.0f, kThumbnailSide - 1.0f, kThumbnailSide - 1.0f));
    grey->drawScaled (*mask, source, dest, 3);
    rgba->setFromAlpha (*grey);
    setCustomImage (rgba.get());
}

void SxCustomImageComponent::browseForImage()
{
    buttonClicked (pictureButton);
}

void SxCustomImageComponent::setImagePath (const juce::String& path, bool report)
{
    // The absolute-path test comes before the File is built, because juce::File expects a full
    // path. The report flag affects only the loading branch; clearImage notifies the callbacks
    // either way.
    if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
        loadImageFile (path, report);
    else
        clearImage();
}

// Decoding happens inside the callback loop, so the thumbnail changes only when some callback
// wants the picture and the file decodes. Path-only callbacks cost no decoding.
void SxCustomImageComponent::loadImageFile (const juce::String& path, bool report)
{
    hasPicture = true;
    removeButton->setVisible (true);
    const juce::File file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    // Looping over a copy lets a callback add or remove list entries without invalidating the
    // iteration. The other notification loops do the same.
    for (auto* cb : std::vector<SxCustomImageComponentCallback*> (callbacks))
    {
        if (cb == nullptr)
            continue;
        if (! cb->wantsImage())
        {
            if (report)
                cb->customImageChanged (nullptr, path);
            continue;
        }
        // The leading :: selects the global loader, which this method's own name would otherwise
        // hide. Each pass decodes afresh, so what one callback does to its picture cannot reach
        // the next.
        auto loaded = sxAdopt (file != juce::File() ? ::loadImageFile (file) : nullptr);
        if (loaded == nullptr)
            continue;

        const auto size = fittedCopySize (loaded->width, loaded->height);
        auto fitted = sxAdopt (SxImageRgbaBytes::createBlank (size.x, size.y));
        if (fitted != nullptr)
        {
            fitted->drawScaled (*loaded, PixelRect (0.0f, 0.0f, loaded->width - 1.0f, loaded->height - 1.0f),
                                PixelRect (0.0f, 0.0f, size.x - 1.0f, size.y - 1.0f), 1);
            // The display uses the reduced copy while the callback below gets the full picture: a
            // 1200 x 800 file is shown from a 301 x 201 copy but reported at 1200 x 800.
            setCustomImage (fitted.get());
        }
        if (report)
            cb->customImageChanged (loaded.get(), file.existsAsFile() ? path : juce::String());
    }
}

void SxCustomImageComponent::clearImage()
{
    hasPicture = false;
    removeButton->setVisible (false);
    showPlaceholder();
    for (auto* cb : std::vector<SxCustomImageComponentCallback*> (callbacks))
        if (cb != nullptr)
            cb->customImageChanged (nullptr, juce::String());
}

// Tells the buttons apart by name: the remove button clears the row, and another button opens the
// file chooser. browseForImage relies on this by passing the picture button.
void SxCustomImageComponent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button->getName() == "SxCustomImageComponentCloseButton")
    {
        // Callbacks hear customImageRemoved first and then, from clearImage, customImageChanged
        // with null, so they can tell a removal by the user from a plain clear.
        for (auto* cb : std::vector<SxCustomImageComponentCallback*> (callbacks))
            if (cb != nullptr)
                cb->customImageRemoved();
        clearImage();
        return;
    }

    // launchAsync returns at once, so the chooser is kept in a member to outlive this method while
    // its dialog is open.
    chooser = std::make_unique<juce::FileChooser> ("Image Selection", juce::File(), "*.jpg;*.jpeg;*.png;*.tiff;*.tif");
    // The row may be deleted while the dialog is open. The safe pointer then turns null and the
    // result is dropped.
    juce::Component::SafePointer<SxCustomImageComponent> safe (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe] (const juce::FileChooser& fc)
                          {
                              if (safe == nullptr)
                                  return;
                              // A cancelled dialog yields an empty File, which leads to the cancel
                              // notification and leaves the current picture alone.
                              const auto chosen = fc.getResult();
                              if (chosen != juce::File())
                                  safe->loadImageFile (chosen.getFullPathName(), true);
                              else
                                  for (auto* cb : std::vector<SxCustomImageComponentCallback*> (safe->callbacks))
                                      if (cb != nullptr)
                                          cb->customImageChoiceCancelled();
                          });
}

bool SxCustomImageComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One matching name is enough to accept the whole drag. Case is ignored, so "photo.jpg"
    // matches "JPG".
    for (const auto& f : files)
        for (const char* ending : { "JPG", "PNG", "JPEG", "TIF", "TIFF" })
            if (f.endsWithIgnoreCase (ending))
                return true;
    return false;
}

void SxCustomImageComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop of several files loads just the first one.
    if (! files.isEmpty())
        loadImageFile (files[0], true);
}
