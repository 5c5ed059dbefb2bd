#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Shader texts shared by the filter graph and the renderer helpers, and the
    decoding of fragment sources stored in scrambled form. */

/** Standard base-64 decoding (alphabet A-Z, a-z, 0-9, "+", "/"). Decoding stops at
    the first "=" or at the first character outside the alphabet; a final group of
    n characters (n = 1..3) gives n - 1 bytes. */
std::string decodeBase64 (const juce::String& text);

/** Decodes a scrambled shader source: the base-64 bytes, each combined by XOR with
    the key character at (position mod key length). An empty key leaves the bytes. */
juce::String unscrambleShaderSource (const juce::String& key, const juce::String& scrambledText);

/** The common vertex shader: passes "position" to gl_Position and
    "inputTextureCoordinate".xy to the varying "textureCoordinate". */
const char* gpuImageVertexShaderText();

/** A fragment shader that writes the sampled texel of "inputImageTexture" unchanged. */
const char* gpuImagePassthroughFragmentShaderText();

/** The colour-order prelude: swizzleIn turns a texel uploaded in the stored
    A, R, G, B byte order into R, G, B, A; swizzleOut turns it back. Includes the
    float precision statement, so it must open a fragment source. */
const char* swizzlePreludeText();

/** A fragment text of the prelude followed by the named body file (a block of
    "Swizzled/", which may call swizzleIn and swizzleOut). */
juce::String swizzledFragmentShaderText (const char* bodyName);

/** The copy shader built from the prelude: the texel through swizzleIn, then swizzleOut. */
juce::String swizzleCopyFragmentShaderText();
