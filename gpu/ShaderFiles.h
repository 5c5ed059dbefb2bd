#pragma once

#include <juce_core/juce_core.h>

/** The shader files of gpu/shaders, embedded into the library when it is built.

    A file is named by its path below gpu/shaders ("Passthrough.frag",
    "Sprite/Prelude.glsl"). Whole stages end in ".vert" or ".frag"; a ".glsl" file is a
    block that code joins with others into a stage. Tokens that code replaces before
    compiling are listed, with sample values for the shader check, in
    "placeholders.txt". */

/** One embedded file: its name and its text (null-terminated). */
struct ShaderFileEntry
{
    const char* name;
    const char* text;
};

/** The text of the named file, or nullptr when there is no such file. */
const char* shaderFileText (const char* name);

/** The text of the named file as a String; asserts and returns an empty String when
    there is no such file. */
juce::String shaderFile (const char* name);

/** The names of every embedded file, sorted. */
juce::StringArray shaderFileNames();
