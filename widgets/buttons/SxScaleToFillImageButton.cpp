/*
 * Works out the picture's rectangle at each paint from the button's current size and leaves the
 * drawing to the look-and-feel. setFillImages comes first: it hands the pictures to the framework
 * button and keeps the opacities and overlays that paintButton looks up by state. Dropped files go
 * to an optional listener.
 */
#include "widgets/buttons/SxScaleToFillImageButton.h"

void SxScaleToFillImageButton::setFillImages (bool rescale, bool keepProportions,
                                              const juce::Image& normal, float normalOpacity, juce::Colour normalOverlay,
                                              const juce::Image& over, float overOpacity, juce::Colour overOverlay,
                                              const juce::Image& down, float downOpacity, juce::Colour downOverlay)
{
    rescales = rescale;
    keepsProportions = keepProportions;
    opacities[0] = normalOpacity;
    opacities[1] = overOpacity;
    opacities[2] = downOpacity;
    overlays[0] = normalOverlay;
    overlays[1] = overOverlay;
    overlays[2] = downOverlay;
    // The leading false leaves the button's size alone instead of fitting it to the normal
    // picture.
    setImages (false, rescale, keepProportions, normal, normalOpacity, normalOverlay, over, overOpacity, overOverlay,
               down, downOpacity, downOverlay);
}

void SxScaleToFillImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    // Indexes opacities and overlays: 2 down, 1 over, 0 normal. A toggled-on button shows the down
    // picture even while disabled; press and hover count only while enabled.
    const int state = ((isButtonDown && isEnabled()) || getToggleState()) ? 2 : (isMouseOver && isEnabled()) ? 1 : 0;
    juce::Image image = state == 2 ? getDownImage() : state == 1 ? getOverImage() : getNormalImage();
    if (! image.isValid())
        return;

    const int iw = image.getWidth(), ih = image.getHeight(), w = getWidth(), h = getHeight();
    if (rescales && keepsProportions)
    {
        // The axis that would leave a gap decides the scale. A 200 x 100 picture (ratio 0.5) on a
        // 100 x 100 button: 1.0 > 0.5, so dw = 100 / 0.5 = 200 and dh stays 100; x becomes (100 -
        // 200) / 2 = -50, cropping 50 pixels on each side.
        const float ratio = (float) ih / (float) iw;
        int dw = w, dh = h;
        if ((float) h / (float) w > ratio)
            dw = juce::roundToInt ((float) h / ratio);
        else
            dh = juce::roundToInt ((float) w * ratio);
        imageBounds = { (w - dw) / 2, (h - dh) / 2, dw, dh };
    }
    else if (rescales)
        imageBounds = { 0, 0, w, h };
    else
        imageBounds = { (w - iw) / 2, (h - ih) / 2, w, h };

    getLookAndFeel().drawImageButton (g, &image, imageBounds.getX(), imageBounds.getY(), imageBounds.getWidth(),
                                      imageBounds.getHeight(), overlays[state], opacities[state], *this);
}

bool SxScaleToFillImageButton::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! acceptsImageDrops)
        return false;
    // One match is enough. The long spellings need their own entries, as a name ending in TIFF
    // does not end in TIF.
    for (const auto& file : files)
        for (auto extension : { "JPG", "PNG", "JPEG", "TIF", "TIFF" })
            if (file.endsWithIgnoreCase (extension))
                return true;
    return false;
}

void SxScaleToFillImageButton::filesDropped (const juce::StringArray& files, int, int)
{
    if (imageDropListener != nullptr && ! files.isEmpty())
        imageDropListener->imageDropped (files[0]);
}
