/*
 * Builds a strip of picture buttons that scrolls sideways, shown either directly in this component
 * or, with popUp set, in a panel opened from a thumbnail. buildList() creates the parts once, lays
 * the panel out while it is attached to a parent, then detaches it until it is wanted. A click on
 * the thumbnail attaches it to the main component as a modal overlay, and closeList() undoes that.
 * A click on an item goes through chooseItem() and ends in an asynchronous update, or in a timer
 * when the panel closes first.
 */
#include "optional/ui/imagelist/SxHorizontalMobileImageList.h"

#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/imagelist/ImageListContainers.h"
#include "widgets/panels/HorizontalTileComponent.h"
#include "widgets/scroll/SxScroller.h"

#include <algorithm>

namespace
{
void showPicture (juce::ImageButton& button, const juce::Image& picture, float normal, float over, float down, bool keepProportions)
{
    // One picture serves all three states and only its opacity differs; the transparent overlay
    // colours add no tint. The first argument keeps the button from resizing itself to the
    // picture, so the bounds set by the caller hold.
    button.setImages (false, true, keepProportions, picture, normal, juce::Colours::transparentBlack,
                      picture, over, juce::Colours::transparentBlack, picture, down, juce::Colours::transparentBlack);
}

juce::ImageComponent* stretchedPicture (const juce::String& name, const juce::String& picture)
{
    // The result is a raw pointer that the caller must add to a parent. It lets clicks through, so
    // it can lie over a button without blocking it.
    auto* c = new SxImageComponent (name);
    c->setImage (getWidgetImage (picture), juce::RectanglePlacement::stretchToFit);
    c->setInterceptsMouseClicks (false, false);
    return c;
}
} // namespace

SxHorizontalMobileImageList::SxHorizontalMobileImageList (const juce::String&)
    : GenericImageList (false, false, "0, 0, left + parent.width, top + parent.height", false)
{
}

juce::Component* SxHorizontalMobileImageList::getStrip() const noexcept
{
    return scroller != nullptr ? scroller->getViewedComponent() : nullptr;
}

juce::Image SxHorizontalMobileImageList::drawThumbnail (int index, int thumb)
{
    // The picture is drawn from temporary components into one image. The 8 extra pixels leave a
    // margin of 4 on each side for the shadow when insetItems is set: a thumb of 64 gives a side
    // of 72. Child components are declared after their parents, so they are destroyed first and
    // detach themselves.
    const int side = thumb + 8;
    juce::Component container;
    container.setName ("ThumbContainer");
    container.setSize (side, side);
    container.setBufferedToImage (true);

    juce::ImageComponent shadow;
    shadow.setImage (getWidgetImage ("shadow-preset"), juce::RectanglePlacement::fillDestination);
    shadow.setBounds (0, 0, side, side);
    container.addAndMakeVisible (shadow);

    juce::ImageButton picture { juce::String (index) };
    showPicture (picture, getEntryImage (index), 1.0f, 0.7f, 0.7f, true);
    picture.setBounds (insetItems ? 4 : 0, insetItems ? 4 : 0, thumb, thumb);
    container.addAndMakeVisible (picture);

    juce::ImageComponent badge;
    juce::Label number ("numberLabel", juce::String (index + 1));
    if (showNumbers)
    {
        // The badge takes three tenths of the thumb, rounded down: 64 gives 19. The label is 4
        // pixels wider, 23 by 19, to give longer numbers some room.
        const int s = (int) (thumb * 0.3);
        badge.setImage (getWidgetImage ("Thumbnail_Number-Circle"), juce::RectanglePlacement::stretchToFit);
        badge.setInterceptsMouseClicks (false, false);
        badge.setSize (s, s);
        picture.addAndMakeVisible (badge);
        // Centring uses the current size, so setSize() has to come first.
        badge.setCentrePosition (thumb / 2, thumb / 2);
        number.setFont (juce::Font (9.0f));
        number.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        number.setMinimumHorizontalScale (0.65f);
        number.setJustificationType (juce::Justification::centred);
        number.setInterceptsMouseClicks (false, false);
        number.setBorderSize ({});
        number.setSize (s + 4, s);
        picture.addAndMakeVisible (number);
        number.setCentrePosition (thumb / 2, thumb / 2);
    }
    // Rendered at twice the size, so a side of 72 gives an image 144 pixels wide that stays sharp
    // on dense displays when the button scales it down.
    return container.createComponentSnapshot ({ 0, 0, side, side }, true, 2.0f);
}

void SxHorizontalMobileImageList::buildList (bool)
{
    // The parts are made only while there is neither a scroller nor an item; a repeated call just
    // detaches the panel and selects again. The argument is ignored, so items are built in either
    // case.
    if (scroller == nullptr && itemButtons.empty())
    {
        setInterceptsMouseClicks (false, true);
        scroller = new SxScroller ("ImageListScroller");
        scroller->setComponentID ("scrollerComponent");
        scroller->setInterceptsMouseClicks (true, true);
        scroller->addMouseListener (this, true);

        if (popUp)
        {
            // Guarded separately from the scroller, so a rebuild keeps the existing thumbnail and
            // its listener.
            if (thumbnailButton == nullptr)
            {
                auto* thumbnail = new SxImageButton ("ImageButtonClosed");
                if (entryCount > 0)
                    showPicture (*thumbnail, getEntryImage (0), 0.8f, 0.9f, 1.0f, false);
                sxAddAndMakeVisible (thumbnail);
                thumbnail->setBounds (2, 2, getWidth() - 4, getHeight() - 4);
                thumbnail->addListener (this);
                thumbnailButton = thumbnail;

                // The shadow and frame are added after the thumbnail and so lie over it; clicks
                // still reach it because both pictures let them through.
                auto* shadow = stretchedPicture ({}, "shadow-image-list");
                sxAddAndMakeVisible (shadow);
                shadow->setBounds (2, 2, getWidth() - 4, getHeight() - 4);
                auto* frame = stretchedPicture ("TempImageComp", "ImageListBorder");
                sxAddAndMakeVisible (frame);
                frame->setBounds (getLocalBounds());
            }

            // An existing panel is emptied and used again, so its address stays the same across a
            // rebuild.
            if (slidePanel != nullptr)
                SxComponent::deleteOwnedChildren (*slidePanel);
            else
            {
                slidePanel = std::make_unique<ImageListModalContainer> (this);
                slidePanel->setName ("slideComponent");
                SxComponent::setOwnedElsewhere (*slidePanel);   // the list deletes it, never the main component
            }

            auto* host = getWidgetHost();
            juce::Component* home = host == nullptr ? nullptr : (fullWindow ? host->getMainComponent() : host->getControlColumn());
            if (home != nullptr)
            {
                home->addAndMakeVisible (slidePanel.get());
                slidePanel->toFront (false);
                // The panel waits one pixel beyond the right edge, but with a real size, because
                // the thumbnail size is worked out from the scroller's height further down. With a
                // height of 120 the scroller gets 120 - 27 - 5 = 88.
                setRelativeBounds (*slidePanel, "parent.width + 1, 0, left + parent.width, top+120");
            }
            else
                slidePanel->setSize (getWidth(), 120);

            auto* panel = slidePanel.get();
            auto addTiles = [panel] (const char* l, const char* c, const char* r, const juce::String& bounds)
            {
                auto* tile = new HorizontalTileComponent (l, c, r);
                panel->addAndMakeVisible (tile);
                setRelativeBounds (*tile, bounds);
            };
            // Later children are drawn over earlier ones, so the frame tiles go in first and the
            // scroller last. At a height of 120 the three bands are 27, 66 and 27 pixels high.
            addTiles ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right", "0, 0, left+parent.width, top+27");
            addTiles ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right", "0, 27, left + parent.width, top + parent.height - 27 - 27");
            addTiles ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right",
                      "0, parent.height - 27, left + parent.width, top+27");
            auto* inset = stretchedPicture ("topInsetImgComp", "ui_inset-rpanel-top");
            inset->setOpaque (true);
            panel->addAndMakeVisible (inset);
            setRelativeBounds (*inset, "3, 30, left+parent.width - 6, top+27");
            auto* ground = new ColorComponent();
            ground->colour = juce::Colour (32, 32, 32);
            ground->setOpaque (true);
            panel->addAndMakeVisible (ground);
            setRelativeBounds (*ground, "3, 27, left+parent.width - 6, top + parent.height - 5");
            auto* titleLabel = new juce::Label ("presetEffectTitleLabel", title);
            titleLabel->setFont (juce::Font (14.0f));
            titleLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
            titleLabel->setJustificationType (juce::Justification::centred);
            titleLabel->setInterceptsMouseClicks (false, false);
            panel->addAndMakeVisible (titleLabel);
            setRelativeBounds (*titleLabel, "0, 3, left + parent.width-5, top + 23");
            panel->addAndMakeVisible (scroller);
            setRelativeBounds (*scroller, "3, 27, left+parent.width - 6, top + parent.height - 27 - 5");
        }
        else
        {
            sxAddAndMakeVisible (scroller);
            setRelativeBounds (*scroller, "0,0, parent.width, parent.height");
            rows = 1;
        }

        if (columns == 0)
            columns = 1;
        // rows may still be 0 here, and the result is used as a divisor for the strip's width.
        const int rowCount = juce::jmax (1, rows);
        const int thumb = thumbnailSize (scroller->getHeight());
        itemSize = thumb;
        horizontalStrip = true;

        auto* inside = new SxDeleteChildrenComponent ("insideComponent");
        // Each column takes a thumb and a gap of 15, with one more gap at the left. Three entries
        // in one row with a thumb of 60 need 3 * 75 + 15 = 240. The height is set after the loop,
        // when the rows have been placed.
        const int insideWidth = (entryCount / rowCount) * (thumb + 15) + 15;
        inside->setSize (insideWidth, 1);

        int x = 15, y = 5;
        for (int i = 0; i < entryCount; ++i)
        {
            auto* item = new SxImageButton (juce::String (i));
            showPicture (*item, drawThumbnail (i, thumb), 1.0f, 0.7f, 0.7f, true);
            // The size equals the side of the image from drawThumbnail(), so the picture keeps its
            // margin.
            item->setBounds (x, y, thumb + 8, thumb + 8);
            item->addListener (this);
            itemButtons.push_back (item);
            inside->addAndMakeVisible (item);

            if (i == 0)
            {
                // One border serves the whole strip and starts around the first item. When it
                // should not show it is still attached, only invisible. An empty list creates
                // none.
                selectionBorder = stretchedPicture ({}, "ImageListBorder");
                selectionBorder->setBounds (x - 3, y - 3, thumb + 6, thumb + 6);
                if (showSelectionBorder)
                    inside->addAndMakeVisible (selectionBorder);
                else
                    inside->addChildComponent (selectionBorder);
            }

            // The left side is where the next thumb would end. With a thumb of 60 and a width of
            // 240, x = 90 gives 225 and continues, while x = 165 gives 300 and wraps. A full last
            // row thus also moves y on, from 5 to 80, which then serves as the strip's height.
            if (x + 2 * thumb + 15 > insideWidth)
            {
                x = 15;
                y += thumb + 15;
            }
            else
                x += thumb + 15;
        }
        inside->setSize (insideWidth, juce::jmax (1, y));

        scroller->setScrollBarsShown (false, true);
        scroller->setScrollBarThickness (10);
        scroller->horizontalDrag = true;
        // Replaces the height used for the thumbnail size. One row with a thumb of 60 gives 105,
        // enough for a strip 80 high and the scroll bar of 10.
        scroller->setSize (scroller->getWidth(), (thumb + 15) * rowCount + 30);
        scroller->setViewedComponent (inside, true);
        savedViewPosition = scroller->getViewPosition();
        // Passes on mouse events from the strip and its buttons, so a drag that begins on a
        // picture also reaches the scroller.
        inside->addMouseListener (scroller, true);
    }

    if (slidePanel != nullptr)
    {
        // The panel was attached only to be laid out. Its relative bounds are dropped before it is
        // detached, and opening sets new ones.
        dropRelativeBounds (*slidePanel);
        slidePanel->toFront (false);
        if (auto* parent = slidePanel->getParentComponent())
            parent->removeChildComponent (slidePanel.get());
    }
    // Comes last because the item buttons and the border must exist by then.
    selectIndex (selectedIndex);
}

void SxHorizontalMobileImageList::closeList()
{
    if (slidePanel != nullptr)
    {
        // The modal state ends while the panel still has its parent.
        if (auto* host = getWidgetHost())
            host->endModalOverlay (slidePanel.get());
        if (auto* parent = slidePanel->getParentComponent())
            parent->removeChildComponent (slidePanel.get());
    }
    if (thumbnailButton != nullptr)
        thumbnailButton->setName ("ImageButtonClosed");
    open = false;
}

void SxHorizontalMobileImageList::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const auto name = button->getName();

    if (button == thumbnailButton)
    {
        auto* main = getMainAppComponent();
        // A panel that is still being animated is left alone, so the bounds set below do not
        // compete with the animation.
        if (name != "ImageButtonClosed" || slidePanel == nullptr || main == nullptr || animator.isAnimating (slidePanel.get()))
            return;
        const int h = slidePanel->getHeight();
        if (scroller != nullptr)
            scroller->setViewPosition (savedViewPosition);
        main->addAndMakeVisible (slidePanel.get());
        // Spans the full width and ends 10 pixels above the bottom: a main component 800 high and
        // a panel of 120 give a top of 670. The numbers are fixed at opening and do not follow a
        // later resize.
        setRelativeBounds (*slidePanel, "0, " + juce::String (main->getHeight() - h - 10) + ", left + "
                                            + juce::String (main->getWidth()) + ", top + " + juce::String (h));
        if (auto* host = getWidgetHost())
            host->beginModalOverlay (*slidePanel, false);
        open = true;
        return;
    }

    if (name == "ImageListCancel")
        return closeList();

    if (! chooseItem (button))
        return;

    // Without a thumbnail the strip is embedded and has no panel to close, so the update is
    // triggered at once.
    if (thumbnailButton == nullptr)
        return triggerAsyncUpdate();

    showPicture (*thumbnailButton, getEntryImage (selectedIndex), 0.8f, 0.9f, 1.0f, false);
    auto* host = getWidgetHost();
    auto* settings = host != nullptr ? host->getUserSettings() : nullptr;
    // Closing is the default, both when there are no settings and when the value has never been
    // stored.
    if (settings == nullptr || settings->getBoolValue (kShouldCloseSetting, true))
    {
        closeList();
        // Starts after the panel has closed, taking the place of the immediate update used when
        // the panel stays open.
        startTimer (102, 350);
        open = false;
    }
    else
        triggerAsyncUpdate();
}
