/*
 * Serialises drawing renders; the GL context is released while the lock is still held, before
 * another thread can enter.
 */
#include "layers/GlobalRenderLock.h"

#include "gpu/GPUImageOpenGLESContext.h"

juce::CriticalSection& getGlobalRenderLock()
{
    static juce::CriticalSection lock;
    return lock;
}

ScopedLayerRender::ScopedLayerRender()
{
    getGlobalRenderLock().enter();
}

ScopedLayerRender::~ScopedLayerRender()
{
    GPUImageOpenGLESContext::forceRelease();
    getGlobalRenderLock().exit();
}
