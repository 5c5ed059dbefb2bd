/*
 * Turns GL and EGL error codes into readable text and passes failure messages to one shared log
 * object. The name functions are lookups that fall back to the number in hexadecimal, so an
 * unknown code still leaves a trace. Reading GL errors also clears them, and naming a framebuffer
 * status of 0 does that too, so both need the context in question current on the calling thread.
 */
#include "gpu/GpuFailureLog.h"

#include "core/system/OnceLog.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

namespace
{
    OnceLog& onceLog()
    {
        // Built on the first call, which C++ guarantees happens once even when several threads
        // arrive together; the report functions below all share this object.
        static OnceLog l ("GPU: ");
        return l;
    }
}

namespace GpuFailureLog
{
    void report (const juce::String& message)   { onceLog().report (message); }
    int getReportCount()                        { return onceLog().getReportCount(); }
    juce::String getLastFailure()               { return onceLog().getLastReport(); }
    void resetForTesting()                      { onceLog().reset(); }

    juce::String glErrorName (unsigned int error)
    {
        switch (error)
        {
            case GL_NO_ERROR:                      return "GL_NO_ERROR";
            case GL_INVALID_ENUM:                  return "GL_INVALID_ENUM";
            case GL_INVALID_VALUE:                 return "GL_INVALID_VALUE";
            case GL_INVALID_OPERATION:             return "GL_INVALID_OPERATION";
            case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
            case GL_OUT_OF_MEMORY:                 return "GL_OUT_OF_MEMORY";
            // A code outside the list keeps its value: 0x1234 gives "GL error 0x1234".
            default:                               return "GL error 0x" + juce::String::toHexString ((int) error);
        }
    }

    juce::String eglErrorName (int error)
    {
        switch (error)
        {
            case EGL_SUCCESS:             return "EGL_SUCCESS";
            case EGL_NOT_INITIALIZED:     return "EGL_NOT_INITIALIZED";
            case EGL_BAD_ACCESS:          return "EGL_BAD_ACCESS";
            case EGL_BAD_ALLOC:           return "EGL_BAD_ALLOC";
            case EGL_BAD_ATTRIBUTE:       return "EGL_BAD_ATTRIBUTE";
            case EGL_BAD_CONFIG:          return "EGL_BAD_CONFIG";
            case EGL_BAD_CONTEXT:         return "EGL_BAD_CONTEXT";
            case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
            case EGL_BAD_DISPLAY:         return "EGL_BAD_DISPLAY";
            case EGL_BAD_MATCH:           return "EGL_BAD_MATCH";
            case EGL_BAD_NATIVE_PIXMAP:   return "EGL_BAD_NATIVE_PIXMAP";
            case EGL_BAD_NATIVE_WINDOW:   return "EGL_BAD_NATIVE_WINDOW";
            case EGL_BAD_PARAMETER:       return "EGL_BAD_PARAMETER";
            case EGL_BAD_SURFACE:         return "EGL_BAD_SURFACE";
            case EGL_CONTEXT_LOST:        return "EGL_CONTEXT_LOST";
            default:                      return "EGL error 0x" + juce::String::toHexString (error);
        }
    }

    // Each glGetError call returns one recorded error and clears it, so the loop runs until
    // GL_NO_ERROR. With an invalid enum and an invalid operation pending, the result holds both
    // names with a blank between them; after 16 errors it stops and leaves the rest.
    juce::String takeGlErrors()
    {
        juce::StringArray names;
        // A lost context can report errors forever; a handful is plenty.
        for (int i = 0; i < 16; ++i)
        {
            const GLenum e = glGetError();
            if (e == GL_NO_ERROR)
                break;
            names.add (glErrorName (e));
        }
        return names.joinIntoString (" ");
    }

    juce::String framebufferStatusName (unsigned int status)
    {
        switch (status)
        {
            case GL_FRAMEBUFFER_COMPLETE:                      return "GL_FRAMEBUFFER_COMPLETE";
            case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:         return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
            case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
            case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:         return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
            case GL_FRAMEBUFFER_UNSUPPORTED:                   return "GL_FRAMEBUFFER_UNSUPPORTED";
            // glCheckFramebufferStatus returns 0 when the check itself raised an error, so the
            // pending errors are added as the reason. This clears them, and a later takeGlErrors()
            // will not see them.
            case 0:                                            return "no framebuffer status (" + takeGlErrors() + ")";
            default:                                           return "framebuffer status 0x" + juce::String::toHexString ((int) status);
        }
    }
}
