#pragma once

#include "widgets/base/SxUIComponent.h"

/** One page of a layer's controls: a component the layer owns (so a toolkit parent
    only detaches it), whose update reloads every bound widget on it. */
class SxTabPage : public SxUIComponent,
                  public LayerTabPage
{
public:
    /** A page of the style, its index as its component ID, bounds (0, 0, 256, 1000),
        visible only when the index is 0. */
    SxTabPage (int style, int index);

    /** Reloads every bound widget on the page. */
    void update() override                 { SxUIComponent::update(); }

    /** Deletes every control on the page. */
    void deleteAllControls() override      { deleteOwnedChildren (*this); }

    const int style;   ///< the layer's control-panel style
    const int index;   ///< the page's place among the layer's pages
};
