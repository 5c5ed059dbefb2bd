#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/sliders/SxSlider.h"

class GenericImageList;
class SxColorPicker;
class SxSliderBase;

/** Where an image-list slider's pictures come from: a content-bundle group, or
    encoded pictures compiled into the program (kept, not copied). */
struct ImageListSource
{
    juce::String folder;                     ///< bundle group; empty for embedded pictures
    int count = 0;                           ///< embedded pictures
    const void* const* data = nullptr;
    const int* sizes = nullptr;
    juce::StringArray names;

    static ImageListSource fromFolder (const juce::String& folder)     { ImageListSource s; s.folder = folder; return s; }
    static ImageListSource fromEmbedded (int count, const void* const* data, const juce::StringArray& names, const int* sizes)
    {
        ImageListSource s;
        s.count = count; s.data = data; s.names = names; s.sizes = sizes;
        return s;
    }

    /** Gives the list its entries and the thumbnail settings of the slider rows
        (3 columns, item size 65, pop-up thumbnail, the title, 50 x 50), then builds it. */
    void applyTo (GenericImageList& list, const juce::String& title) const;
};

//==============================================================================
/** A captioned slider with a picture-chooser thumbnail at its right end. With an
    empty caption it stays a bare slider. */
class SxLabelImageListSlider : public SxSlider
{
public:
    SxLabelImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                            const ImageListSource& source, const juce::String& title, bool fullWindow, bool inCallOut,
                            const juce::String& listLayout, bool showNumbers, bool showSelection, bool compact = false);
    ~SxLabelImageListSlider() override;

    /** Chooses the picture of that name. */
    virtual void selectImage (const juce::String& name);
    /** Registers the owner with the inner slider. */
    void addSliderListener (juce::Slider::Listener* owner)   { slider->addListener (owner); }
    /** The list's own update, the slider from its variable, then the bound picture name. */
    void update() override;

    GenericImageList* imageList = nullptr;      ///< null with an empty caption
    juce::Label* label = nullptr;
    juce::String* boundImageName = nullptr;     ///< the owner's chosen picture name, or null
};

//==============================================================================
/** A captioned slider with two picture-chooser thumbnails. */
class SxLabelDualImageListSlider : public SxSlider,
                                   public SxColorPickerCallback
{
public:
    SxLabelDualImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                                const ImageListSource& first, const juce::String& firstTitle,
                                const ImageListSource& second, const juce::String& secondTitle, bool listOption);
    ~SxLabelDualImageListSlider() override;

    virtual void selectImage (const juce::String& name);
    virtual void selectSecondImage (const juce::String& name);
    void addSliderListener (juce::Slider::Listener* owner)   { slider->addListener (owner); }

    GenericImageList* imageList = nullptr;
    GenericImageList* secondImageList = nullptr;
    juce::Label* label = nullptr;
    SxControlChangedCallback* controlListener = nullptr;   ///< kept for owners; the row never calls it
};

//==============================================================================
/** A captioned slider with a colour chip and a picture-chooser thumbnail. */
class SxColorChipImageListSlider : public SxSlider,
                                   public SxColorPickerCallback
{
public:
    SxColorChipImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                                SxColourWord* colourPointer, const ImageListSource& source, const juce::String& title,
                                bool fullWindowPicker);
    ~SxColorChipImageListSlider() override;

    virtual void selectImage (const juce::String& name);
    void addSliderListener (juce::Slider::Listener* owner)   { slider->addListener (owner); }
    void setColourPointer (SxColourWord* pointer)            { colourPointer = pointer; }
    /** The slider, then the chip from the bound colour. */
    void update() override;
    /** Stores the colour, tells the listener with the chip, then updates. */
    void colorChanged (juce::Component* source, SxColourWord word) override;

    GenericImageList* imageList = nullptr;
    SxColorPicker* colourPicker = nullptr;
    SxColourWord* colourPointer;                           ///< must stay valid while the row lives
    SxControlChangedCallback* controlListener = nullptr;   ///< told with the chip
};

//==============================================================================
/** A 60-pixel row: caption, second caption, two sliders side by side and a
    picture-chooser thumbnail. With an empty caption it stays a bare slider. */
class SxLabelImageListTwoSliders : public SxSlider
{
public:
    SxLabelImageListTwoSliders (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                                const juce::String& secondCaptionText, const ImageListSource& source,
                                const juce::String& listTitle, bool listFlag);
    ~SxLabelImageListTwoSliders() override;

    /** Binds the second slider. */
    void setSecondValuePointer (float* pointer);
    /** Both sliders from their variables. */
    void update() override;
    /** Enables or disables both sliders with their look. */
    void setSliderEnabled (bool shouldBeEnabled) override;
    /** Chooses the picture of that name. */
    virtual void selectImageByName (const juce::String& name, int unused = 0);
    /** The owner hears both sliders. */
    void addSliderListener (juce::Slider::Listener* owner);

    GenericImageList* imageList = nullptr;
    SxSliderBase* secondSlider = nullptr;
};
