/*
 * Builds a fixed-size busy panel and forwards title and spinner calls to its children. The
 * background picture sets the panel size, which the title position then uses, so the sizing comes
 * first. The picture is also added first, which keeps it behind the title and spinner.
 */
#include "widgets/panels/SxActivityContainer.h"

#include "widgets/base/ActivityIndicator.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"

SxActivityContainer::SxActivityContainer()
    : SxComponent ("SxActivityContainer")
{
    const juce::Image background = getWidgetImage ("activity-window2");
    sxSetSize (background.getWidth() / 2, background.getHeight() / 2);

    auto* picture = new SxImageComponent ({});
    picture->setImage (background, juce::RectanglePlacement::stretchToFit);
    sxAddAndMakeVisible (picture);
    setRelativeBounds (*picture, "0, 0, left + parent.width, top + parent.height");

    titleLabel = new juce::Label ("SxActivityContainerTitleLabel", {});
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    titleLabel->setSize (300, 23);
    // Needs the label's size set beforehand, since centring works from it. In a 236 x 169 panel
    // the centre is (118, 135).
    titleLabel->setCentrePosition ((int) (getWidth() * 0.5), (int) (getHeight() * 0.8));
    titleLabel->setJustificationType (juce::Justification::centred);
    sxAddAndMakeVisible (titleLabel);

    indicator = new ActivityIndicator();
    indicator->setBounds (65, 15, 100, 100);
    sxAddAndMakeVisible (indicator);
}

void SxActivityContainer::setTitle (const juce::String& text)   { titleLabel->setText (text, juce::sendNotification); }
void SxActivityContainer::startSpinning()                       { indicator->startSpinning(); }
void SxActivityContainer::stopSpinning()                        { indicator->stopSpinning(); }
void SxActivityContainer::setIndicatorStyle (int style)         { indicator->setIndicatorStyle (style); }
// Changes visibility without calling stopSpinning, so showing and spinning are controlled
// separately.
void SxActivityContainer::hideIndicator()                       { indicator->setVisible (false); }
void SxActivityContainer::showIndicator()                       { indicator->setVisible (true); }
