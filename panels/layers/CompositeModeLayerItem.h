#pragma once

#include "panels/layers/LayerItem.h"

class SxComboBox;

/** A layer row with one more control: a combo box ("paintComboBox") that chooses
    how the layer is blended over the layers below it (its composite mode, 0..11,
    shown as item id mode + 1). A taller row (61) so the box fits under the usual
    controls. */
class CompositeModeLayerItem : public LayerItem
{
public:
    /** mode: the layer's composite-mode field (not owned). */
    CompositeModeLayerItem (Layer& layer, int* mode);

    int getRowHeight() override                     { return 61; }
    void buildControls() override;
    juce::Image getBackgroundImage (bool selected) override;
    void controlChanged (juce::Component* control) override;
    void update() override;

    /** The texts of the twelve modes, in mode order. */
    static const juce::StringArray& modeNames();

    int* compositeMode = nullptr;
    juce::StringArray extraTexts;        ///< entries after the twelve modes (none in the application)
    juce::Array<int> extraIds;
    SxComboBox* modeBox = nullptr;       ///< a child
};
