/*
 * Keeps two process-wide lists of prototypes, for layers and sub-layers, and turns stored class
 * names into new instances and live layers back into names. Creation maps outdated names to
 * current ones, takes the first matching entry and asks its prototype for an instance; naming goes
 * the other way by comparing run-time types. The lists own the prototypes, take no lock and must
 * be filled before a name can be created.
 */
#include "layers/LayerRegistry.h"

#include "layers/SubLayer.h"

#include "core/system/SystemHelpers.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace
{
    template <typename T>
    struct Entry
    {
        juce::String className;
        std::unique_ptr<T> prototype;
    };

    std::vector<Entry<Layer>>& layerRegistry()
    {
        // Built on first use, so a registration during static initialisation of another source
        // file finds a constructed list.
        static std::vector<Entry<Layer>> registry;
        return registry;
    }

    std::vector<Entry<SubLayer>>& subLayerRegistry()
    {
        static std::vector<Entry<SubLayer>> registry;
        return registry;
    }

    juce::String demangle (const char* typeName)
    {
        int status = 0;
        // The demangler allocates its result with malloc, so the text is copied into the string
        // before it is freed. On failure the raw type name is used; free accepts a null pointer.
        char* readable = abi::__cxa_demangle (typeName, nullptr, nullptr, &status);
        juce::String result (status == 0 && readable != nullptr ? readable : typeName);
        std::free (readable);
        return result;
    }

    template <typename T>
    T* findPrototype (const std::vector<Entry<T>>& registry, const juce::String& className)
    {
        for (auto& entry : registry)
            if (entry.className == className)
                return entry.prototype.get();
        return nullptr;
    }

    /** The stored name of the entry whose prototype is of the layer's class, or null. */
    template <typename T>
    const juce::String* findStoredName (const std::vector<Entry<T>>& registry, const Layer& layer)
    {
        // Exact dynamic types are compared: an instance of a class derived from a registered one
        // does not match. The dereference relies on registration refusing null prototypes.
        for (auto& entry : registry)
            if (typeid (*entry.prototype) == typeid (layer))
                return &entry.className;
        return nullptr;
    }
}

juce::String getLayerClassName (const Layer& layer)
{
    // The registered name wins over the C++ one, since it is the name creation looks up.
    if (auto* name = findStoredName (layerRegistry(), layer))
        return *name;
    if (auto* name = findStoredName (subLayerRegistry(), layer))
        return *name;
    return getRunTimeClassName (layer);
}

juce::String getRunTimeClassName (const Layer& layer)
{
    return stripClassPrefix (demangle (typeid (layer).name()));
}

void registerLayerPrototype (std::unique_ptr<Layer> prototype, const juce::String& storedName)
{
    if (prototype != nullptr && storedName.isNotEmpty())
        layerRegistry().push_back ({ storedName, std::move (prototype) });
}

void registerLayerPrototype (std::unique_ptr<Layer> prototype)
{
    if (prototype != nullptr)
    {
        // Read before the call, because as arguments of one call the prototype could be moved from
        // before its type is read.
        auto className = getRunTimeClassName (*prototype);
        registerLayerPrototype (std::move (prototype), className);
    }
}

void registerSubLayerPrototype (std::unique_ptr<SubLayer> prototype, const juce::String& storedName)
{
    if (prototype != nullptr && storedName.isNotEmpty())
        subLayerRegistry().push_back ({ storedName, std::move (prototype) });
}

void registerSubLayerPrototype (std::unique_ptr<SubLayer> prototype)
{
    if (prototype != nullptr)
    {
        auto className = getRunTimeClassName (*prototype);
        registerSubLayerPrototype (std::move (prototype), className);
    }
}

std::vector<Layer*> getLayerPrototypes()
{
    // The pointers stay owned by the registry and dangle after clearLayerPrototypes.
    std::vector<Layer*> result;
    for (auto& entry : layerRegistry())
        result.push_back (entry.prototype.get());
    return result;
}

std::vector<SubLayer*> getSubLayerPrototypes()
{
    std::vector<SubLayer*> result;
    for (auto& entry : subLayerRegistry())
        result.push_back (entry.prototype.get());
    return result;
}

void clearLayerPrototypes()
{
    layerRegistry().clear();
    subLayerRegistry().clear();
}

juce::String currentLayerClassName (const juce::String& storedName)
{
    // Lookups map names but registration does not: an entry registered as StylizedColorV4Effect
    // would not be found, because the search is for StylizedColorEffect.
    if (storedName == "StylizedColorV4Effect")
        return "StylizedColorEffect";
    if (storedName == "StylizedColorV4SubLayer")
        return "StylizedColorSubLayer";
    return storedName;
}

std::unique_ptr<Layer> createLayerByClassName (const juce::String& name)
{
    const auto className = currentLayerClassName (name);

    // Layers are searched first, so a name present in both lists gives the layer.
    if (auto* prototype = findPrototype (layerRegistry(), className))
        return prototype->createInstance();
    if (auto* prototype = findPrototype (subLayerRegistry(), className))
        return prototype->createInstance();
    return nullptr;
}

std::unique_ptr<SubLayer> createSubLayerByClassName (const juce::String& name)
{
    auto* prototype = findPrototype (subLayerRegistry(), currentLayerClassName (name));
    if (prototype == nullptr)
        return nullptr;

    auto made = prototype->createInstance();
    // Ownership passes on only once the cast has succeeded; otherwise made still holds the
    // instance and deletes it on return.
    if (auto* sub = dynamic_cast<SubLayer*> (made.get()))
    {
        (void) made.release();
        return std::unique_ptr<SubLayer> (sub);
    }
    return nullptr;
}

bool isRegisteredLayerClassName (const juce::String& name)
{
    const auto className = currentLayerClassName (name);
    return findPrototype (layerRegistry(), className) != nullptr
        || findPrototype (subLayerRegistry(), className) != nullptr;
}
