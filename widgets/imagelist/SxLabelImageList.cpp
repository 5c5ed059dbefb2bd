/*
 * Builds rows that pair captions with thumbnail-sized picture choosers, one pair or two per row.
 * Each chooser is created, named and added as a child, then given its picture source and settings,
 * and only then rebuilt, so that the rebuild works from the complete setup. The single row's two
 * constructors differ only in the source, which they pass to build as a function. Afterwards the
 * rows just forward selections to their choosers and delete their children when destroyed.
 */
#include "widgets/imagelist/SxLabelImageList.h"

#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/imagelist/GenericImageList.h"

namespace
{
// The caller owns the new caption until it is added to a row, whose destructor then deletes it.
// Mouse clicks pass through the caption to what lies beneath.
juce::Label* makeRowCaption (const juce::String& name, const juce::String& text, juce::Justification justification)
{
    auto* caption = new SxLabel (name, text);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setJustificationType (justification);
    caption->setInterceptsMouseClicks (false, false);
    return caption;
}
} // namespace

// Only stores settings and the size; it does not rebuild. A caller must set the source and call
// rebuild itself, as both rows here do.
void configureThumbnailList (GenericImageList& list, const juce::String& title)
{
    list.columns = 3;
    list.itemSize = 65;
    list.popUp = true;
    list.title = title;
    list.setSize (50, 50);
}

//==============================================================================
SxLabelImageList::SxLabelImageList (const juce::String& name, const juce::String& captionText, const juce::String& folder,
                                    const juce::String& listTitle, bool fullWindow, bool inCallOut, const juce::String& listBounds,
                                    bool numberedItems, bool showSelection)
    : SxComponent (juce::String())
{
    // Capturing the folder by reference works because build calls the function before it returns
    // and does not keep it.
    build (name, captionText, listTitle, fullWindow, inCallOut, listBounds, numberedItems, showSelection,
           [&folder] (GenericImageList& list) { list.setImageSource (folder, juce::String()); });
}

SxLabelImageList::SxLabelImageList (const juce::String& name, const juce::String& captionText, int count,
                                    const void* const* itemData, const juce::StringArray& itemNames, const int* itemSizes,
                                    const juce::String& listTitle, bool fullWindow, bool inCallOut, const juce::String& listBounds,
                                    bool numberedItems, bool showSelection)
    : SxComponent (juce::String())
{
    build (name, captionText, listTitle, fullWindow, inCallOut, listBounds, numberedItems, showSelection,
           [&] (GenericImageList& list)
           {
               // A negative count becomes 0. The data and size arrays are handed over as bare
               // pointers, so they have to stay valid for as long as the chooser may read them,
               // while the names are assigned as a string array.
               list.entryCount = juce::jmax (0, count);
               list.embeddedImageData = itemData;
               list.embeddedImageSizes = itemSizes;
               list.entryNames = itemNames;
           });
}

SxLabelImageList::~SxLabelImageList()
{
    deleteOwnedChildren (*this);
}

// Shared by both constructors. setSource runs on a chooser that is already named and added to the
// row, but before the thumbnail settings and the rebuild.
void SxLabelImageList::build (const juce::String& name, const juce::String& captionText, const juce::String& listTitle,
                              bool fullWindow, bool inCallOut, const juce::String& listBounds, bool numberedItems,
                              bool showSelection, const std::function<void (GenericImageList&)>& setSource)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 60");

    label = makeRowCaption ("SxLabelSliderLabel", captionText, juce::Justification::centredRight);
    sxAddAndMakeVisible (label);
    setRelativeBounds (*label, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    imageList = new GenericImageList (fullWindow, inCallOut, listBounds, false);
    imageList->setName (name);
    sxAddAndMakeVisible (imageList);
    setSource (*imageList);
    configureThumbnailList (*imageList, listTitle);
    // These two flags are not part of the common thumbnail setup, so they are set separately,
    // still ahead of the rebuild.
    imageList->showNumbers = numberedItems;
    imageList->showSelectionBorder = showSelection;
    imageList->rebuild();
    setRelativeBounds (*imageList, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

void SxLabelImageList::selectItemByIndex (int index)
{
    // The index is passed on as given; the row makes no range check of its own.
    imageList->selectIndex (index);
}

void SxLabelImageList::selectItemByName (const juce::String& name)
{
    imageList->selectByName (name);
}

//==============================================================================
SxLabelDualImageList::SxLabelDualImageList (const juce::String& firstName, const juce::String& firstCaption,
                                            const juce::String& firstFolder, const juce::String& firstTitle,
                                            const juce::String& secondCaption, const juce::String& secondFolder,
                                            const juce::String& secondTitle, bool fullWindow, bool inCallOut,
                                            const juce::String& listBounds)
    : SxComponent (juce::String())
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 60");

    auto* first = makeRowCaption ("SxLabelSliderLabel", firstCaption, juce::Justification::centredLeft);
    sxAddAndMakeVisible (first);
    setRelativeBounds (*first, "2, (parent.height / 2) - 5, left + 190, top + 23");

    firstList = new GenericImageList (fullWindow, inCallOut, listBounds, false);
    firstList->setName (firstName);
    sxAddAndMakeVisible (firstList);
    firstList->setImageSource (firstFolder, juce::String());
    configureThumbnailList (*firstList, firstTitle);
    firstList->rebuild();
    // The first chooser follows its caption's text instead of a fixed column: a text 80 pixels
    // wide gives "80 + 20", so the chooser starts at x 100. The width is measured once, so
    // changing the caption later does not move the chooser. The cast holds because makeRowCaption
    // creates an SxLabel.
    const int textWidth = static_cast<SxLabel*> (first)->getTextWidth();
    setRelativeBounds (*firstList, juce::String (textWidth) + " + 20, 10, left + 50, top + 50");

    auto* second = makeRowCaption ("SxLabelSliderLabel", secondCaption, juce::Justification::centredRight);
    sxAddAndMakeVisible (second);
    // The second pair is anchored to the right edge: in a row 300 wide the caption spans x 170 to
    // 238 and the chooser x 249 to 299.
    setRelativeBounds (*second, "parent.width - 50 - 80, (parent.height / 2) - 5, left + 68, top + 23");

    secondList = new GenericImageList (fullWindow, inCallOut, listBounds, false);
    secondList->setName (firstTitle);
    sxAddAndMakeVisible (secondList);
    secondList->setImageSource (secondFolder, juce::String());
    configureThumbnailList (*secondList, secondTitle);
    secondList->rebuild();
    setRelativeBounds (*secondList, "parent.width - 50 - 1, 10, left + 50, top + 50");
}

SxLabelDualImageList::~SxLabelDualImageList()
{
    deleteOwnedChildren (*this);
}

void SxLabelDualImageList::selectFirstItemByName (const juce::String& name)
{
    firstList->selectByName (name);
}

void SxLabelDualImageList::selectSecondItemByName (const juce::String& name)
{
    secondList->selectByName (name);
}
