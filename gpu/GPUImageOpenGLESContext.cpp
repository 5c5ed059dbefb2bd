/*
 * Owns one EGL display, config, 1x1 pbuffer surface and ES 2 context, and lends the context to
 * threads through counted acquire and release calls. The objects are made on first need or ahead
 * of time on a background thread. Entry points that touch the context first join that thread, so
 * the EGL fields are not read while it still writes them. A failed creation is remembered and not
 * retried, whereas a lost context is torn down and rebuilt during acquire. The free functions at
 * the end read GL limits and the version from whichever context is current.
 */
#include "gpu/GPUImageOpenGLESContext.h"

#include "gpu/GpuFailureLog.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

// Holds -1 until storeMaxTextureSize() has run, then a value of at least 2048.
int maxTextureSize = -1;

namespace
{
    GPUImageOpenGLESContext* sharedInstance = nullptr;
    // Atomic because a context may be created on the background thread as well as on a calling
    // one; shared by all instances, so no two contexts get the same number.
    std::atomic<unsigned int> generationCounter { 0 };
    int testTextureSizeLimit = 0;

    /** On a thread that sets the EGL objects up in the background: where its
        failure report waits for the thread that joins it. */
    thread_local juce::String* deferredFailureReport = nullptr;
}

/** The thread that sets the EGL objects up, and what it leaves for the thread
    that waits for it. */
struct GPUImageOpenGLESContext::BackgroundCreation
{
    // Serialises the join: a second waiter blocks here until the first has joined, then finds the
    // thread no longer joinable.
    std::mutex lock;
    // Set only after the join, so later calls skip the lock altogether.
    std::atomic<bool> finished { false };
    // Written by the background thread before it ends and read only after the join, so it needs no
    // lock of its own.
    juce::String failureReport;
    std::thread thread;
};

//==============================================================================
GPUImageOpenGLESContext::GPUImageOpenGLESContext (unsigned int eglPlatform)
    : platform (eglPlatform)
{
}

GPUImageOpenGLESContext::~GPUImageOpenGLESContext()
{
    // The join has to come first: the thread works on this object, and destroying a std::thread
    // that is still joinable terminates the process.
    awaitBackgroundCreation();
    if (isCurrentOnThisThread())
        makeNotCurrent();
    destroyEglObjects();
}

GPUImageOpenGLESContext* GPUImageOpenGLESContext::sharedContext()
{
    if (sharedInstance == nullptr)
        sharedInstance = new GPUImageOpenGLESContext();
    return sharedInstance;
}

void GPUImageOpenGLESContext::acquire()        { sharedContext()->acquireContext(); }
void GPUImageOpenGLESContext::release()        { sharedContext()->releaseContext(); }
void GPUImageOpenGLESContext::forceRelease()   { sharedContext()->forceReleaseContext(); }
bool GPUImageOpenGLESContext::isGpuAvailable() { return sharedContext()->isAvailable(); }
void GPUImageOpenGLESContext::startCreatingSharedInBackground() { sharedContext()->startCreatingInBackground(); }

//==============================================================================
void GPUImageOpenGLESContext::startCreatingInBackground()
{
    // The record stays in place after the thread has ended, so a second call starts nothing,
    // whether the first succeeded or failed.
    if (background != nullptr || context != nullptr || creationFailed)
        return;

    background = std::make_unique<BackgroundCreation>();
    auto* creation = background.get();
    try
    {
        creation->thread = std::thread ([this, creation]
        {
            deferredFailureReport = &creation->failureReport;
            // Calls createEglObjects() directly, because ensureEglContext() would wait for the
            // very thread it is running on.
            if (createEglObjects() != nullptr)
            {
                juce::ignoreUnused (glGetString (GL_VERSION));
                // A context can be current on one thread at a time, so it must be let go here
                // before the joining thread can bind it. On failure fail() has already unbound it.
                makeNotCurrent();
            }
            deferredFailureReport = nullptr;
        });
    }
    catch (const std::system_error&)
    {
        // With the record gone, awaitBackgroundCreation() returns at once and a later start may
        // try again.
        background.reset();   // no thread: the first use sets the context up
    }
}

void GPUImageOpenGLESContext::awaitBackgroundCreation() const
{
    if (background == nullptr || background->finished.load (std::memory_order_acquire))
        return;

    juce::String report;
    {
        const std::lock_guard<std::mutex> sl (background->lock);
        if (background->thread.joinable())
            background->thread.join();
        // Taking the text out leaves an empty string behind, so only the first waiter reports the
        // failure; the report itself is made after the lock is released.
        report = std::exchange (background->failureReport, {});
        background->finished.store (true, std::memory_order_release);
    }
    if (report.isNotEmpty())
        GpuFailureLog::report (report);
}

//==============================================================================
void GPUImageOpenGLESContext::fail (const juce::String& what, int eglError)
{
    // The error code arrives as an argument because the EGL calls below would overwrite what
    // eglGetError() returns.
    failureMessage = "EGL context set-up failed: " + what + " (" + GpuFailureLog::eglErrorName (eglError) + ")";

    // Unbinding comes before destruction, since EGL puts off deleting a context that is still
    // current.
    if (display != nullptr)
        eglMakeCurrent ((EGLDisplay) display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    destroyEglObjects();

    // From here on createEglObjects() returns null without trying again.
    creationFailed = true;
    const juce::String report = failureMessage + "; GPU rendering is unavailable";
    if (deferredFailureReport != nullptr)
        *deferredFailureReport = report;
    else
        GpuFailureLog::report (report);
}

// Display and config are kept, so a later creation on the same object skips straight to the
// surface. Callers unbind the context from their thread beforehand.
void GPUImageOpenGLESContext::destroyEglObjects()
{
    if (display != nullptr)
    {
        if (context != nullptr)
            eglDestroyContext ((EGLDisplay) display, (EGLContext) context);
        if (surface != nullptr)
            eglDestroySurface ((EGLDisplay) display, (EGLSurface) surface);
    }
    context = nullptr;
    surface = nullptr;
}

void* GPUImageOpenGLESContext::ensureEglContext()
{
    awaitBackgroundCreation();
    return createEglObjects();
}

// Returns the context, or null after a failure. A newly made context is left current on the
// calling thread, but an existing one is returned without being bound, so callers must not take a
// non-null result as proof that it is current.
void* GPUImageOpenGLESContext::createEglObjects()
{
    if (context != nullptr || creationFailed)
        return context;

    ++creationAttempts;

    if (display == nullptr)
    {
        auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC) eglGetProcAddress ("eglGetPlatformDisplayEXT");
        if (getPlatformDisplay == nullptr)
        {
            fail ("eglGetPlatformDisplayEXT is missing", eglGetError());
            return nullptr;
        }

        EGLDisplay d = getPlatformDisplay ((EGLenum) platform, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY)
        {
            fail ("eglGetPlatformDisplayEXT (platform 0x" + juce::String::toHexString ((int) platform) + ")", eglGetError());
            return nullptr;
        }

        EGLint major = 0, minor = 0;
        if (! eglInitialize (d, &major, &minor))
        {
            fail ("eglInitialize", eglGetError());
            return nullptr;
        }
        // Stored only once initialised, so a non-null display can be used by fail() and the
        // teardown.
        display = d;
    }

    const auto dpy = (EGLDisplay) display;

    if (! eglBindAPI (EGL_OPENGL_ES_API))
    {
        fail ("eglBindAPI", eglGetError());
        return nullptr;
    }

    if (config == nullptr)
    {
        const EGLint configAttributes[] = {
            EGL_SURFACE_TYPE,    EGL_PBUFFER_BIT,
            EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
            EGL_SAMPLE_BUFFERS,  EGL_DONT_CARE,
            EGL_RED_SIZE,        8,
            EGL_GREEN_SIZE,      8,
            EGL_BLUE_SIZE,       8,
            EGL_ALPHA_SIZE,      8,
            EGL_NONE
        };
        EGLConfig chosen = nullptr;
        EGLint count = 0;
        // eglChooseConfig can succeed with no match, hence the separate check of the count.
        if (! eglChooseConfig (dpy, configAttributes, &chosen, 1, &count) || count < 1)
        {
            fail ("eglChooseConfig (RGBA8 pbuffer, ES 2)", eglGetError());
            return nullptr;
        }
        config = chosen;
    }

    // One pixel is enough: the surface only lets the context be made current, while filters draw
    // into their own framebuffers.
    const EGLint surfaceAttributes[] = { EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE };
    EGLSurface s = eglCreatePbufferSurface (dpy, (EGLConfig) config, surfaceAttributes);
    if (s == EGL_NO_SURFACE)
    {
        fail ("eglCreatePbufferSurface", eglGetError());
        return nullptr;
    }
    // Stored before the next step, so that fail() destroys the surface if context creation goes
    // wrong.
    surface = s;

    const EGLint contextAttributes[] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
    EGLContext c = eglCreateContext (dpy, (EGLConfig) config, EGL_NO_CONTEXT, contextAttributes);
    if (c == EGL_NO_CONTEXT)
    {
        fail ("eglCreateContext (ES 2)", eglGetError());
        return nullptr;
    }
    context = c;

    if (! eglMakeCurrent (dpy, s, s, c))
    {
        fail ("eglMakeCurrent", eglGetError());
        return nullptr;
    }

    eglSwapInterval (dpy, 0);
    // The first context made in the process gets 1, a replacement after a loss 2, and so on;
    generation = ++generationCounter;
    return context;
}

void GPUImageOpenGLESContext::makeNotCurrent()
{
    if (display != nullptr)
        eglMakeCurrent ((EGLDisplay) display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void GPUImageOpenGLESContext::detachFromThisThread()
{
    awaitBackgroundCreation();
    if (isCurrentOnThisThread())
        makeNotCurrent();
}

// Reads the pointer directly, since sharedContext() would create an instance merely to detach it.
void GPUImageOpenGLESContext::detachSharedFromThisThread()
{
    if (sharedInstance != nullptr)
        sharedInstance->detachFromThisThread();
}

bool GPUImageOpenGLESContext::isCurrentOnThisThread() const
{
    awaitBackgroundCreation();
    return context != nullptr && eglGetCurrentContext() == (EGLContext) context;
}

void GPUImageOpenGLESContext::resetContext()
{
    awaitBackgroundCreation();
    if (isCurrentOnThisThread())
        makeNotCurrent();
    destroyEglObjects();
}

//==============================================================================
void GPUImageOpenGLESContext::acquireContext()
{
    awaitBackgroundCreation();
    // Counted before anything can fail, so each acquire needs its release even when no context
    // could be made.
    ++nestingCount;
    if (ensureEglContext() == nullptr)
        return;

    const auto dpy = (EGLDisplay) display;
    if (eglMakeCurrent (dpy, (EGLSurface) surface, (EGLSurface) surface, (EGLContext) context))
        return;

    const EGLint error = eglGetError();
    if (error == EGL_CONTEXT_LOST)
    {
        GpuFailureLog::report ("the EGL context was lost; a new one is created");
        // The display survives the reset, which keeps dpy valid for the second bind below.
        resetContext();
        if (ensureEglContext() != nullptr)
            eglMakeCurrent (dpy, (EGLSurface) surface, (EGLSurface) surface, (EGLContext) context);
        return;
    }

    GpuFailureLog::report ("eglMakeCurrent failed on acquire (" + GpuFailureLog::eglErrorName (error) + ")");
}

void GPUImageOpenGLESContext::releaseContext()
{
    awaitBackgroundCreation();
    // After two nested acquires the first release brings the count to 1 and leaves the context
    // bound; the second reaches 0 and unbinds it.
    --nestingCount;
    if (nestingCount > 0)
        return;

    ensureEglContext();
    makeNotCurrent();
}

// Drops all nested acquires at once, for example from 3 to 0; with a count of 0 it leaves the
// binding alone.
void GPUImageOpenGLESContext::forceReleaseContext()
{
    awaitBackgroundCreation();
    if (nestingCount == 0)
        return;

    nestingCount = 0;
    ensureEglContext();
    makeNotCurrent();
}

bool GPUImageOpenGLESContext::isAvailable()
{
    awaitBackgroundCreation();
    // Sampled after the join but before creation, so a context made in the background counts as
    // existing; that one is already unbound.
    const bool existed = context != nullptr;
    if (ensureEglContext() == nullptr)
        return false;

    // Creation leaves the new context current; nobody asked for that here.
    if (! existed && nestingCount <= 0)
        makeNotCurrent();
    return true;
}

//==============================================================================
int maxTextureSizeForDevice (int deviceLimit) noexcept
{
    // Acts as a floor: 0 (no context) and 1024 both give 2048, while 4096 stays 4096.
    return juce::jmax (deviceLimit, 2048);
}

// Acquires the context for the query only; if the caller already holds it, the nesting count keeps
// it current afterwards.
int storeMaxTextureSize()
{
    GPUImageOpenGLESContext::acquire();
    GLint limit = 0;
    if (GPUImageOpenGLESContext::sharedContext()->isCurrentOnThisThread())
        glGetIntegerv (GL_MAX_TEXTURE_SIZE, &limit);
    GPUImageOpenGLESContext::release();

    maxTextureSize = maxTextureSizeForDevice (limit);
    return maxTextureSize;
}

int queryGlMaxTextureSize()
{
    // The test limit wins over the device and works without a context.
    if (testTextureSizeLimit > 0)
        return testTextureSizeLimit;

    GLint limit = 0;
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        glGetIntegerv (GL_MAX_TEXTURE_SIZE, &limit);
    // Without a context nothing is drawn anyway; keep tile arithmetic sane.
    return limit > 0 ? (int) limit : 2048;
}

void setGlMaxTextureSizeForTesting (int edge)
{
    // Zero or a negative edge turns the override off.
    testTextureSizeLimit = juce::jmax (0, edge);
}

juce::String queryGlVersion()
{
    // Without a current context the result is an empty string, and GL is not called.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return {};
    const auto* text = reinterpret_cast<const char*> (glGetString (GL_VERSION));
    return text != nullptr ? juce::String (text) : juce::String();
}
