#pragma once

#include <juce_core/juce_core.h>

/** One compiled and linked pair of GLSL ES shaders, with attribute binding and
    uniform look-up.

    Construction compiles both shaders and attaches them; the owner binds its
    attributes with addAttribute (their indices are their order) and then calls
    link. A compile or link failure is reported once through GpuFailureLog with
    the driver's log; the object stays usable and drawing with it has no effect.
    Every call expects the shared GL context to be current.

    A program belongs to the GL context it was made in: after that context is
    lost, belongsToCurrentContext() is false and the destructor makes no GL call. */
class GLProgram
{
public:
    /** Creates the program and compiles and attaches both shaders. */
    GLProgram (const juce::String& vertexSource, const juce::String& fragmentSource);

    /** Deletes the shaders and the program (when its context is still the current one). */
    virtual ~GLProgram();

    /** Appends the attribute name and binds it to its index; a known name is ignored. */
    void addAttribute (const juce::String& name);

    /** The attribute's index (its position in the list); -1 when absent. */
    int attributeIndex (const juce::String& name) const;

    /** The uniform's location, asked of GL on every call; -1 when the program lacks it. */
    int uniformIndex (const juce::String& name) const;

    /** Links the program; true on success (the shaders are then deleted). */
    bool link();

    /** Makes the program the current one. */
    void use();

    /** The program's info log; empty when there is none. */
    juce::String programLog() const;

    /** The fragment shader's info log; empty when there is none or it was deleted. */
    juce::String fragmentShaderLog() const;

    /** The vertex shader's info log; empty when there is none or it was deleted. */
    juce::String vertexShaderLog() const;

    /** True after a successful link. */
    bool isLinked() const noexcept                    { return linked; }

    /** True when both shaders compiled. */
    bool hasCompiled() const noexcept                 { return vertexCompiled && fragmentCompiled; }

    /** The GL program name. */
    unsigned int programName() const noexcept         { return program; }

    /** The generation of the shared context the program was made in. */
    unsigned int contextGeneration() const noexcept   { return generation; }

    /** False once the context the program was made in has been replaced. */
    bool belongsToCurrentContext() const;

    /** The attribute names in binding order. */
    const juce::StringArray& attributeNames() const noexcept { return attributes; }

private:
    unsigned int compileShader (unsigned int kind, const juce::String& source, bool& ok);

    juce::StringArray attributes;
    unsigned int program = 0;
    unsigned int vertexShader = 0;
    unsigned int fragmentShader = 0;
    bool linked = false;
    bool vertexCompiled = false;
    bool fragmentCompiled = false;
    unsigned int generation = 0;

    JUCE_DECLARE_NON_COPYABLE (GLProgram)
};
