/*
 * Builds slider rows that end in a thumbnail list, some with a second list, a second slider or a
 * colour chip. The constructors create the parts as children, and an ImageListSource fills each
 * list from a folder or from embedded images. Selection by name is passed straight to the list,
 * while update() reloads the row from the owner's variables. Two of the rows stop building when
 * their caption is empty, so their methods test the optional parts for null; the others create
 * every part and do without most of those tests.
 */
#include "widgets/sliders/SxImageListSliders.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/imagelist/GenericImageList.h"
#include "widgets/imagelist/SxLabelImageList.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
const char* const kGridLayout = "0, 0, left + parent.width, top + parent.height";
constexpr SxColourWord kChipStartWord = 0xFACE87FF;

juce::Label* addCaption (SxComponent& row, const juce::String& name, const juce::String& text, int x, int y)
{
    auto* caption = new juce::Label (name, text);
    styleSliderCaption (*caption);
    row.sxAddAndMakeVisible (caption);
    caption->setTopLeftPosition (x, y);
    return caption;
}

// The row owns the list once it is added; the row's destructor deletes it with the other children.
GenericImageList* addList (SxComponent& row, bool firstOption, const juce::String& layout, const juce::String& name,
                           const ImageListSource& source, const juce::String& title, const juce::String& bounds)
{
    auto* list = new GenericImageList (firstOption, false, layout, false);
    list->setName (name);
    row.sxAddAndMakeVisible (list);
    source.applyTo (*list, title);
    setRelativeBounds (*list, bounds);
    return list;
}
} // namespace

void ImageListSource::applyTo (GenericImageList& list, const juce::String& title) const
{
    // A folder wins over embedded images: when it is set, count, data, sizes and names are not
    // used.
    if (folder.isNotEmpty())
    {
        list.setImageSource (folder, juce::String());
    }
    else
    {
        // A negative count becomes 0, which gives an empty list.
        list.entryCount = juce::jmax (0, count);
        list.embeddedImageData = data;
        list.embeddedImageSizes = sizes;
        list.entryNames = names;
    }
    configureThumbnailList (list, title);
    // Comes last so that the rebuild works from the source and thumbnail settings made above.
    list.rebuild();
}

//==============================================================================
SxLabelImageListSlider::SxLabelImageListSlider (const juce::String& name, juce::Component* popupParent,
                                                const juce::String& captionText, const ImageListSource& source,
                                                const juce::String& title, bool fullWindow, bool inCallOut,
                                                const juce::String& listLayout, bool showNumbers, bool showSelection,
                                                bool compact)
    : SxSlider (name, popupParent)
{
    // With no caption the row has neither label nor list, only the inner slider from the base
    // class; the null tests in selectImage() and update() cover this case.
    if (captionText.isEmpty())
        return;

    setRelativeBounds (*this, compact ? "0, 3, left + parent.width, top + 50" : "0, 0, left + parent.width, top + 60");
    label = addCaption (*this, "SxLabelImageListSliderLabel", captionText, 0, compact ? 10 : 5);
    // Ends the caption at 95, before the compact slider, which starts at 100.
    if (compact)
        label->setSize (95, 23);

    imageList = new GenericImageList (fullWindow, inCallOut, listLayout, false);
    imageList->setName (name);
    sxAddAndMakeVisible (imageList);
    // Set before applyTo(), which rebuilds the list.
    imageList->showNumbers = showNumbers;
    imageList->showSelectionBorder = showSelection;
    source.applyTo (*imageList, title);
    setRelativeBounds (*imageList, compact ? "parent.width - 50 - 1, 0, left + 50, top + 50"
                                           : "parent.width - 50 - 1, 10, left + 50, top + 50");
    // In a row 300 wide the list runs from 249 to 299. The compact slider has an absolute right
    // edge and runs from 100 to 240; the normal one runs from 5 to 245.
    setRelativeBounds (*slider, compact ? "100, 8, parent.width - 50 - 10, top + 34"
                                        : "5, 18, left + parent.width - 50 - 10, top + 34");
}

SxLabelImageListSlider::~SxLabelImageListSlider()
{
    deleteOwnedChildren (*this);
}

void SxLabelImageListSlider::selectImage (const juce::String& name)
{
    if (imageList != nullptr)
        imageList->selectByName (name);
}

// The bound name is selected last, so it prevails over whatever selection the list's own update
// leaves. Without a bound name the list is left as that update made it.
void SxLabelImageListSlider::update()
{
    if (imageList != nullptr)
        imageList->update();
    SxSlider::update();
    if (boundImageName != nullptr)
        selectImage (*boundImageName);
}

//==============================================================================
SxLabelDualImageListSlider::SxLabelDualImageListSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& captionText, const ImageListSource& first,
                                                        const juce::String& firstTitle, const ImageListSource& second,
                                                        const juce::String& secondTitle, bool listOption)
    : SxSlider (name, popupParent)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 60");
    label = addCaption (*this, "SxLabelSliderLabel", captionText, 0, 10);
    // In a row 300 wide the slider runs from 5 to 173 and the lists from 185 to 235 and from 245
    // to 295.
    setRelativeBounds (*slider, "5, 20, left + parent.width - 10 - 60 - 60 - 2, top + 34");
    imageList = addList (*this, listOption, kGridLayout, name, first, firstTitle, "parent.width - 50 - 65, 10, left + 50, top + 50");
    secondImageList = addList (*this, listOption, kGridLayout, name, second, secondTitle, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

SxLabelDualImageListSlider::~SxLabelDualImageListSlider()
{
    deleteOwnedChildren (*this);
}

// Needs no null test, nor does selectSecondImage(): this constructor has no early return, so both
// lists exist.
void SxLabelDualImageListSlider::selectImage (const juce::String& name)
{
    imageList->selectByName (name);
}

void SxLabelDualImageListSlider::selectSecondImage (const juce::String& name)
{
    secondImageList->selectByName (name);
}

//==============================================================================
SxColorChipImageListSlider::SxColorChipImageListSlider (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& captionText, SxColourWord* boundColour,
                                                        const ImageListSource& source, const juce::String& title,
                                                        bool fullWindowPicker)
    : SxSlider (name, popupParent),
      colourPointer (boundColour)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 60");
    addCaption (*this, "SxLabelSliderLabel", captionText, 0, 10);
    // In a row 300 wide the slider runs from 5 to 183, the chip from 195 to 239 and the list from
    // 245 to 295.
    setRelativeBounds (*slider, "5, 20, left + parent.width - 10 - 50 - 60 - 2, top + 34");

    colourPicker = new SxColorPicker (getName() + "Color", juce::Colours::white, juce::Colours::white, fullWindowPicker);
    sxAddAndMakeVisible (colourPicker);
    colourPicker->colourPickerCallback = this;
    colourPicker->setColour (kChipStartWord);
    setRelativeBounds (*colourPicker, "parent.width - 50 - 55, 25, left + 44, top + 23");

    // The flag serves twice: it is the chip's full-window setting and also the list's first
    // option.
    imageList = addList (*this, fullWindowPicker, kGridLayout, name, source, title, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

SxColorChipImageListSlider::~SxColorChipImageListSlider()
{
    deleteOwnedChildren (*this);
}

void SxColorChipImageListSlider::selectImage (const juce::String& name)
{
    imageList->selectByName (name);
}

// Reloads the slider and the chip only; the list's selection changes through selectImage().
void SxColorChipImageListSlider::update()
{
    SxSlider::update();
    if (colourPointer != nullptr)
    {
        colourPicker->setColour (*colourPointer);
        colourPicker->repaint();
    }
}

// Stores the word first so that the listener reads the new colour, then reloads so that the chip
// shows what the word holds after the listener has run. The listener receives the chip, not the
// row. Without a bound word the pick is not stored, but the listener is still told.
void SxColorChipImageListSlider::colorChanged (juce::Component*, SxColourWord word)
{
    if (colourPointer != nullptr)
        *colourPointer = word;
    if (controlListener != nullptr)
        controlListener->controlChanged (colourPicker);
    update();
}

//==============================================================================
SxLabelImageListTwoSliders::SxLabelImageListTwoSliders (const juce::String& name, juce::Component* popupParent,
                                                        const juce::String& captionText, const juce::String& secondCaptionText,
                                                        const ImageListSource& source, const juce::String& listTitle, bool listFlag)
    : SxSlider (name, popupParent)
{
    // Leaves secondSlider and imageList null, so each method below that uses them tests for null
    // first.
    if (captionText.isEmpty())
        return;

    setRelativeBounds (*this, "0, 0, left + parent.width - 5, top + 60");
    addCaption (*this, "SxLabelImageListTwoSlidersLabel", captionText, 0, 5);
    auto* second = new juce::Label ("SxLabelImageListTwoSlidersLabelSecondary", secondCaptionText);
    styleSliderCaption (*second);
    sxAddAndMakeVisible (second);
    setRelativeBounds (*second, "(parent.width / 2) - 30 - 5, 5, left + 190, top + 23");

    secondSlider = makeExtraSlider (name, popupParent);
    secondSlider->setSize (getWidth(), getHeight());
    sxAddAndMakeVisible (secondSlider);

    imageList = new GenericImageList (listFlag, false, kGridLayout, false);
    imageList->setName (name);
    sxAddAndMakeVisible (imageList);
    // Written before applyTo(), so the index is in place when the list rebuilds.
    imageList->selectedIndex = 3;
    source.applyTo (*imageList, listTitle);
    setRelativeBounds (*imageList, "parent.width - 50 - 1, 7, left + 50, top + 50");

    // In a row 300 wide the first slider runs from 5 to 124, the second from 124 to 248 and the
    // list from 249 to 299.
    setRelativeBounds (*slider, "5, 22, left + (parent.width / 2) - 26 - 5, top + 30");
    setRelativeBounds (*secondSlider, "(parent.width / 2) - 26, 22, left + (parent.width/2) - 26, top + 30");
}

SxLabelImageListTwoSliders::~SxLabelImageListTwoSliders()
{
    deleteOwnedChildren (*this);
}

void SxLabelImageListTwoSliders::setSecondValuePointer (float* pointer)
{
    if (secondSlider != nullptr)
        secondSlider->setValuePointer (pointer);
}

// Refreshes the sliders directly instead of going through SxSlider::update(), and leaves the list
// alone; its selection is set by selectImageByName().
void SxLabelImageListTwoSliders::update()
{
    slider->refreshFromValuePointer();
    if (secondSlider != nullptr)
        secondSlider->refreshFromValuePointer();
}

// The list is not affected and keeps its own enabled state.
void SxLabelImageListTwoSliders::setSliderEnabled (bool shouldBeEnabled)
{
    slider->setEnabledWithLook (shouldBeEnabled);
    if (secondSlider != nullptr)
        secondSlider->setEnabledWithLook (shouldBeEnabled);
}

// The integer argument is ignored; the name alone decides.
void SxLabelImageListTwoSliders::selectImageByName (const juce::String& name, int)
{
    if (imageList != nullptr)
        imageList->selectByName (name);
}

// The owner hears both sliders through the same callbacks and tells them apart by the slider
// pointer it receives.
void SxLabelImageListTwoSliders::addSliderListener (juce::Slider::Listener* owner)
{
    slider->addListener (owner);
    if (secondSlider != nullptr)
        secondSlider->addListener (owner);
}
