/*
 * Forwards widget reports unchanged to the layer held by reference. Control and UI-component
 * changes both end in Layer::controlChanged, so the layer has to tell the senders apart by the
 * component pointer.
 */
#include "widgets/bridge/SxLayerControlBridge.h"

#include "layers/Layer.h"

void SxLayerControlBridge::controlChanged (juce::Component* control)      { layer.controlChanged (control); }
void SxLayerControlBridge::uiComponentChanged (juce::Component* control)  { layer.controlChanged (control); }
void SxLayerControlBridge::comboBoxChanged (juce::ComboBox* box)           { layer.comboBoxChanged (box); }
void SxLayerControlBridge::segmentChanged (int index, juce::Component* c)  { layer.segmentChanged (index, c); }
void SxLayerControlBridge::imageListItemSelected (GenericImageList* list, int index) { layer.imageListItemSelected (list, index); }
