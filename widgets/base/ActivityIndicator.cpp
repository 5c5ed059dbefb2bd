/*
 * Draws an image chosen by style and, for style 0, rotates the whole component one step per
 * advance, while startSpinning and stopSpinning control a 50 ms timer.
 */
#include "widgets/base/ActivityIndicator.h"

#include "widgets/base/WidgetImages.h"

ActivityIndicator::ActivityIndicator()
    : spinnerImage (getWidgetImage (kSpinnerImageName)),
      stillImage (getWidgetImage (kStillImageName))
{
}

ActivityIndicator::~ActivityIndicator()
{
    stopTimer();
}

void ActivityIndicator::startSpinning()
{
    step = 0;
    startTimer (50);
}

void ActivityIndicator::stopSpinning()
{
    stopTimer();
}

void ActivityIndicator::advance()
{
    if (style != 0)
        return;

    // The centre is in parent coordinates, where the transform applies. A step is 22.5 degrees, so
    // 16 make a full turn.
    const auto centre = getBounds().toFloat().getCentre();
    setTransform (juce::AffineTransform::rotation ((float) step * 0.3926991f, centre.x, centre.y));
    step = (step + 1) % 16;
}

void ActivityIndicator::paint (juce::Graphics& g)
{
    const auto& image = style == 0 ? spinnerImage : stillImage;
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat());
}
