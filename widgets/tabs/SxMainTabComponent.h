#pragma once

#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/layout/SxLayoutComponent.h"

#include <vector>

class SxMainTabComponent;
class SxSlider;
class SxTabSegmentButton;

/** Told when a page becomes the selected one; every layer implements it. */
class SxMainTabComponentCallback
{
public:
    virtual ~SxMainTabComponentCallback() = default;

    /** The page is now the one shown; empty by default. */
    virtual void mainTabSelected (SxMainTabComponent* page) {}
};

//==============================================================================
/** One page of a layer's controls: an inset layout column that also carries the
    page's tab button and title. Naming the page names its tab and title too. */
class SxMainTabComponent : public SxLayoutComponent,
                           public SxControlChangedCallback
{
public:
    /** A layout column of the style; the column is always inset (full width cleared). */
    SxMainTabComponent (int fullWidth, int style);

    /** Deletes the tab button while no tab bar has taken it. */
    ~SxMainTabComponent() override;

    /** A new tab button from the three pictures, half the normal picture's size; the
        title becomes empty. */
    virtual void setTabImages (const juce::Image& normal, const juce::Image& down, const juce::Image& selected);
    /** Registers the component and appends it as a plain row. */
    virtual void appendRow (juce::Component* component);
    /** Registers the three and puts them side by side in one row. */
    virtual void addRowTriple (juce::Component* first, juce::Component* second, juce::Component* third, bool keepPlacement);
    /** The first row of that name that is an SxSlider, or null. */
    virtual SxSlider* findSlider (const juce::String& name);

    /** Names the page, its tab button's label text and its title alike. */
    void setName (const juce::String& newName) override;
    /** Empties the update list, then builds the rows anew. */
    void setupRows (int rowSpacing, int topMargin) override;

    void controlChanged (juce::Component*) override {}
    void paint (juce::Graphics&) override {}
    void resized() override {}

    std::vector<void*> pointers;                           ///< released with the page
    SxMainTabComponentCallback* callback = nullptr;        ///< not owned
    SxTabSegmentButton* tabButton = nullptr;               ///< owned by the tab bar once handed over
    juce::String title;                                    ///< the page's title
    bool tabButtonHandedOver = false;                      ///< a tab bar took the button

private:
    void replaceTabButton (SxTabSegmentButton* button);
};
