#pragma once

#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/imagelist/GenericImageList.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;

/** Carries the reports of a layer's widgets to the layer: control changes (check
    boxes, UI components), combo-box choices, segment choices and picture-list
    choices each reach the layer's own handler. Buttons and sliders can listen to
    the layer directly (it is their framework listener). The layer must outlive the
    bridge's widgets. */
class SxLayerControlBridge : public SxControlChangedCallback,
                             public SxUIComponentCallback,
                             public juce::ComboBox::Listener,
                             public GenericImageListCallback
{
public:
    explicit SxLayerControlBridge (Layer& layer) : layer (layer) {}

    /** Layer::controlChanged. */
    void controlChanged (juce::Component* control) override;

    /** Layer::controlChanged with the control. */
    void uiComponentChanged (juce::Component* control) override;

    /** Layer::comboBoxChanged. */
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Layer::segmentChanged. */
    void segmentChanged (int index, juce::Component* controller);

    /** Layer::imageListItemSelected. */
    void imageListItemSelected (GenericImageList* list, int index) override;

    Layer& layer;   ///< the layer the reports go to
};
