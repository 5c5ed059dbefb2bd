// The framework's X declarations come with the X headers: this file is built on
// its own, out of the unity batches, so that their names meet no other source.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/shell/window/ImmediateWindowPaint.h"

#include <juce_gui_basics/juce_gui_basics.h>

void ImmediateWindowPaint::paint (juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());
    if (display != nullptr && window != 0 && windowSystem->getNumPaintsPendingForWindow (window) > 0)
    {
        // One round trip: once the server has answered it, it has handled every
        // picture sent before, and their answers wait in the queue to be read.
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xSync (display, False);
        }
        windowSystem->processPendingPaintsForWindow (window);
    }
    peer.performAnyPendingRepaintsNow();
}
