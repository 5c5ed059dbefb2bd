#pragma once

#include "widgets/base/SxComponent.h"

#include <functional>

class GenericImageList;

/** A 60-pixel row: a caption beside a 50 x 50 picture-chooser thumbnail. */
class SxLabelImageList : public SxComponent
{
public:
    /** The chooser lists the pictures of a content-bundle group. The row's own name
        stays empty; the name goes to the chooser. */
    SxLabelImageList (const juce::String& name, const juce::String& captionText, const juce::String& folder,
                      const juce::String& listTitle, bool fullWindow, bool inCallOut, const juce::String& listBounds,
                      bool numberedItems, bool showSelection);

    /** The chooser lists count encoded pictures supplied by the caller (kept, not
        copied: they must outlive the row), named by itemNames. */
    SxLabelImageList (const juce::String& name, const juce::String& captionText, int count,
                      const void* const* itemData, const juce::StringArray& itemNames, const int* itemSizes,
                      const juce::String& listTitle, bool fullWindow, bool inCallOut, const juce::String& listBounds,
                      bool numberedItems, bool showSelection);

    ~SxLabelImageList() override;

    /** Chooses the entry at the index. */
    virtual void selectItemByIndex (int index);
    /** Chooses the entry of that name. */
    virtual void selectItemByName (const juce::String& name);

    GenericImageList* imageList = nullptr;   ///< the chooser (a child)
    juce::Label* label = nullptr;            ///< the caption (a child)

private:
    void build (const juce::String& name, const juce::String& captionText, const juce::String& listTitle,
                bool fullWindow, bool inCallOut, const juce::String& listBounds, bool numberedItems, bool showSelection,
                const std::function<void (GenericImageList&)>& setSource);
};

//==============================================================================
/** A 60-pixel row with two captioned picture choosers. */
class SxLabelDualImageList : public SxComponent
{
public:
    /** Both choosers list content-bundle groups; the second is named with the first
        list's title. */
    SxLabelDualImageList (const juce::String& firstName, const juce::String& firstCaption, const juce::String& firstFolder,
                          const juce::String& firstTitle, const juce::String& secondCaption, const juce::String& secondFolder,
                          const juce::String& secondTitle, bool fullWindow, bool inCallOut, const juce::String& listBounds);
    ~SxLabelDualImageList() override;

    /** Chooses the first chooser's entry of that name. */
    virtual void selectFirstItemByName (const juce::String& name);
    /** Chooses the second chooser's entry of that name. */
    virtual void selectSecondItemByName (const juce::String& name);

    GenericImageList* firstList = nullptr;    ///< a child
    GenericImageList* secondList = nullptr;   ///< a child
};

/** Sets a chooser up as the toolkit's thumbnail rows do: 3 columns, pop-up
    thumbnail, the title, 50 x 50, built. */
void configureThumbnailList (GenericImageList& list, const juce::String& title);
