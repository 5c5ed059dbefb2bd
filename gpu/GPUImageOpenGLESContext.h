#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one off-screen OpenGL ES 2.0 context of the process.

    It lives on an EGL display of Mesa's surfaceless platform with a 1 x 1 pbuffer
    surface (all drawing goes into framebuffer objects), created on first use.
    Every GL user brackets its work with acquire() and release(); acquisitions
    nest, and the context is made current on every acquire and made not current
    when the count drops to zero. A layer render ends its GPU work with
    forceRelease(), which closes every open acquisition at once.

    The object has no lock of its own: callers hold the global render lock.

    The set-up may run on a thread of its own (startCreatingInBackground): loading
    the driver takes a good part of the program's start, and the window is built
    meanwhile. Every call that looks at the EGL objects first waits for that thread.

    A failed set-up is reported once through GpuFailureLog with the EGL error and
    stays failed; isAvailable() tells callers whether GPU work can give pixels. */
class GPUImageOpenGLESContext
{
public:
    /** The EGL platform of the shared context (EGL_PLATFORM_SURFACELESS_MESA). */
    static constexpr unsigned int kSurfacelessPlatform = 0x31DD;

    /** Creates a context object on the given EGL platform; no EGL call is made
        until the context is first needed. The process uses the shared instance;
        separate instances exist for tests of the set-up. */
    explicit GPUImageOpenGLESContext (unsigned int eglPlatform = kSurfacelessPlatform);

    /** Unbinds the context when this object holds it and destroys its EGL context
        and surface (the shared instance is never destroyed). */
    virtual ~GPUImageOpenGLESContext();

    /** The process-wide instance, created on the first call. */
    static GPUImageOpenGLESContext* sharedContext();

    /** Enters GL work on the calling thread (shared instance). */
    static void acquire();

    /** Leaves GL work (shared instance). */
    static void release();

    /** Closes all open acquisitions at once (shared instance). */
    static void forceRelease();

    /** True when the shared context exists or can be created (creates it if needed). */
    static bool isGpuAvailable();

    /** startCreatingInBackground on the shared instance. */
    static void startCreatingSharedInBackground();

    /** Starts setting the EGL objects up on a new thread, which leaves the context
        current nowhere. Every later call on this object that looks at the EGL
        objects waits until that thread has finished; a failed set-up is reported
        by the thread that waits, as if that thread had made the context. Does
        nothing when the objects exist, their set-up failed or was started already. */
    void startCreatingInBackground();

    /** The EGL context handle, creating the EGL objects once; null when creation failed. */
    void* ensureEglContext();

    /** Increments the nesting count and makes this context current on the calling thread. */
    void acquireContext();

    /** Decrements the nesting count; at zero or below the context is made not current. */
    void releaseContext();

    /** Sets the nesting count to 0 and makes the context not current; does nothing at 0. */
    void forceReleaseContext();

    /** Before another thread takes the context: makes it not current when it is
        current on the calling thread. The nesting count is kept, so the acquisitions
        of whoever holds them stay balanced. */
    void detachFromThisThread();

    /** detachFromThisThread on the shared instance, when it exists. */
    static void detachSharedFromThisThread();

    /** Creates the context if needed; true when it exists and works. */
    bool isAvailable();

    /** True when the EGL set-up failed; never cleared. */
    bool hasCreationFailed() const                   { awaitBackgroundCreation(); return creationFailed; }

    /** What made the set-up fail (the failing call and its EGL error); empty otherwise. */
    juce::String getFailureMessage() const           { awaitBackgroundCreation(); return failureMessage; }

    /** The number of open acquisitions. */
    int getNestingCount() const noexcept             { return nestingCount; }

    /** Identifies the EGL context now in use: it changes every time a new context is
        created, so GL objects made under an older value are gone. 0 before creation. */
    unsigned int getGeneration() const               { awaitBackgroundCreation(); return generation; }

    /** True when this object's context is current on the calling thread. */
    bool isCurrentOnThisThread() const;

    /** Throws the EGL context and surface away, as after a lost device; the next
        acquire creates new ones and every GL object made before is invalid. */
    void resetContext();

    /** Number of times the EGL objects were set up (for tests of the once-only rule). */
    int getCreationAttempts() const                  { awaitBackgroundCreation(); return creationAttempts; }

private:
    struct BackgroundCreation;

    void* createEglObjects();
    void awaitBackgroundCreation() const;
    void makeNotCurrent();
    void destroyEglObjects();
    void fail (const juce::String& what, int eglError);

    unsigned int platform;
    void* display = nullptr;
    void* config = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    int nestingCount = 0;
    bool creationFailed = false;
    int creationAttempts = 0;
    unsigned int generation = 0;
    juce::String failureMessage;
    std::unique_ptr<BackgroundCreation> background;

    JUCE_DECLARE_NON_COPYABLE (GPUImageOpenGLESContext)
};

/** Holds the shared GL context current for its scope: acquires on construction and
    releases on destruction, so every acquisition is closed on every path. */
class ScopedGLContext
{
public:
    /** Acquires the shared context. */
    ScopedGLContext()                                   { GPUImageOpenGLESContext::acquire(); }
    /** Releases it. */
    ~ScopedGLContext()                                  { GPUImageOpenGLESContext::release(); }

    ScopedGLContext (const ScopedGLContext&) = delete;
    ScopedGLContext& operator= (const ScopedGLContext&) = delete;
};


/** The process-wide maximum texture edge: max(GL_MAX_TEXTURE_SIZE, 2048), stored
    once by the application's start-up (-1 before). The sprite renderers cut their
    tiles from it. Tests may set a smaller value to force tiling on small images. */
extern int maxTextureSize;

/** The value start-up stores for a device limit: never below 2048. */
int maxTextureSizeForDevice (int deviceLimit) noexcept;

/** Acquires the shared context, reads GL_MAX_TEXTURE_SIZE, stores
    maxTextureSizeForDevice of it in maxTextureSize and releases; returns the value
    stored (2048 when no context could be made). */
int storeMaxTextureSize();

/** GL_MAX_TEXTURE_SIZE of the current context, or the test limit when one is set.
    The tiled GPU operations cut their tiles from this. */
int queryGlMaxTextureSize();

/** Makes queryGlMaxTextureSize answer the given edge (tests; 0 restores the device value). */
void setGlMaxTextureSizeForTesting (int edge);

/** The GL_VERSION text of the current context; empty without one. */
juce::String queryGlVersion();
