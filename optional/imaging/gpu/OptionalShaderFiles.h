#pragma once

#include "gpu/ShaderFiles.h"

#include <juce_core/juce_core.h>

/** The shader files of optional/imaging/shaders, embedded into the optional imaging
    library when it is built, in a table of their own (the names of gpu/shaders do not
    reach them). A file is named by its path below that folder ("ColorLookup.frag"). */

/** The text of the named file, or nullptr when there is no such file. */
const char* optionalShaderFileText (const char* name);

/** The text of the named file as a String; asserts and returns an empty String when
    there is no such file. */
juce::String optionalShaderFile (const char* name);

/** The fragment text programs are built from: the colour-order prelude, then the
    named file with every line #include "Other.glsl" replaced by that file's text
    (the shared pieces of several programs live in .glsl files of their own). */
juce::String optionalFragmentSource (const char* name);

/** The names of every embedded file, sorted. */
juce::StringArray optionalShaderFileNames();
