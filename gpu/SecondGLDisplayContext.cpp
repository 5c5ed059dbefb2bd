#include "gpu/SecondGLDisplayContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <system_error>
#include <thread>

#include <sys/resource.h>

namespace
{
    struct State
    {
        std::mutex use;        // held by the thread drawing on the context
        std::mutex making;     // held while the context is made
        bool tried = false;
        EGLDisplay display = EGL_NO_DISPLAY;
        EGLContext context = EGL_NO_CONTEXT;
    };

    /** Never deleted: the GL library tears its displays down at exit itself. */
    State& state()
    {
        static auto* s = new State();
        return *s;
    }

    /** The software device's display, initialised; EGL_NO_DISPLAY without one. */
    EGLDisplay softwareDeviceDisplay()
    {
        const char* clientExtensions = eglQueryString (EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (clientExtensions == nullptr || std::strstr (clientExtensions, "EGL_EXT_platform_device") == nullptr)
            return EGL_NO_DISPLAY;
        auto queryDevices = (PFNEGLQUERYDEVICESEXTPROC) eglGetProcAddress ("eglQueryDevicesEXT");
        auto queryDeviceString = (PFNEGLQUERYDEVICESTRINGEXTPROC) eglGetProcAddress ("eglQueryDeviceStringEXT");
        auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC) eglGetProcAddress ("eglGetPlatformDisplayEXT");
        if (queryDevices == nullptr || queryDeviceString == nullptr || getPlatformDisplay == nullptr)
            return EGL_NO_DISPLAY;
        EGLDeviceEXT devices[16];
        EGLint count = 0;
        if (! queryDevices (16, devices, &count))
            return EGL_NO_DISPLAY;
        for (EGLint i = 0; i < count; ++i)
        {
            const char* extensions = queryDeviceString (devices[i], EGL_EXTENSIONS);
            if (extensions == nullptr || std::strstr (extensions, "EGL_MESA_device_software") == nullptr)
                continue;
            EGLDisplay display = getPlatformDisplay (EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
            EGLint major = 0, minor = 0;
            if (display != EGL_NO_DISPLAY && eglInitialize (display, &major, &minor))
                return display;
        }
        return EGL_NO_DISPLAY;
    }
}

bool SecondGLDisplayContext::ensure()
{
    State& s = state();
    const std::lock_guard<std::mutex> guard (s.making);
    if (s.tried)
        return s.context != EGL_NO_CONTEXT;
    s.tried = true;
    // The display's rasterizing threads start with it and take the priority of the
    // thread that starts them: made on a thread of the lowest priority, they draw mostly
    // in the time the other display's threads leave idle and hardly hold up the passes
    // drawn there.
    bool made = false;
    try
    {
        std::thread maker ([&made]
        {
            lowerThisThreadsPriority();
            made = makeContext();
        });
        maker.join();
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return made;
}

bool SecondGLDisplayContext::makeContext()
{
    State& s = state();

    EGLDisplay display = softwareDeviceDisplay();
    if (display == EGL_NO_DISPLAY)
        return false;
    const char* extensions = eglQueryString (display, EGL_EXTENSIONS);
    if (extensions == nullptr || std::strstr (extensions, "EGL_KHR_surfaceless_context") == nullptr
         || ! eglBindAPI (EGL_OPENGL_ES_API))
        return false;
    // Drawn into framebuffer objects only; the config is the shared context's kind (its
    // surface type is asked for, as the default would ask for windows the device has none of).
    const EGLint configAttributes[] = { EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE };
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (! eglChooseConfig (display, configAttributes, &config, 1, &configs) || configs < 1)
        return false;
    const EGLint contextAttributes[] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
    EGLContext context = eglCreateContext (display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return false;
    // Its first use starts the rasterizing threads, here.
    if (! eglMakeCurrent (display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
        eglDestroyContext (display, context);
        return false;
    }
    glFinish();
    eglMakeCurrent (display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    s.display = display;
    s.context = context;
    return true;
}

void SecondGLDisplayContext::lowerThisThreadsPriority()
{
    // The highest nice value (the lowest priority), for this thread alone and the threads
    // it starts. The idle scheduling class would go further, but its threads, starved
    // between the other display's many small scenes, cost the kernel more than they draw.
    setpriority (PRIO_PROCESS, 0, 19);
}

bool SecondGLDisplayContext::isAvailable()
{
    return ensure();
}

SecondGLDisplayContext::Scope::Scope()
{
    if (! ensure())
        return;
    State& s = state();
    lock = std::unique_lock<std::mutex> (s.use);
    // The thread's API binding is its own: a thread that never bound one has none.
    madeCurrent = eglBindAPI (EGL_OPENGL_ES_API) && eglMakeCurrent (s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context);
}

SecondGLDisplayContext::Scope::~Scope()
{
    if (madeCurrent)
        eglMakeCurrent (state().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
