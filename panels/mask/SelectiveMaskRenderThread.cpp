#include "panels/mask/SelectiveMaskRenderThread.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/document/GenericAppDocument.h"
#include "panels/mask/SelectiveMaskWizard.h"

SelectiveMaskRenderThread::SelectiveMaskRenderThread (SelectiveMaskWizard& w)
    : ThreadedActivityWindow ("Rendering...", 10000), wizard (w)
{
}

void SelectiveMaskRenderThread::run()
{
    wizard.rebuildMask();
    (new RepaintMaskCallback())->post();
}

void RepaintMaskCallback::messageCallback()
{
    if (auto* app = getGenericAppComponent())
        if (auto* view = app->getDocument())
            view->repaint();
}
