/*
 * Builds a panel's chrome from stretched tile pictures laid out by relative bounds strings, so the
 * parts follow the panel's size. buildChrome creates one container, has buildTitleBar fill the
 * top, then adds body, bottom band, insets and fill; later children lie over earlier ones, so this
 * order is also the paint order. The title is kept as text and copied into the label when that is
 * made, so setTitle works before or after the build.
 */
#include "widgets/panels/SxPanelComponent.h"

#include "widgets/base/SxColorComponent.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/panels/HorizontalTileComponent.h"

namespace
{
    /** Components of the chrome are owned by the container (an SxComponent). */
    template <class T>
    T* addTo (juce::Component& parent, T* child, const juce::String& bounds)
    {
        parent.addAndMakeVisible (child);
        setRelativeBounds (*child, bounds);
        return child;
    }

    // The new component has no owner until addTo makes it a child of the container.
    SxImageComponent* insetPicture (const juce::String& name, const juce::String& picture)
    {
        auto* c = new SxImageComponent (name);
        c->setImage (getWidgetImage (picture), juce::RectanglePlacement::stretchToFit);
        return c;
    }
}

SxPanelComponent::SxPanelComponent (bool untitled, bool shortened)
    : style (untitled), option (shortened)
{
}

void SxPanelComponent::setTitle (const juce::String& text)
{
    title = text;
    // Before buildTitleBar has run there is no label; the stored text is then handed to the
    // label's constructor.
    if (titleLabel != nullptr)
        titleLabel->setText (text, juce::sendNotification);
}

// Call it once: each call adds another container and another label on top of the earlier ones.
void SxPanelComponent::buildChrome()
{
    auto* container = new SxComponent ("mainContainer");
    sxAddAndMakeVisible (container);
    setRelativeBounds (*container, "0,0, left + parent.width, top + parent.height");

    buildTitleBar (container);

    auto* body = new HorizontalTileComponent ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right");
    body->setOpaque (true);
    // With a titled panel 200 px high the body runs from 27 to 173, where the bottom band begins;
    // an untitled body starts at 0 and also ends at 173.
    addTo (*container, body, style ? "0, 0, left + parent.width, top + parent.height - 27"
                                   : "0, 27, left + parent.width, top + parent.height - 27 - 27");

    auto* bottom = new HorizontalTileComponent ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right");
    bottom->setOpaque (true);
    addTo (*container, bottom, "0, parent.height - 27, left + parent.width, top+27");

    addTo (*container, insetPicture ("topInsetImgComp", "ui_inset-rpanel-top"),
           style ? "3, 23, left+parent.width - 6, top+27" : "3, 30, left+parent.width - 6, top+27");

    // The shortened flag is tested first, so it decides the bounds even when the untitled flag is
    // set too. At a height of 200 the titled inset runs from 27 to 173 and the shortened one from
    // 27 to 163.
    const juce::String centreBounds = option ? "3, 27, left+parent.width - 6, top+parent.height - 27 - 27 - 10"
                                    : style  ? "3, 23, left+parent.width - 6, top+parent.height - 27"
                                             : "3, 27, left+parent.width - 6, top+parent.height - 27 - 27";
    addTo (*container, insetPicture ("centerInsetImgComp", "ui_inset-rpanel-center"), centreBounds);

    auto* fill = new ColorComponent();
    fill->colour = juce::Colour (32, 32, 32);
    fill->setOpaque (true);
    // The fill lies over the inset picture but is 2 px narrower on each side: in a panel 300 px
    // wide the picture spans 3 to 297 and the fill 5 to 295, which leaves the shaded edges in
    // view.
    const juce::String fillBounds = option ? "5, 27, left+parent.width - 10, top+parent.height - 27 - 27 - 10"
                                  : style  ? "5, 23, left+parent.width - 10, top+parent.height - 27"
                                           : "5, 27, left+parent.width - 10, top+parent.height - 27 - 27";
    addTo (*container, fill, fillBounds);
}

void SxPanelComponent::buildTitleBar (juce::Component* container)
{
    auto* band = new HorizontalTileComponent ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right");
    auto* label = new juce::Label ("SxPanelComponentTitleLabel", title);
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    // Stored for untitled panels as well, so setTitle needs no check of the style.
    titleLabel = label;

    if (! style && container != nullptr)
    {
        addTo (*container, band, "0, 0, left+parent.width, top+27");
        // The label goes onto the panel itself, not into the container, and so lies over the band.
        sxAddAndMakeVisible (label);
        // The size is set before the bounds because the left edge is worked out from the label's
        // own width: in a panel 400 px wide it is 200 - 95 = 105.
        label->setSize (190, 23);
        setRelativeBounds (*label, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
    }
    else
    {
        // Untitled panels keep the label (it still takes setTitle) but show neither part.
        delete band;
        addChildComponent (label);
    }
}

//==============================================================================
SxDialogPanelComponent::SxDialogPanelComponent()
    : SxPanelComponent (false, false)
{
}

// buildChrome does not call this. The band is a child of the panel, so it covers the container's
// top 27 px when added after the chrome.
void SxDialogPanelComponent::buildHeaderBand()
{
    addTo (*this, new HorizontalTileComponent ("ui_inset-rpanel-center", "ui_inset-rpanel-center", "ui_inset-rpanel-center"),
           "0, 0, left+parent.width, top+27");
}
