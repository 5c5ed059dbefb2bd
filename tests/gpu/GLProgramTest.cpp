/*
 * Covers the path from shader text to a linked program: decoding and unscrambling the source,
 * compiling, binding attributes, linking, and keeping programs in a cache by name. The program
 * tests need a GL context and use the failure log to see what was reported. The cache and text
 * tests need no GL, as they work on plain lists and strings.
 */
#include "GpuTestSupport.h"

#include "gpu/GLProgram.h"
#include "gpu/GpuFailureLog.h"
#include "gpu/ProgramCache.h"
#include "gpu/ShaderText.h"

#include <GLES2/gl2.h>

namespace
{
    struct ProgramTest : GlTest {};

    // The undeclared name makes the compile fail, and it is distinctive enough to be looked for in
    // the driver's log.
    const char* badFragment = "precision highp float;\nvoid main() { gl_FragColor = undefinedThing; }\n";
}

TEST_F (ProgramTest, CompilesLinksAndBindsAttributesInOrder)
{
    GLProgram program (gpuImageVertexShaderText(), gpuImagePassthroughFragmentShaderText());
    EXPECT_TRUE (program.hasCompiled());

    // Attributes are added before linking, because GL applies attribute bindings only when a
    // program is linked. A name's place in the list becomes its location, which the
    // glGetAttribLocation checks confirm.
    program.addAttribute ("position");
    program.addAttribute ("inputTextureCoordinate");
    program.addAttribute ("position"); // already bound: ignored
    EXPECT_EQ (program.attributeNames().size(), 2);
    EXPECT_EQ (program.attributeIndex ("position"), 0);
    EXPECT_EQ (program.attributeIndex ("inputTextureCoordinate"), 1);
    EXPECT_EQ (program.attributeIndex ("missing"), -1);

    ASSERT_TRUE (program.link());
    EXPECT_TRUE (program.isLinked());
    EXPECT_EQ (glGetAttribLocation (program.programName(), "position"), 0);
    EXPECT_EQ (glGetAttribLocation (program.programName(), "inputTextureCoordinate"), 1);
    EXPECT_GE (program.uniformIndex ("inputImageTexture"), 0);
    // Unknown uniforms give -1, the value GL itself uses for them.
    EXPECT_EQ (program.uniformIndex ("noSuchUniform"), -1);
    EXPECT_TRUE (program.vertexShaderLog().isEmpty()) << "linked programs keep no shaders";
}

TEST_F (ProgramTest, CompileAndLinkFailuresAreReportedWithTheDriverLog)
{
    GpuFailureLog::resetForTesting();
    GLProgram program (gpuImageVertexShaderText(), badFragment);
    EXPECT_FALSE (program.hasCompiled());
    EXPECT_EQ (GpuFailureLog::getReportCount(), 1);
    EXPECT_TRUE (GpuFailureLog::getLastFailure().contains ("fragment shader did not compile"));
    EXPECT_TRUE (GpuFailureLog::getLastFailure().contains ("undefinedThing")) << GpuFailureLog::getLastFailure().toStdString();

    program.addAttribute ("position");
    // Linking after the failed compile adds a second report to the log, so the count goes from 1
    // to 2.
    EXPECT_FALSE (program.link());
    EXPECT_FALSE (program.isLinked());
    EXPECT_EQ (GpuFailureLog::getReportCount(), 2);
    EXPECT_TRUE (GpuFailureLog::getLastFailure().contains ("did not link"));

    program.use(); // still a usable object
}

TEST (ProgramCacheLists, RemoveKeepsTheListsAligned)
{
    ProgramCache cache;
    // Made-up addresses that point at no program: the cache may store and return them here, but
    // must not dereference them.
    auto* a = reinterpret_cast<GLProgram*> (0x10);
    auto* b = reinterpret_cast<GLProgram*> (0x20);
    auto* c = reinterpret_cast<GLProgram*> (0x30);
    cache.append ("A", a, "srcA");
    cache.append ("B", b, "srcB");
    cache.append ("C", c, "srcC");

    // Removing the middle entry is the telling case: C moves from index 1 + 1 to 1 in names,
    // programs and sources alike. If one list kept its B, C would be paired with the wrong program
    // or source.
    cache.remove ("B");
    cache.remove ("nothing");
    ASSERT_EQ (cache.size(), 2);
    EXPECT_EQ (cache.nameAt (0), "A");
    EXPECT_EQ (cache.programAt (0), a);
    EXPECT_EQ (cache.fragmentSourceFor ("A"), "srcA");
    EXPECT_EQ (cache.nameAt (1), "C");
    EXPECT_EQ (cache.programAt (1), c);
    EXPECT_EQ (cache.fragmentSourceFor ("C"), "srcC");
    EXPECT_EQ (cache.fragmentSourceFor ("B"), "");
}

TEST (ShaderSources, DecodeBase64)
{
    // Each character carries 6 bits, and bits that do not fill a byte are dropped: "TWE" has 18
    // bits, which give two bytes and 2 bits over. The last row covers the two symbols + and /, and
    // bytes above 0x7f.
    const struct { const char* text; std::string bytes; } cases[] = {
        { "",             "" },
        { "TWFu",         "Man" },
        { "TWFuTWFu",     "ManMan" },
        { "TWE",          "Ma" },          // trailing group of three: two bytes
        { "TQ",           "M" },           // trailing group of two: one byte
        { "T",            "" },            // one character: nothing
        { "TWE=",         "Ma" },
        { "TW=Fu",        "M" },           // "=" ends the text wherever it stands
        { "TWFu!TWFu",    "Man" },         // so does any foreign character
        { "/+/+",         std::string ("\xff\xef\xfe", 3) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (decodeBase64 (c.text), c.bytes) << c.text;
}

TEST (ShaderSources, UnscrambleRepeatsTheKeyEveryTenBytes)
{
    const juce::String key ("k3y9q0w1e2");
    const std::string source = "void main() { gl_FragColor = vec4(1.0); }";

    // XOR is its own inverse, so the test scrambles with the same operation that unscrambling
    // uses.
    std::string scrambled = source;
    for (size_t i = 0; i < scrambled.size(); ++i)
        scrambled[i] = (char) (scrambled[i] ^ key[(int) (i % 10)]);
    const auto text = juce::Base64::toBase64 (scrambled.data(), scrambled.size());

    EXPECT_EQ (unscrambleShaderSource (key, text).toStdString(), source);

    // Byte 10 is combined with key character 0 again.
    const std::string raw = decodeBase64 (text);
    // 10 % 10 is 0, so the key starts over here, and the result must be the closing bracket of
    // "main()".
    EXPECT_EQ ((char) (raw[10] ^ key[0]), source[10]);
}
