/*
 * Decodes scrambled shader sources and supplies the shared shader texts. Unscrambling runs base-64
 * decoding first, then XORs the bytes with the repeating key and builds a String from the result.
 * The other functions fetch embedded files by name, and the swizzled ones put the prelude before a
 * body.
 */
#include "gpu/ShaderText.h"

#include "gpu/ShaderFiles.h"

#include <vector>

namespace
{
    int base64Index (juce::juce_wchar c) noexcept
    {
        if (c >= 'A' && c <= 'Z') return (int) (c - 'A');
        if (c >= 'a' && c <= 'z') return (int) (c - 'a') + 26;
        if (c >= '0' && c <= '9') return (int) (c - '0') + 52;
        if (c == '+')             return 62;
        if (c == '/')             return 63;
        return -1;
    }
}

std::string decodeBase64 (const juce::String& text)
{
    std::string out;
    out.reserve ((size_t) text.length() * 3 / 4 + 3);

    int group[4] = { 0, 0, 0, 0 };
    int n = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const int index = base64Index (*p);
        if (index < 0)
            break; // "=" or any foreign character ends the text

        group[n++] = index;
        if (n == 4)
        {
            // Four 6-bit values make three bytes: "TWFu" gives 19, 22, 5, 46 and so 77, 97, 110,
            // which is "Man".
            out.push_back ((char) ((group[0] << 2) | (group[1] >> 4)));
            out.push_back ((char) (((group[1] & 15) << 4) | (group[2] >> 2)));
            out.push_back ((char) (((group[2] & 3) << 6) | group[3]));
            n = 0;
        }
    }

    if (n > 0)
    {
        // Clears values left over from the previous full group, which would otherwise leak into
        // the last bytes. "TWE=" ends with n = 3 and gives the two bytes 77 and 97; a lone
        // character gives none.
        for (int i = n; i < 4; ++i)
            group[i] = 0;
        const char bytes[3] = { (char) ((group[0] << 2) | (group[1] >> 4)),
                                (char) (((group[1] & 15) << 4) | (group[2] >> 2)),
                                (char) (((group[2] & 3) << 6) | group[3]) };
        for (int i = 0; i < n - 1; ++i)
            out.push_back (bytes[i]);
    }
    return out;
}

juce::String unscrambleShaderSource (const juce::String& key, const juce::String& scrambledText)
{
    const std::string bytes = decodeBase64 (scrambledText);
    // The key is used as UTF-8 bytes, so a non-ASCII character fills more than one key position.
    // With three key bytes, byte 4 of the text meets key byte 1.
    const std::string keyBytes = key.toStdString();

    // Each result byte is one character code (the sources are plain ASCII).
    std::vector<juce::juce_wchar> chars;
    chars.reserve (bytes.size() + 1);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        unsigned char b = (unsigned char) bytes[i];
        if (! keyBytes.empty())
            b = (unsigned char) (b ^ (unsigned char) keyBytes[i % keyBytes.size()]);
        // A zero ends the source, as it would end the String anyway; it arises wherever a byte
        // equals its key byte.
        if (b == 0)
            break;
        chars.push_back ((juce::juce_wchar) b);
    }
    // CharPointer_UTF32 carries no length, so the terminator is required, also when nothing was
    // decoded.
    chars.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (chars.data()));
}

// Null when the embedded file is absent, as for the two functions below.
const char* gpuImageVertexShaderText()
{
    return shaderFileText ("GpuImage.vert");
}

const char* gpuImagePassthroughFragmentShaderText()
{
    return shaderFileText ("Passthrough.frag");
}

const char* swizzlePreludeText()
{
    return shaderFileText ("SwizzlePrelude.glsl");
}

juce::String swizzledFragmentShaderText (const char* bodyName)
{
    return juce::String (swizzlePreludeText()) + shaderFile (bodyName);
}

juce::String swizzleCopyFragmentShaderText()
{
    return swizzledFragmentShaderText ("Swizzled/Copy.glsl");
}
