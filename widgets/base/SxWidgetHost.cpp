/*
 * Keeps one process-wide host pointer; the atomic protects the pointer, not the host's lifetime.
 */
#include "widgets/base/SxWidgetHost.h"

#include <atomic>

namespace
{
    std::atomic<SxWidgetHost*> installedHost { nullptr };
}

void setWidgetHost (SxWidgetHost* host) { installedHost.store (host); }
SxWidgetHost* getWidgetHost()           { return installedHost.load(); }

juce::Component* getMainAppComponent()
{
    // One read into a local makes the null test and the call use the same host.
    auto* host = getWidgetHost();
    return host != nullptr ? host->getMainComponent() : nullptr;
}
