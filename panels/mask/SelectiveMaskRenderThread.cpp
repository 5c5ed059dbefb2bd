/*
 * The repaint is posted as a message because run() is on the worker, and JUCE components may be
 * repainted only on the message thread.
 */
#include "panels/mask/SelectiveMaskRenderThread.h"

#include "app/shell/document/GenericAppDocument.h"
#include "panels/mask/SelectiveMaskWizard.h"

SelectiveMaskRenderThread::SelectiveMaskRenderThread (SelectiveMaskWizard& w, juce::Component* canvasView)
    : ThreadedActivityWindow ("Rendering...", 10000), wizard (w), view (canvasView)
{
}

void SelectiveMaskRenderThread::run()
{
    wizard.rebuildMask();
    (new RepaintMaskCallback (view))->post();
}

void RepaintMaskCallback::messageCallback()
{
    if (view != nullptr)
        view->repaint();
}
