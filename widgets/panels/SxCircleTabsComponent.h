#pragma once

#include "widgets/base/SxComponent.h"

#include <vector>

/** A centred row of page dots, the selected one lit. */
class SxCircleTabsComponent : public SxComponent
{
public:
    explicit SxCircleTabsComponent (int count);

    /** Lights the dot at the index. */
    virtual void setSelectedTab (int index);

    /** Builds the dots (nothing while the width is 0): the first one lit. */
    virtual void buildTabs();

    /** Deletes the dots and the holder, stores the count and builds again. */
    virtual void setTabCount (int count);

    int count;                                 ///< the number of dots
    SxComponent* holder = nullptr;             ///< the centred row holding the dots
    std::vector<juce::ImageComponent*> dots;   ///< the dots (children of the holder)
};
