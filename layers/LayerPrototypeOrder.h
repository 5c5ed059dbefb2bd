#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class Layer;
class SubLayer;

/** One creatable class as a library offers it to the start-up registration: its class
    name and how to make its prototype. */
struct LayerPrototypeMaker
{
    juce::String className;                          ///< the stored class name
    std::function<std::unique_ptr<Layer>()> make;    ///< a new default instance
};

/** As LayerPrototypeMaker, for the sub-layer registry. */
struct SubLayerPrototypeMaker
{
    juce::String className;                          ///< the stored class name
    std::function<std::unique_ptr<SubLayer>()> make; ///< a new default instance
};

/** The application's order of the layer prototypes (the first match of a class name
    wins in this order). */
const juce::StringArray& layerPrototypeOrder();

/** The application's order of the sub-layer prototypes. */
const juce::StringArray& subLayerPrototypeOrder();

/** Registers the offered classes: first every listed class of layerPrototypeOrder in
    that order, then any class the order does not list in the order offered. A class
    already registered, or offered twice, is registered once; classes the order lists
    but nobody offers are skipped. */
void registerLayerPrototypesInOrder (const std::vector<LayerPrototypeMaker>& offered);

/** As registerLayerPrototypesInOrder over the sub-layer registry and its order. */
void registerSubLayerPrototypesInOrder (const std::vector<SubLayerPrototypeMaker>& offered);

/** A maker for a default-constructible layer class. */
template <typename LayerClass>
LayerPrototypeMaker prototypeMaker (const char* className)
{
    return { className, [] { return std::unique_ptr<Layer> (std::make_unique<LayerClass>()); } };
}

/** A maker for a default-constructible sub-layer class. */
template <typename SubLayerClass>
SubLayerPrototypeMaker subLayerPrototypeMaker (const char* className)
{
    return { className, [] { return std::unique_ptr<SubLayer> (std::make_unique<SubLayerClass>()); } };
}
