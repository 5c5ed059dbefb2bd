/*
 * Turns two shader sources into a GL program and manages its names for as long as their context
 * lives. The constructor compiles and attaches but does not link, because an attribute binding
 * only takes effect at the next link: the order is construct, addAttribute, link, use. The two
 * compile flags outlive the shaders and let a link failure say whether a shader was the cause. The
 * generation noted at construction decides whether the destructor may still touch GL.
 */
#include "gpu/GLProgram.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuFailureLog.h"

#include <GLES2/gl2.h>

#include <vector>

namespace
{
    juce::String shaderInfoLog (GLuint shader)
    {
        if (shader == 0)
            return {};
        GLint length = 0;
        glGetShaderiv (shader, GL_INFO_LOG_LENGTH, &length);
        if (length <= 0)
            return {};
        // One zeroed byte more than GL asked for keeps the text terminated whatever the driver
        // writes.
        std::vector<char> text ((size_t) length + 1, 0);
        glGetShaderInfoLog (shader, length, nullptr, text.data());
        return juce::String (text.data()).trim();
    }

    // Leading blanks go first, so a source that opens with a line break still gives its first real
    // line, cut to 80 characters for the report.
    juce::String firstLine (const juce::String& source)
    {
        return source.trimStart().upToFirstOccurrenceOf ("\n", false, false).substring (0, 80);
    }
}

GLProgram::GLProgram (const juce::String& vertexSource, const juce::String& fragmentSource)
{
    generation = GPUImageOpenGLESContext::sharedContext()->getGeneration();
    program = glCreateProgram();

    vertexShader = compileShader (GL_VERTEX_SHADER, vertexSource, vertexCompiled);
    fragmentShader = compileShader (GL_FRAGMENT_SHADER, fragmentSource, fragmentCompiled);

    if (! vertexCompiled)
        GpuFailureLog::report ("vertex shader did not compile: " + vertexShaderLog()
                               + " [source begins: " + firstLine (vertexSource) + "]");
    if (! fragmentCompiled)
        GpuFailureLog::report ("fragment shader did not compile: " + fragmentShaderLog()
                               + " [source begins: " + firstLine (fragmentSource) + "]");

    // A shader that did not compile is attached as well; the link then fails and link reports it.
    if (program != 0)
    {
        if (vertexShader != 0)
            glAttachShader (program, vertexShader);
        if (fragmentShader != 0)
            glAttachShader (program, fragmentShader);
    }
}

GLProgram::~GLProgram()
{
    // A new context can hand out the same numbers again, so deleting old names there could destroy
    // objects that belong to others.
    if (! belongsToCurrentContext())
        return; // the names died with their context

    if (vertexShader != 0)
        glDeleteShader (vertexShader);
    if (fragmentShader != 0)
        glDeleteShader (fragmentShader);
    // GL puts off deleting a program that is current, so it is made not current first.
    glUseProgram (0);
    if (program != 0)
        glDeleteProgram (program);
}

bool GLProgram::belongsToCurrentContext() const
{
    return generation != 0 && generation == GPUImageOpenGLESContext::sharedContext()->getGeneration();
}

// The shader name is returned even when compilation fails, so that its info log can still be read;
// ok tells the two cases apart. 0 comes back only when GL gives no name.
unsigned int GLProgram::compileShader (unsigned int kind, const juce::String& source, bool& ok)
{
    ok = false;
    const GLuint shader = glCreateShader ((GLenum) kind);
    if (shader == 0)
        return 0;

    const juce::CharPointer_UTF8 text = source.toUTF8();
    const GLchar* strings[] = { text.getAddress() };
    glShaderSource (shader, 1, strings, nullptr);
    glCompileShader (shader);

    GLint status = 0;
    glGetShaderiv (shader, GL_COMPILE_STATUS, &status);
    ok = status != 0;
    return shader;
}

void GLProgram::addAttribute (const juce::String& name)
{
    // The list position is the GL location, so a name may appear once only: "position" then
    // "inputTextureCoordinate" gives 0 and 1, and a repeat of either changes nothing.
    if (attributes.contains (name))
        return;
    attributes.add (name);
    glBindAttribLocation (program, (GLuint) (attributes.size() - 1), name.toRawUTF8());
}

int GLProgram::attributeIndex (const juce::String& name) const
{
    return attributes.indexOf (name);
}

int GLProgram::uniformIndex (const juce::String& name) const
{
    return (int) glGetUniformLocation (program, name.toRawUTF8());
}

// On failure the shaders are kept, so their logs stay readable and the destructor deletes them.
bool GLProgram::link()
{
    glLinkProgram (program);
    GLint status = 0;
    glGetProgramiv (program, GL_LINK_STATUS, &status);

    if (status == 0)
    {
        GpuFailureLog::report ("program did not link: " + programLog()
                               + (hasCompiled() ? juce::String() : juce::String (" (a shader did not compile)")));
        return false;
    }

    // The linked program keeps its executable without them. Zeroing the names below stops the
    // destructor from deleting them a second time and makes the shader logs empty from here on.
    if (vertexShader != 0)
        glDeleteShader (vertexShader);
    if (fragmentShader != 0)
        glDeleteShader (fragmentShader);
    vertexShader = 0;
    fragmentShader = 0;
    linked = true;
    return true;
}

void GLProgram::use()
{
    glUseProgram (program);
}

juce::String GLProgram::programLog() const
{
    if (program == 0)
        return {};
    GLint length = 0;
    glGetProgramiv (program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    std::vector<char> text ((size_t) length + 1, 0);
    glGetProgramInfoLog (program, length, nullptr, text.data());
    return juce::String (text.data()).trim();
}

juce::String GLProgram::fragmentShaderLog() const { return shaderInfoLog (fragmentShader); }
juce::String GLProgram::vertexShaderLog() const   { return shaderInfoLog (vertexShader); }
