#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Layer;
class SubLayer;

/* The two prototype registries: one default instance of every creatable layer
   class and of every creatable sub-layer class, filled once at start-up in the
   application's order and kept until the program ends. A new layer is always a
   fresh instance of a prototype's class (createInstance). The registries take no
   lock: they are filled before any document opens and only read afterwards. */

/** The class name stored for a layer: the stored name its class was registered
    under, or for a class no registry holds its run-time class name. */
juce::String getLayerClassName (const Layer& layer);

/** The layer's run-time type name, demangled, without a leading "class " (e.g.
    "VelmoriaEffect", "OilContoursEffect::TrattoMask"). */
juce::String getRunTimeClassName (const Layer& layer);

/** Appends a prototype to the layer registry (owned by the registry) under the stored
    name its instances are saved and found by. */
void registerLayerPrototype (std::unique_ptr<Layer> prototype, const juce::String& storedName);

/** As above, stored under the prototype's run-time class name. */
void registerLayerPrototype (std::unique_ptr<Layer> prototype);

/** Appends a prototype to the sub-layer registry (owned by the registry) under the
    stored name its instances are saved and found by. */
void registerSubLayerPrototype (std::unique_ptr<SubLayer> prototype, const juce::String& storedName);

/** As above, stored under the prototype's run-time class name. */
void registerSubLayerPrototype (std::unique_ptr<SubLayer> prototype);

/** The layer prototypes in registration order (owned by the registry). */
std::vector<Layer*> getLayerPrototypes();

/** The sub-layer prototypes in registration order (owned by the registry). */
std::vector<SubLayer*> getSubLayerPrototypes();

/** Empties both registries (program shutdown and tests). */
void clearLayerPrototypes();

/** The current class name for a stored one: old names of renamed classes map to
    their current names, any other name is returned unchanged. */
juce::String currentLayerClassName (const juce::String& storedName);

/** A new default instance of the class the stored name names (old names mapped):
    the first match in the layer registry, then in the sub-layer registry; null
    when no registered class has that name. The caller owns the result. */
std::unique_ptr<Layer> createLayerByClassName (const juce::String& name);

/** As createLayerByClassName over the sub-layer registry only; null when no
    sub-layer class matches or the made object is not a SubLayer. */
std::unique_ptr<SubLayer> createSubLayerByClassName (const juce::String& name);

/** Whether createLayerByClassName would make a layer for the name. */
bool isRegisteredLayerClassName (const juce::String& name);
