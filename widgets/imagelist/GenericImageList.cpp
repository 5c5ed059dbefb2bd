/*
 * Shows pictures as buttons in a grid or a strip and reports the index of the one clicked. The
 * list either sits in the component itself or opens from a thumbnail as a sliding panel or a
 * call-out. setImageSource fills the entry names; buildList makes the components and does little
 * when they exist, so a change needs disposeList first. Opening and closing the panel start an
 * animation, and timers finish the work afterwards. A click on an item passes through chooseItem
 * and reaches the callback later, by an asynchronous update.
 */
#include "widgets/imagelist/GenericImageList.h"

#include "core/formats/ContentBundle.h"
#include "core/store/ImageStore.h"
#include "platform/AppEnvironment.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/imagelist/ImageListContainers.h"
#include "widgets/imagelist/ImageListPictures.h"
#include "widgets/panels/HorizontalTileComponent.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
// A sliding panel is built 50 wider than this, 306 in all; the extra part hangs off the right edge
// of the main component.
constexpr int kSlideWidth = 256;       // the slide panel's visible width
constexpr int kSlideTop = 33;          // its top in the main component
constexpr int kSlideDurationMs = 300;

juce::Component* mainComponentFor (juce::Component& list)
{
    // A list that has no parent is its own top-level component, which is why openList also tests
    // for the result being the list itself.
    if (auto* main = getMainAppComponent())
        return main;
    return list.getTopLevelComponent();
}

void setThreeImages (juce::ImageButton& button, const juce::Image& picture, float normal, float over, float down,
                     bool keepProportions)
{
    // The picture is scaled to the button, not the button to the picture, and serves all three
    // states; they differ by opacity alone, as the overlay colours are transparent.
    button.setImages (false, true, keepProportions, picture, normal, {}, picture, over, {}, picture, down, {});
}

juce::Label* makeCentredLabel (const juce::String& name, const juce::String& text, float fontHeight)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (fontHeight));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    // Labels lie over buttons, so clicks must fall through to what is below.
    label->setInterceptsMouseClicks (false, false);
    return label;
}

juce::String cacheKey (const juce::String& storeName, const juce::String& sourceName, const juce::String& entry)
{
    // One key per source, so equal entry names of two sources never share a picture.
    return storeName + "|" + sourceName + "|" + entry;
}
} // namespace

//==============================================================================
GenericImageList::GenericImageList (bool isFullWindow, bool isInCallOut, const juce::String& bounds, bool isFramed)
    : SxComponent ("ImageListMainComponent"),
      fullWindow (isFullWindow),
      inCallOut (isInCallOut),
      framed (isFramed),
      panelBounds (bounds)
{
    if (inCallOut && panelBounds.isEmpty())
        panelBounds = "0, 0, left + parent.width, top + parent.height";
}

GenericImageList::~GenericImageList()
{
    // Timers, the pending update and the animation stop first, since their handlers use the panel
    // that disposeList deletes. The modal overlay ends while the panel still exists, and
    // disposeList takes an in-place scroller out before the remaining children are deleted.
    stopTimer (100);
    stopTimer (101);
    stopTimer (102);
    stopTimer (103);
    cancelPendingUpdate();
    animator.cancelAllAnimations (false);
    if (open && slidePanel != nullptr && ! inCallOut)
    {
        if (auto* host = getWidgetHost())
            host->endModalOverlay (slidePanel.get());
    }
    disposeList();
    deleteOwnedChildren (*this);
}

//==============================================================================
void GenericImageList::clickThumbnail()
{
    if (thumbnailButton != nullptr)
        buttonClicked (thumbnailButton);
}

void GenericImageList::rebuild()
{
    // With buildOnOpen this build leaves out the items and is thrown away, but the thumbnail it
    // made stays. Throwing it away matters: buildList returns early when a scroller exists, so
    // openList would otherwise show an empty panel.
    buildList (buildOnOpen);
    if (buildOnOpen)
        disposeList();
}

void GenericImageList::reloadImages()
{
    if (sourceName.isNotEmpty())
    {
        // The cache entries must go before setImageSource clears the names their keys are made
        // from. Bundle pictures are cached under stored names and store pictures under entry
        // names, so both lists are walked.
        for (const auto& name : entryNames)
            ImageListPictures::removeFromCache (cacheKey (storeName, sourceName, name));
        for (const auto& name : entryStoredNames)
            ImageListPictures::removeFromCache (cacheKey (storeName, sourceName, name));
    }
    // Without this, rebuild would find the old scroller and keep the old items.
    disposeList();
    setImageSource (sourceName, storeName);
    rebuild();
}

void GenericImageList::clear()
{
    disposeList();
}

void GenericImageList::setImageSource (const juce::String& newSource, const juce::String& newStore)
{
    // An empty store name selects the bundle. entryStoredNames then runs parallel to entryNames;
    // for a store it stays empty, and getEntryImage falls back to entryNames. Buttons already
    // built are not touched.
    sourceName = newSource;
    storeName = newStore;
    entryNames.clear();
    entryStoredNames.clear();
    if (storeName.isEmpty())
    {
        // Pictures load by their stored names: two entries may share a short name.
        entryStoredNames = ContentBundle::listBundleImageNames (sourceName, true);
        for (const auto& stored : entryStoredNames)
            entryNames.add (ImageListPictures::baseName (stored));
        entryCount = entryNames.size();
    }
    else
    {
        entryNames = ImageStore::listImageStoreKeys (sourceName, storeName);
        entryCount = entryNames.size();
    }
}

void GenericImageList::setColumns (int count)
{
    columns = count;
    disposeList();
    rebuild();
}

//==============================================================================
juce::Image GenericImageList::getEntryImage (int index)
{
    if (index < 0 || index >= entryCount)
        return {};
    if (sourceName.isEmpty())
    {
        if (embeddedImageData == nullptr || embeddedImageSizes == nullptr)
            return {};
        return ImageListPictures::decodeEmbedded (embeddedImageData[index], embeddedImageSizes[index]);
    }
    if (index >= entryNames.size())
        return {};
    const auto& entry = index < entryStoredNames.size() ? entryStoredNames[index] : entryNames[index];
    const auto key = cacheKey (storeName, sourceName, entry);
    auto picture = ImageListPictures::findCached (key);
    // A picture that failed to load is invalid, so the next request tries to load it again.
    if (! picture.isValid())
    {
        picture = ImageListPictures::loadEntry (sourceName, storeName, entry);
        ImageListPictures::addToCache (key, picture);
    }
    return picture;
}

juce::Image GenericImageList::getThumbnailImage (int index)
{
    return getEntryImage (index);
}

void GenericImageList::showOnThumbnail (const juce::Image& picture)
{
    if (thumbnailButton != nullptr)
        setThreeImages (*thumbnailButton, picture, 0.8f, 0.9f, 1.0f, false);
}

//==============================================================================
int GenericImageList::slideHeight() const
{
    auto* host = getWidgetHost();
    auto* column = host != nullptr ? host->getControlColumn() : nullptr;
    return column != nullptr ? column->getHeight() : kSlideWidth;
}

juce::Component* GenericImageList::panelForButtons()
{
    // Null means no Close button and no auto-close check box, as for a call-out or a plain
    // in-place list. cancelButton and autoCloseCheckbox then stay null, and their users test for
    // that.
    if (popUp)
        return inCallOut ? nullptr : slidePanel.get();
    return framed ? this : nullptr;
}

void GenericImageList::buildList (bool withoutItems)
{
    // An existing list, even one built without items, gets no new parts: a closed panel is taken
    // off its parent and the selection is shown again. To change contents or layout, call
    // disposeList first.
    if (scroller != nullptr || ! itemButtons.empty())
    {
        if (slidePanel != nullptr && slidePanel->getParentComponent() != nullptr && ! open)
            slidePanel->getParentComponent()->removeChildComponent (slidePanel.get());
        selectIndex (selectedIndex);
        return;
    }

    setInterceptsMouseClicks (false, true);
    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->setInterceptsMouseClicks (true, true);
    const int hang = fullWindow ? 0 : 50;

    // Three layouts follow: bare scroller, framed panel in place, and pop-up with a thumbnail.
    // Each one places the scroller, whose size the grid below is worked out from.
    if (! popUp && ! framed)
    {
        sxAddAndMakeVisible (scroller);
        setRelativeBounds (*scroller, "0, 0, left + parent.width, top +parent.height");
    }
    else if (! popUp)
    {
        const juce::String h (hang);
        auto addTile = [this] (HorizontalTileComponent* tile, const juce::String& bounds)
        {
            sxAddAndMakeVisible (tile);
            setRelativeBounds (*tile, bounds);
        };
        addTile (new HorizontalTileComponent ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right"),
                 "0, 0, left+parent.width + " + h + ", top+27");
        addTile (new HorizontalTileComponent ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right"),
                 "0, 27, left + parent.width + " + h + ", top + parent.height - 27 - 27");
        addTile (new HorizontalTileComponent ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right"),
                 "0, parent.height - 27, left + parent.width + " + h + ", top+27");
        auto addInset = [this] (const juce::String& name, const juce::String& picture, const juce::String& bounds)
        {
            auto* inset = new SxImageComponent (name);
            inset->setImage (getWidgetImage (picture), juce::RectanglePlacement::stretchToFit);
            inset->setInterceptsMouseClicks (false, false);
            sxAddAndMakeVisible (inset);
            setRelativeBounds (*inset, bounds);
        };
        addInset ("topInsetImgComp", "ui_inset-rpanel-top", "3, 30, left+parent.width - 6, top+27");
        addInset ("centerInsetImgComp", "ui_inset-rpanel-center", "3, 27, left+parent.width - 6, parent.height - 27 - 71");
        auto* fill = new ColorComponent();
        fill->colour = juce::Colour (32, 32, 32);
        fill->setOpaque (true);
        sxAddAndMakeVisible (fill);
        setRelativeBounds (*fill, "4, 27, left+parent.width - 7, parent.height - 27 - 71");
        addInset ("bottomInsetImgComp", "ui_inset-rpanel-bottom", "3, parent.height - 27 - 71, left+parent.width - 6, top+27");
        auto* titleLabel = makeCentredLabel ("presetEffectTitleLabel", title, 14.0f);
        sxAddAndMakeVisible (titleLabel);
        setRelativeBounds (*titleLabel, "0, 3, left + parent.width, top + 23");
        sxAddAndMakeVisible (scroller);
        setRelativeBounds (*scroller, "0, 30, left + parent.width-2, parent.height - 73");
    }
    else
    {
        // The thumbnail, built once.
        juce::Image thumbnail = embeddedImageSizes == nullptr
                                    ? getWidgetImage ("drag-image-here_smaller")
                                    : (sourceName.isEmpty() && embeddedImageData != nullptr
                                           ? ImageListPictures::decodeEmbedded (embeddedImageData[0], embeddedImageSizes[0])
                                           : getThumbnailImage (0));
        // disposeList leaves the thumbnail in place, so later builds just change its picture. The
        // button is added last because later children lie on top.
        if (thumbnailButton == nullptr)
        {
            auto* shadow = new SxImageComponent (juce::String());
            shadow->setImage (getWidgetImage ("shadow-image-list"), juce::RectanglePlacement::stretchToFit);
            shadow->setInterceptsMouseClicks (false, false);
            sxAddAndMakeVisible (shadow);
            setRelativeBounds (*shadow, "2, 2, left + parent.width - 2, top + parent.height - 2");

            auto* frame = new WhiteTurquoiseBorderComponent();
            frame->setName ("TempImageComp");
            frame->setInterceptsMouseClicks (false, false);
            sxAddAndMakeVisible (frame);
            setRelativeBounds (*frame, "0, 0, left + parent.width, top + parent.height");

            thumbnailButton = new SxImageButton ("ImageButtonClosed");
            sxAddAndMakeVisible (thumbnailButton);
            setRelativeBounds (*thumbnailButton, "2, 2, left + parent.width - 4, top + parent.height - 4");
            thumbnailButton->addListener (this);
        }
        showOnThumbnail (thumbnail);

        if (slidePanel != nullptr)
            SxComponent::deleteOwnedChildren (*slidePanel);

        if (! inCallOut)
        {
            if (fullWindow)
                slidePanel = std::make_unique<SxDeleteChildrenComponent> ("slideComponent");
            else
            {
                slidePanel = std::make_unique<ImageListModalContainer> (this);
                slidePanel->setName ("slideComponent");
            }
            // Sized as the panel will show: the control column's width (or the
            // main component's) plus the part that hangs out beyond the edge.
            auto* host = getWidgetHost();
            auto* main = mainComponentFor (*this);
            // For the sliding form this is 256 + 50 = 306. The size has to be set before the
            // children are placed, since their bounds are expressions of the parent's width and
            // height.
            const int width = fullWindow ? (main != nullptr ? main->getWidth() : kSlideWidth) : kSlideWidth + hang;
            const int height = fullWindow ? (main != nullptr ? main->getHeight() : kSlideWidth) : slideHeight();
            juce::ignoreUnused (host);
            slidePanel->setBounds (0, 0, width, height);
            slidePanel->setWantsKeyboardFocus (true);
            SxComponent::setOwnedElsewhere (*slidePanel);   // the list deletes it, never the main component

            const juce::String h (hang);
            auto addBand = [this, &h] (juce::Colour colour, const juce::String& bounds)
            {
                auto* bandComp = new SxColorComponent();
                bandComp->setComponentID ("titleBar");
                bandComp->setColour (wordFromColour (colour));
                slidePanel->addAndMakeVisible (bandComp);
                setRelativeBounds (*bandComp, bounds);
            };
            addBand (juce::Colour (34, 34, 34), "0, 29, left+parent.width + " + h + ", top+parent.height");
            addBand (juce::Colour (65, 65, 65), "0, parent.height - 70, left+parent.width + " + h + ", top+parent.height");
            addBand (juce::Colour (65, 65, 65), "0, 0, left+parent.width + " + h + ", top+30");
            auto* shadow = new SxImageComponent (juce::String());
            shadow->setImage (getWidgetImage ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
            shadow->setInterceptsMouseClicks (false, false);
            slidePanel->addAndMakeVisible (shadow);
            setRelativeBounds (*shadow, "0, 0, left + parent.width, top+8");
            slidePanel->addAndMakeVisible (scroller);
            auto* titleLabel = makeCentredLabel ("presetEffectTitleLabel", title, 14.0f);
            slidePanel->addAndMakeVisible (titleLabel);
            setRelativeBounds (*titleLabel, "0, 3, left + parent.width-" + h + "-5, top + 23");
            // In a 306 wide panel this runs from 2 to 256, so the scroll bar stays inside the part
            // that shows.
            setRelativeBounds (*scroller, "2, 35, left + parent.width - " + h + " - 2, parent.height - 71");
        }
        else
        {
            framed = false;
            callOutBox.reset();
            callOutPanel = std::make_unique<SxPanelComponent> (false, false);
            SxComponent::setOwnedElsewhere (*callOutPanel);
            auto* main = mainComponentFor (*this);
            callOutPanel->setSize (main != nullptr ? main->getWidth() : 300, main != nullptr ? main->getHeight() : 300);
            if (main != nullptr)
            {
                // The bounds expression is the panel's size within the main component.
                main->addChildComponent (callOutPanel.get());
                // The expression needs a parent to refer to, so the panel joins the main component
                // just long enough to be measured. Dropping the expression leaves it free for the
                // call-out box.
                setRelativeBounds (*callOutPanel, panelBounds);
                dropRelativeBounds (*callOutPanel);
                main->removeChildComponent (callOutPanel.get());
            }
            callOutPanel->setTitle (title);
            callOutPanel->buildChrome();
            callOutPanel->sxAddAndMakeVisible (scroller);
            setRelativeBounds (*scroller, "0, 27, left + parent.width, top + parent.height - 41");
        }
    }

    // Grid geometry.
    horizontalStrip = (columns == 1 && rows != 0);
    if (columns == 0)
        columns = 1;
    const int w = scroller->getWidth();
    // With a width of 254 and 3 columns: (254 - 16) / 3 - 12 = 67, and the gap is (254 - 201) / 4
    // = 13. Items then start at 13, 93 and 173.
    itemSize = horizontalStrip ? scroller->getHeight() - 12 : (w - 16) / columns - 12;
    const int gap = horizontalStrip ? 15 : (w - itemSize * columns) / (columns + 1);
    // Inset items are drawn 4 to the right of x, so starting 4 earlier puts the picture itself at
    // the gap and lets the shadow show on both sides.
    const int startX = insetItems ? gap - 4 : gap;
    int x = startX, y = 5;

    auto* content = new SxDeleteChildrenComponent ("insideComponent");
    // For 12 entries in 2 rows, with size 60 and gap 15, this is 6 * 75 + 15 = 465. The wrap test
    // in the loop reads this width and so breaks the row after 6 items.
    const int stripWidth = rows != 0 ? (entryCount / rows) * (gap + itemSize) + gap : w;
    // A provisional height; once the items are placed, the true one replaces it.
    content->setBounds (0, 0, horizontalStrip ? stripWidth : w, juce::jmax (1, itemSize * entryCount * 2));
    content->setVisible (true);

    if (! withoutItems)
    {
        const auto shadowPicture = getWidgetImage ("shadow-preset");
        const auto badgePicture = getWidgetImage ("Thumbnail_Number-Circle");
        for (int i = 0; i < entryCount; ++i)
        {
            const auto picture = getEntryImage (i);
            if (itemShadows)
            {
                auto* shadow = new juce::ImageComponent();
                shadow->setImage (shadowPicture, juce::RectanglePlacement::fillDestination);
                shadow->setInterceptsMouseClicks (false, false);
                shadow->setBounds (x, y, itemSize + 8, itemSize + 8);
                content->addAndMakeVisible (shadow);
            }

            juce::ImageButton* item = hoverPreviews ? static_cast<juce::ImageButton*> (new ImageListButton (juce::String (i)))
                                                    : static_cast<juce::ImageButton*> (new SxImageButton (juce::String (i)));
            // The name carries the index, which chooseItem reads back.
            item->setName (juce::String (i));
            item->setVisible (true);
            setThreeImages (*item, picture, 1.0f, 1.0f, 0.7f, true);
            item->setBufferedToImage (true);
            item->setBounds (insetItems ? x + 4 : x, insetItems ? y + 4 : y, itemSize, itemSize);
            item->addListener (this);

            if (showNumbers)
            {
                // An item of 67 gets a badge of 20 and a label 24 wide. Numbers shown start at 1,
                // while indices start at 0.
                const int s = (int) (itemSize * 0.3);
                auto* badge = new juce::ImageComponent();
                badge->setImage (badgePicture, juce::RectanglePlacement::stretchToFit);
                badge->setInterceptsMouseClicks (false, false);
                badge->setSize (s, s);
                item->addAndMakeVisible (badge);
                badge->setCentrePosition (itemSize / 2, itemSize / 2);
                auto* number = makeCentredLabel ("numberLabel", juce::String (i + 1), 9.0f);
                number->setMinimumHorizontalScale (0.65f);
                number->setBorderSize ({});
                number->setSize ((int) (itemSize * 0.3 + 4.0), s);
                item->addAndMakeVisible (number);
                number->setCentrePosition (itemSize / 2, itemSize / 2);
            }

            // Position in this vector equals the entry index; selectIndex and selectByName depend
            // on it. The vector does not own the buttons.
            itemButtons.push_back (item);
            content->addAndMakeVisible (item);

            if (i == 0)
            {
                // Made with the first item, so an empty list has none and moveSelectionBorderTo
                // must accept null. It is added even when hidden, so that moving it works the
                // same.
                selectionBorder = new juce::ImageComponent();
                selectionBorder->setImage (getWidgetImage ("ImageListBorder"), juce::RectanglePlacement::stretchToFit);
                selectionBorder->setInterceptsMouseClicks (false, false);
                selectionBorder->setBounds (x - 3, y - 3, itemSize + 6, itemSize + 6);
                if (showSelectionBorder)
                    content->addAndMakeVisible (selectionBorder);
                else
                    content->addChildComponent (selectionBorder);
            }

            // Looks one item ahead: at size 67, gap 13 and width 254, x = 93 gives 240 and the row
            // goes on, x = 173 gives 320 and the next item starts a new row.
            if (x + gap + 2 * itemSize > content->getWidth())
            {
                x = startX;
                y += itemSize + gap;
            }
            else
                x += itemSize + gap;
        }

        if (auto* panel = panelForButtons())
        {
            auto* cancel = new SxImageButton ("ImageListCancel");
            const auto up = getWidgetImage ("butn_iphone-dialog");
            cancel->setImages (false, true, true, up, 1.0f, {}, up, 1.0f, {}, getWidgetImage ("butn_iphone-dialog-down"), 1.0f, {});
            cancelButton = cancel;
            panel->addAndMakeVisible (cancel);
            // In the second form the extra 25 is half of the 50 that hangs out of view. In a 306
            // wide panel the 92 wide button starts at 153 - 46 - 25 = 82, so its middle is at 128,
            // the middle of the visible 256.
            if (fullWindow)
                setRelativeBounds (*cancel, "(parent.width / 2) - (width / 2), parent.height - 31 - 17, left + "
                                                + juce::String (up.getWidth() / 2) + ", top + " + juce::String (up.getHeight() / 2));
            else
                setRelativeBounds (*cancel, "(parent.width / 2) - (width / 2) - 25, parent.height - 31 - 30 + 1, left + 92, top + 31");
            cancel->addListener (this);
            auto* closeLabel = makeCentredLabel ("cancelImageListLabel", "Close", 12.0f);
            closeLabel->setSize (190, 23);
            cancel->addAndMakeVisible (closeLabel);
            closeLabel->setCentrePosition (cancel->getWidth() / 2, cancel->getHeight() / 2);

            autoCloseCheckbox = new SxCheckbox ("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
            if (! fullWindow)
            {
                panel->addAndMakeVisible (autoCloseCheckbox);
                setRelativeBounds (*autoCloseCheckbox, "(parent.width / 2) - (width / 2) + 4, parent.height - 31 + 7, left + 160, top + 14");
            }
            else
                panel->addChildComponent (autoCloseCheckbox);   // the full-window panel shows no check box
            if (autoCloseCheckbox->caption != nullptr)
                autoCloseCheckbox->caption->setColour (juce::Label::textColourId, juce::Colour (154, 155, 157));
            if (autoCloseCheckbox->imageButton != nullptr)
                autoCloseCheckbox->imageButton->setTooltip ("Checking this box turns auto-close off and keeps the content panel open. "
                                                            "When you are done choosing content, use the 'Close' button or click outside the panel.");
            autoCloseCheckbox->setChecked (shouldCloseAfterChoice());
        }

        int height = y;
        // A full last row has already moved y below itself; a part-filled one has not. With rows
        // 80 apart from y = 5, 3 items in 3 columns give 85 at once, while a 4th item sits at 85
        // and raises the height to 165.
        if (! itemButtons.empty() && itemButtons.back()->getY() >= height)
            height = y + itemSize + gap;
        content->setBounds (0, 0, horizontalStrip ? stripWidth : w, juce::jmax (1, height));
    }

    scroller->setScrollBarsShown (! horizontalStrip, horizontalStrip);
    scroller->horizontalDrag = horizontalStrip;
    if (horizontalStrip)
        scroller->setSize (scroller->getWidth(), (rows + 2) * gap + rows * itemSize);
    scroller->setScrollBarThickness (horizontalStrip ? 5 : 10);
    // The scroller takes over the content, so deleting it also deletes the item buttons, the
    // border and the shadows.
    scroller->setViewedComponent (content, true);
    savedViewPosition = scroller->getViewPosition();
    // Drags that start on an item reach the scroller too.
    content->addMouseListener (scroller, true);

    if (slidePanel != nullptr && slidePanel->getParentComponent() != nullptr && ! open)
        slidePanel->getParentComponent()->removeChildComponent (slidePanel.get());
    // Comes last because it needs the buttons, the border and the thumbnail. When the index has a
    // button, it also replaces the view position saved above.
    selectIndex (selectedIndex);
}

void GenericImageList::disposeList()
{
    // A pop-up's scroller is a child of the panel and goes with it; in place, it has to be deleted
    // here.
    if (popUp)
    {
        if (slidePanel != nullptr)
        {
            animator.cancelAnimation (slidePanel.get(), false);
            if (auto* parent = slidePanel->getParentComponent())
                parent->removeChildComponent (slidePanel.get());
            slidePanel->removeKeyListener (this);
            slidePanel.reset();
        }
        // Box before panel, because the box refers to it.
        callOutBox.reset();
        callOutPanel.reset();
    }
    else if (scroller != nullptr)
    {
        removeChildComponent (scroller);
        delete scroller;
    }
    // These pointed into the deleted components. A null scroller and an empty vector tell
    // buildList to build anew; selectedIndex and savedViewPosition are kept.
    scroller = nullptr;
    itemButtons.clear();
    selectionBorder = nullptr;
    cancelButton = nullptr;
    autoCloseCheckbox = nullptr;
}

//==============================================================================
bool GenericImageList::shouldCloseAfterChoice() const
{
    auto* host = getWidgetHost();
    auto* settings = host != nullptr ? host->getUserSettings() : nullptr;
    // Without a host, settings or a stored value the panel closes after a choice.
    return settings == nullptr || settings->getBoolValue (kShouldCloseSetting, true);
}

void GenericImageList::openList()
{
    if (buildOnOpen)
        buildList (false);

    auto* main = mainComponentFor (*this);
    if (main == nullptr || main == this)
        return;

    if (inCallOut)
    {
        if (callOutPanel == nullptr)
            return;
        callOutBox.reset();
        const auto area = main->getLocalArea (this, thumbnailButton->getBounds());
        callOutBox = std::make_unique<SxCallOutBox> (*callOutPanel, area, main, true);
        SxComponent::setOwnedElsewhere (*callOutBox);
        callOutBox->dismissListener = this;
        if (auto* host = getWidgetHost())
            host->beginModalOverlay (*callOutBox, false);
        return;
    }

    // A panel still sliding is left alone, so quick clicks cannot start a second movement.
    if (slidePanel == nullptr || animator.isAnimating (slidePanel.get()))
        return;

    const int hang = fullWindow ? 0 : 50;
    const int width = fullWindow ? main->getWidth() : kSlideWidth;
    const int top = fullWindow ? 0 : kSlideTop;
    const int height = fullWindow ? main->getHeight() : slideHeight();
    const int duration = fullWindow ? 0 : kSlideDurationMs;

    main->addAndMakeVisible (slidePanel.get());
    slidePanel->setBounds (main->getWidth() + 1, top, width + hang, height);
    slidePanel->addKeyListener (this);
    slidePanel->grabKeyboardFocus();
    // The target x comes down to the main width minus the visible width: for 1000 it is 1000 + 1 +
    // 50 - 306 - 1 = 744, and the panel reaches to 1050, 50 past the edge.
    animator.animateComponent (slidePanel.get(), { main->getWidth() + 1 + hang - (width + hang) - 1, top, width + hang, height },
                               1.0f, duration, false, 0.5, 0.5, 10);
    if (scroller != nullptr)
        scroller->setViewPosition (savedViewPosition);
    // Timer 100 pins the panel once the slide is over. A timer 101 left from a closing would take
    // the panel off the main component, so it is stopped. The minimum of 1 serves the full-window
    // form, whose duration is 0.
    startTimer (100, juce::jmax (1, duration));
    stopTimer (101);
    // The name is the open or closed state that buttonClicked reads.
    thumbnailButton->setName ("ImageButtonOpened");
    if (! fullWindow)
        if (auto* host = getWidgetHost())
            host->beginModalOverlay (*slidePanel, false);
    if (autoCloseCheckbox != nullptr)
        autoCloseCheckbox->setChecked (shouldCloseAfterChoice());
    open = true;
}

void GenericImageList::closeList()
{
    if (slidePanel == nullptr || slidePanel->getParentComponent() == nullptr || animator.isAnimating (slidePanel.get()))
        return;
    auto* main = slidePanel->getParentComponent();
    // A position tied to the parent would work against the animation.
    dropRelativeBounds (*slidePanel);
    const int duration = fullWindow ? 0 : kSlideDurationMs;
    // From 744 in a 1000 wide main component a shift of 257 ends at 1001, just out of view.
    const int shift = fullWindow ? main->getWidth() + 1 : kSlideWidth + 1;
    animator.animateComponent (slidePanel.get(), slidePanel->getBounds().translated (shift, 0), 1.0f, duration, false, 0.5, 0.5, 9);
    // After the slide, 101 removes the panel and 103 ends the overlay and, with buildOnOpen, drops
    // the list. Timer 100 is stopped so that it cannot pin the panel again.
    startTimer (101, juce::jmax (1, duration));
    startTimer (103, juce::jmax (1, duration));
    stopTimer (100);
    if (thumbnailButton != nullptr)
        thumbnailButton->setName ("ImageButtonClosed");
    open = false;
}

//==============================================================================
void GenericImageList::moveSelectionBorderTo (juce::Button* button)
{
    if (selectionBorder == nullptr)
        return;
    // The border is 6 larger than an item, hence 3 on each side. Without a button it is parked out
    // of sight.
    if (button != nullptr)
        selectionBorder->setTopLeftPosition (button->getX() - 3, button->getY() - 3);
    else
        selectionBorder->setTopLeftPosition (-200, -200);
    selectionBorder->toFront (false);
}

void GenericImageList::placeViewAround (juce::Button* button)
{
    // Leaves part of the row above in view: for size 67, y 245 gives 245 - 33 - 67 = 145. A button
    // at y 100 or less is taken as it is, and results under 10 become 0. This just saves the
    // position; openList applies it.
    const int half = itemSize / 2;
    int v = button->getY() > half + itemSize ? button->getY() - half - itemSize : button->getY();
    if (v < 10)
        v = 0;
    savedViewPosition = { 0, v };
}

void GenericImageList::selectByName (const juce::String& name)
{
    // An unknown name gives entry 0 for a bundle and -1 for a store. With duplicate names the last
    // one wins, as the loop runs on.
    int result = storeName.isEmpty() ? 0 : -1;
    const auto wanted = storeName.isEmpty() ? ImageListPictures::baseName (name) : name;
    for (int i = 0; i < entryNames.size(); ++i)
        if (entryNames[i] == wanted)
            result = i;
    selectedIndex = result;

    juce::Button* button = juce::isPositiveAndBelow (result, (int) itemButtons.size()) ? itemButtons[(size_t) result] : nullptr;
    moveSelectionBorderTo (button);
    if (juce::isPositiveAndBelow (result, entryCount) && thumbnailButton != nullptr)
        showOnThumbnail (getThumbnailImage (result));
    if (button != nullptr)
        placeViewAround (button);
}

void GenericImageList::selectIndex (int index)
{
    // Stored even when out of range; border and thumbnail then stay as they were.
    selectedIndex = index;
    juce::Button* button = juce::isPositiveAndBelow (index, (int) itemButtons.size()) ? itemButtons[(size_t) index] : nullptr;
    if (button != nullptr)
        moveSelectionBorderTo (button);
    if (juce::isPositiveAndBelow (index, entryCount) && thumbnailButton != nullptr)
        showOnThumbnail (getThumbnailImage (index));
    if (button != nullptr)
        placeViewAround (button);
}

bool GenericImageList::chooseItem (juce::Button* button)
{
    if (button == nullptr || std::find (itemButtons.begin(), itemButtons.end(), button) == itemButtons.end())
        return false;
    // Keeps the view where the user scrolled it, so the list can reopen there.
    if (scroller != nullptr)
        savedViewPosition = scroller->getViewPosition();
    selectedIndex = button->getName().getIntValue();
    if (selectionBorder != nullptr)
        moveSelectionBorderTo (button);
    return true;
}

//==============================================================================
void GenericImageList::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const auto name = button->getName();

    if (button == thumbnailButton)
    {
        if (name == "ImageButtonClosed")
            openList();
        else if (name == "ImageButtonOpened")
            closeList();
        return;
    }

    if (button == cancelButton)
    {
        // A framed list has no panel to close, so the owner is told instead.
        if (framed)
        {
            if (cancelCallback != nullptr)
                cancelCallback->controlChanged (cancelButton);
        }
        else
            closeList();
        return;
    }

    if (! chooseItem (button))
        return;

    if (thumbnailButton == nullptr)
    {
        // The report waits until this click has been handled, so the callback can rebuild the list
        // without deleting the button in mid-click. Triggers that come before the update runs
        // merge into one.
        triggerAsyncUpdate();
        return;
    }
    showOnThumbnail (getThumbnailImage (selectedIndex));

    if (inCallOut)
    {
        triggerAsyncUpdate();
        open = false;
        if (callOutBox != nullptr && ! callOutBox->dismissed)
            callOutBox->dismissBox();
        return;
    }

    if (shouldCloseAfterChoice())
    {
        closeList();
        // 350 is longer than the 300 of the slide, so the callback runs after the panel has gone.
        startTimer (102, 350);
        open = false;
    }
    else
        triggerAsyncUpdate();
}

void GenericImageList::timerCallback (int timerID)
{
    // These timers would repeat; each is meant to fire once.
    stopTimer (timerID);
    switch (timerID)
    {
        case 100:
            // The expression gives the place the slide ended at and from now on keeps the panel
            // there when the main component changes size. The panel may have been disposed of in
            // the meantime, hence the tests.
            if (slidePanel != nullptr)
            {
                if (slidePanel->getParentComponent() != nullptr)
                {
                    if (fullWindow)
                        setRelativeBounds (*slidePanel, "0, 0, left + parent.width, top + parent.height");
                    else
                        setRelativeBounds (*slidePanel, "parent.width - " + juce::String (kSlideWidth) + ", " + juce::String (kSlideTop)
                                                            + ", left + " + juce::String (kSlideWidth + 50) + ", top + " + juce::String (slideHeight()));
                }
            }
            break;
        case 101:
            if (slidePanel != nullptr)
            {
                if (auto* main = slidePanel->getParentComponent())
                {
                    dropRelativeBounds (*slidePanel);
                    slidePanel->setBounds (main->getWidth() + 1, fullWindow ? 0 : kSlideTop, slidePanel->getWidth(), slidePanel->getHeight());
                    main->removeChildComponent (slidePanel.get());
                }
            }
            break;
        case 102:
            triggerAsyncUpdate();
            break;
        case 103:
            // The overlay ends first, since disposeList deletes the panel it is named by.
            if (auto* host = getWidgetHost())
                host->endModalOverlay (slidePanel.get());
            if (buildOnOpen)
                disposeList();
            break;
        default:
            break;
    }
}

void GenericImageList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (callback != nullptr)
        callback->imageListItemSelected (this, selectedIndex);
}

void GenericImageList::handleAsyncUpdate()
{
    if (callback != nullptr)
        callback->imageListItemSelected (this, selectedIndex);
}

void GenericImageList::controlChanged (juce::Component* component)
{
    if (component == nullptr || component != autoCloseCheckbox)
        return;
    auto* host = getWidgetHost();
    // Saved at once; without settings the tick is not kept.
    if (auto* settings = host != nullptr ? host->getUserSettings() : nullptr)
    {
        settings->setValue (kShouldCloseSetting, autoCloseCheckbox->isChecked());
        settings->saveIfNeeded();
    }
}

bool GenericImageList::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Escape acts as a click on Close. The key counts as used even when there is no such button.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (cancelButton != nullptr)
            buttonClicked (cancelButton);
        return true;
    }
    return false;
}

//==============================================================================
juce::Array<juce::File> findJpegFilesBesideProgram (const juce::String& subfolder)
{
    if (! AppEnvironment::isPlainFileName (subfolder))
        return {};   // the folder stays inside the program's own folder
    const auto folder = AppEnvironment::getProgramFolder().getChildFile (subfolder);
    if (! folder.isDirectory())
        return {};
    // Subfolders are searched as well, but links are not followed, so a link back to a parent
    // folder cannot send the search round in circles.
    return folder.findChildFiles (juce::File::findFiles, true, "*.JPG", juce::File::FollowSymlinks::no);
}
