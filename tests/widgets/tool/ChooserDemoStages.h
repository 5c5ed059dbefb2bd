#pragma once

// The demo's stages of the picture chooser family: picture rows and number boxes,
// the image-list sliders, the chooser's slide-in panel with a hover preview, the
// brush-size previews and the colour picker with its history and palette list.

#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetHost.h"

#include <memory>

/** Where the stages go: the content to add them to and the host whose main
    component and control column each stage stands in for while it is built. */
struct ChooserDemoTarget
{
    SxComponent& content;
    juce::Component*& hostMain;     ///< the host's main component
    juce::Component*& hostColumn;   ///< the host's control column
    int top;                        ///< y of the first stage
};

/** Installs the demo's pictures as a content bundle and an image store in the
    application-data folder (point VELMORIA_APPDATA_DIR at a scratch folder first).
    Call before building the stages; the returned object keeps the bundle installed. */
std::shared_ptr<void> installChooserDemoPictures();

/** A dark stage at the area of the content with its caption above it; the stage's
    widgets go into the returned component. */
juce::Component* makeStage (SxComponent& content, juce::Rectangle<int> area, const juce::String& caption);

/** An empty column at the area of the parent, standing in for the control column. */
juce::Component* makeColumn (juce::Component* parent, juce::Rectangle<int> area);

/** Builds every stage; returns the y below the last one. */
int buildChooserStages (ChooserDemoTarget target);
