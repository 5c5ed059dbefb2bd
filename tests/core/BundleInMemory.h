#pragma once

#include "core/formats/ContentBundle.h"
#include "platform/AppEnvironment.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>

namespace coretest
{
    /** Supplies bundle bytes held in memory as the program's content bundle while it
        lives: installs itself as the environment delegate and reloads the bundle index,
        and on destruction removes itself and reloads the index again. */
    class BundleInMemory : public AppEnvironmentDelegate
    {
    public:
        /** Installs the bytes as the content bundle. */
        explicit BundleInMemory (juce::MemoryBlock b) : bytes (std::move (b))
        {
            AppEnvironment::setDelegate (this);
            ContentBundle::loadBundleIndex();
        }

        /** Removes the delegate and reloads the index without it. */
        ~BundleInMemory() override
        {
            AppEnvironment::setDelegate (nullptr);
            ContentBundle::loadBundleIndex();
        }

        /** A stream over the held bytes. */
        std::unique_ptr<juce::InputStream> openContentBundleStream() const override
        {
            return std::make_unique<juce::MemoryInputStream> (bytes, false);
        }

        juce::MemoryBlock bytes;   ///< the bundle file's bytes
    };
}
