/*
 * Checks that the shader texts built into the program match the files on disk and that they
 * compile as GLSL ES 1.00. The compile tests gather texts into a list of Source, either whole
 * files or texts assembled by the renderers and filters in their variants, and hand the list to
 * expectAllCompile. That passes it to compileErrors, which fills in the placeholders, writes the
 * texts to a temporary folder and runs the external validator over them once. Another test feeds
 * in a broken shader to prove that the check can fail.
 */
#include "tests/support/BuildPaths.h"
#include "core/raster/SxImageAlphaByte.h"
#include "gpu/DitherHashTexture.h"
#include "gpu/ShaderFiles.h"
#include "gpu/ShaderText.h"
#include "gpu/SpriteRendererDepthOnlyNormalBrush.h"
#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"
#include "gpu/SpriteRendererWetOilBrush.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpriteSheet.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/GPUImageAnisotropicSmooth.h"
#include "gpu/filters/GPUImageBoxBlur.h"
#include "gpu/filters/GPUImageMotionBlur.h"

#include <gtest/gtest.h>

namespace
{
    /** Sample values of the tokens code replaces before compiling, from placeholders.txt. */
    juce::String withSamplePlaceholders (juce::String text)
    {
        // A line holds a token, a space and its value; blank lines and lines starting with # are
        // skipped.
        juce::StringArray lines;
        lines.addLines (shaderFile ("placeholders.txt"));
        for (const auto& line : lines)
        {
            const juce::String l = line.trim();
            if (l.isEmpty() || l.startsWithChar ('#'))
                continue;
            // Only the first space separates, so a value may itself contain spaces. A line without
            // a space has an empty value, which removes its token from the text.
            const juce::String token = l.upToFirstOccurrenceOf (" ", false, false);
            // This is a plain substring replacement in file order. A token that is the start of a
            // longer one must therefore stand after it in the file: with A before AB, the A inside
            // AB would be replaced first and AB never found.
            text = text.replace (token, l.fromFirstOccurrenceOf (" ", false, false).trim());
        }
        return text;
    }

    // One shader stage to compile. The stage also becomes the file extension, from which
    // glslangValidator tells a vertex from a fragment shader.
    struct Source
    {
        juce::String name;    ///< a name for the messages (letters, digits, "_", "/", " ", ".")
        juce::String stage;   ///< "vert" or "frag"
        juce::String text;
    };

    /** Compiles every source as a GLSL ES 1.00 stage with one run of glslangValidator
        (sample values put in for the placeholders, "#version 100" in front of a text
        without a version line); returns the compiler's complaints, empty when all compile.
        Each complaint follows the name of its file, the source's name made a file name;
        its line numbers count the added version line. */
    juce::String compileErrors (const std::vector<Source>& sources)
    {
        // The path is fixed when the build is configured. An empty one is returned as a complaint,
        // so the tests fail with an explanation instead of passing unchecked.
        const juce::String validator (VELMORIA_GLSLANG_VALIDATOR);
        if (validator.isEmpty())
            return "glslangValidator was not found when the build was configured (install glslang-tools)";

        // TemporaryFile only picks an unused name; the folder is then created under it.
        juce::TemporaryFile folderName;
        const juce::File folder = folderName.getFile();
        if (! folder.createDirectory())
            return "could not create " + folder.getFullPathName();

        juce::StringArray arguments { validator };
        for (size_t i = 0; i < sources.size(); ++i)
        {
            const Source& s = sources[i];
            const juce::String text = withSamplePlaceholders (s.text);
            // The index keeps file names unique when two sources share a name, and a slash must go
            // because it would point into a subfolder. Source 3 named "DualPass/Shadow.frag"
            // becomes "3_DualPass_Shadow_frag.frag".
            const juce::String fileName = juce::String ((int) i) + "_" + s.name.replaceCharacters ("/ .", "___") + "." + s.stage;
            const juce::File file = folder.getChildFile (fileName);
            // GLSL wants the version before anything else, so texts that begin with #define or
            // #extension get it put in front of those lines too.
            if (! file.replaceWithText (text.trimStart().startsWith ("#version") ? text : "#version 100\n" + text,
                                        false, false, "\n"))
                return "could not write " + file.getFullPathName();
            arguments.add (file.getFullPathName());
        }

        juce::ChildProcess process;
        juce::String result;
        if (! process.start (arguments))
            result = "could not start " + validator;
        else
        {
            // The output is read to its end before waiting, because a child whose output pipe is
            // full would block and not exit.
            const juce::String output = process.readAllProcessOutput();
            process.waitForProcessToFinish (20000);
            // The exit code decides, not the output, since the validator may print file names for
            // shaders that compile.
            if (process.getExitCode() != 0)
                result = output.trim();
        }
        folder.deleteRecursively();
        return result;
    }

    // Fails the calling test if a text is empty or does not compile. Emptiness is checked source
    // by source first, so that a text that came back empty is reported under its own name.
    void expectAllCompile (const std::vector<Source>& sources)
    {
        for (const auto& s : sources)
            EXPECT_TRUE (s.text.isNotEmpty()) << s.name;
        const juce::String errors = compileErrors (sources);
        EXPECT_TRUE (errors.isEmpty()) << errors;
    }
}

TEST (ShaderFiles, EmbeddedTextsAreTheFilesOnDisk)
{
    const juce::File folder (VELMORIA_SHADER_DIR);
    const auto files = folder.findChildFiles (juce::File::findFiles, true);
    // With no files found the loop below would check nothing and still pass.
    ASSERT_FALSE (files.isEmpty());
    // Equal counts, together with the lookup of each disk file below, mean that nothing is
    // embedded that is no longer on disk.
    EXPECT_EQ (shaderFileNames().size(), files.size());
    for (const auto& f : files)
    {
        // Embedded texts are looked up by their path below the shader folder, as in
        // "WetOil/Pulls.glsl", not by the bare file name.
        const juce::String name = f.getRelativePathFrom (folder);
        const char* text = shaderFileText (name.toRawUTF8());
        ASSERT_NE (text, nullptr) << name;
        EXPECT_EQ (juce::String (text), f.loadFileAsString()) << name;
    }
    EXPECT_EQ (shaderFileText ("NoSuchShader.frag"), nullptr);
    EXPECT_EQ (shaderFileText (nullptr), nullptr);
}

TEST (ShaderFiles, TheCheckRejectsAShaderThatDoesNotCompile)
{
    // ES 1.00 has no implicit int to float conversion; desktop GLSL would accept this.
    const Source good { "good", "frag", "void main() { gl_FragColor = vec4 (1.0); }\n" };
    const Source bad { "bad", "frag", "void main() { float x = 1; gl_FragColor = vec4 (x); }\n" };
    EXPECT_TRUE (compileErrors ({ good }).isEmpty());
    // The bad source stands between two good ones, so its index 1 must show up in the complaint.
    const juce::String errors = compileErrors ({ good, bad, good });
    EXPECT_TRUE (errors.contains ("1_bad.frag")) << errors;
    // The name of a good file may appear in the output; only an ERROR line directly after it would
    // mean that it was blamed.
    EXPECT_FALSE (errors.contains ("0_good.frag\nERROR")) << errors;
}

// Takes the files that are complete stages, with the extension giving the stage. Blocks ending in
// .glsl are not stages by themselves and are compiled within assembled sources in the tests below.
TEST (ShaderFiles, EveryWholeStageCompiles)
{
    std::vector<Source> stages;
    for (const auto& name : shaderFileNames())
        if (name.endsWith (".vert") || name.endsWith (".frag"))
            stages.push_back ({ name, name.fromLastOccurrenceOf (".", false, false), shaderFile (name.toRawUTF8()) });
    // Guards against a file list that has shrunk or come back empty, which would leave little or
    // nothing to compile.
    EXPECT_GE (stages.size(), 8u);
    expectAllCompile (stages);
}

TEST (ShaderFiles, EverySourceAssembledFromBlocksCompiles)
{
    std::vector<Source> sources;
    for (const auto& name : shaderFileNames())
        if (name.startsWith ("Swizzled/"))
            sources.push_back ({ name, "frag", swizzledFragmentShaderText (name.toRawUTF8()) });

    namespace B = SpriteShaderBlocks;
    sources.push_back ({ "canvas", "frag", B::canvasFragment() });
    sources.push_back ({ "painted vertex", "vert", B::paintedVertex() });
    // The four low bits of the mask switch the four steps, so 0 to 15 covers every combination.
    // Mask 5, binary 0101, turns on canvasGrain and fade. Each mask adds four sources, two of them
    // multi colour, which makes 64.
    for (int mask = 0; mask < 16; ++mask)
    {
        B::Steps steps;
        steps.canvasGrain = (mask & 1) != 0;
        steps.spill = (mask & 2) != 0;
        steps.fade = (mask & 4) != 0;
        steps.normalLight = (mask & 8) != 0;
        const juce::String which = " steps " + juce::String (mask);
        sources.push_back ({ "spill" + which, "frag", B::spillFragment (steps) });
        sources.push_back ({ "two colour" + which, "frag", B::twoColourFragment (steps) });
        for (bool redWeight : { false, true })
            sources.push_back ({ "multi colour" + which + (redWeight ? " red" : ""), "frag",
                                 B::multiColourFragment (0.0625f, redWeight, steps) });
    }

    // An empty sheet list is enough here, since the renderers are only asked for their shader
    // texts and draw nothing.
    SpriteSheetList noSheets;
    for (bool withNormals : { false, true })
    {
        // The renderer takes over the normal atlas.
        SpriteRendererMultiColorDualPassSurfaceNormalBrush r (noSheets, nullptr, 1.0f, nullptr, nullptr,
                                                              withNormals ? new SpriteSheet() : nullptr, 0.0f, 0.0f,
                                                              0.5f, 0.5f, 0xffffffffu);
        const juce::String which = withNormals ? " with normals" : " without normals";
        sources.push_back ({ "dual-pass colour" + which, "frag", r.fragmentShader() });
        sources.push_back ({ "height pass" + which, "frag", r.heightPassShader() });
        sources.push_back ({ "relief pass" + which, "frag", r.reliefPassShader() });
    }
    // The wet-oil dab text without and with the spill step (a photo and spill 1).
    SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (4, 4));
    // The casts give both entries the same type; a bare nullptr beside a pointer would not let the
    // list's type be deduced.
    for (SxImageRgbaBytes* wetPhoto : { (SxImageRgbaBytes*) nullptr, photo.get() })
        for (bool fetched : { false, true })
        {
            // The text that reads the framebuffer where the GL can, and the wet canvas's.
            SpriteRendererWetOilBrush wet (noSheets, nullptr, 1.0f, wetPhoto, nullptr, nullptr, 1.0f, 0.0f, 0.5f, 0.5f, 0xffffffffu);
            // This only asks for the framebuffer read. fetchesWetPaint tells whether it is
            // granted, and if not, the variant is skipped rather than failed.
            wet.fetchWetPaint = fetched;
            if (fetched && ! wet.fetchesWetPaint())
                continue;
            const juce::String name = juce::String (wetPhoto != nullptr ? "wet oil with spill" : "wet oil")
                                    + (fetched ? ", framebuffer read" : "");
            sources.push_back ({ name, "frag", wet.fragmentShader() });
            // Outside a pass the text works the dither hash out; in one it may fetch it.
            sources.push_back ({ name + ", hash fetched", "frag", DitherHashTexture::defineFor (1) + wet.fragmentShader() });
            sources.push_back ({ name + " vertex", "vert", wet.vertexShader() });
        }
    sources.push_back ({ "dither hash texture", "frag", DitherHashTexture::drawingShader() });
    // The height, relief and pattern passes drawn together, without and with canvas grain.
    SxRef<SxImageAlphaByte> canvas (SxImageAlphaByte::createBlank (4, 4));
    for (const SxImageAlphaByte* grain : { (const SxImageAlphaByte*) nullptr, (const SxImageAlphaByte*) canvas.get() })
    {
        SpriteRendererWetOilBrush wet (noSheets, grain, 1.0f, nullptr, nullptr, new SpriteSheet(), 0.0f, 0.0f, 0.5f, 0.5f, 0xffffffffu);
        sources.push_back ({ grain != nullptr ? "wet oil three targets with canvas" : "wet oil three targets", "frag",
                             wet.threeTargetsShader() });
    }
    // The vertex text is static and does not depend on the grain, so it is added once, outside the
    // loop.
    sources.push_back ({ "wet oil three targets vertex", "vert", SpriteRendererWetOilBrush::threeTargetsVertexShader() });
    expectAllCompile (sources);
}

// Covers texts that the filters generate or alter in code, where a file that compiles by itself
// says nothing about the result. Number parameters are sampled at a few values, small and large,
// because they go into building the text.
TEST (ShaderFiles, EveryAssembledFilterSourceCompiles)
{
    namespace F = filtersources;
    std::vector<Source> sources;
    // Five radii, each with and without alpha weighting, give ten generated kernels; radius 0 is
    // the edge case with nothing to blur.
    for (float radius : { 0.0f, 1.6f, 7.0f, 12.0f, 30.0f })
        for (bool alphaWeighted : { false, true })
            sources.push_back ({ "generated box " + juce::String (radius) + (alphaWeighted ? " alpha" : ""), "frag",
                                 GPUImageBoxBlur::fragmentSourceFor (radius, alphaWeighted) });
    sources.push_back ({ "generated box vertex", "vert", GPUImageBoxBlur::vertexSourceFor (1.5f) });
    for (const char* alphaKernel : { "ThreeTapBlurAlpha.frag", "BoxBlur5Alpha.frag", "BoxBlur9Alpha.frag", "BoxBlur13Alpha.frag" })
        sources.push_back ({ alphaKernel, "frag", F::withAlphaWeighting (F::file (alphaKernel)) });
    for (int mode : { 0, 1, 2, 3 })
        sources.push_back ({ "motion " + juce::String (mode), "frag", GPUImageMotionBlur::fragmentTextFor (5.0f, mode) });
    // Three files at two lengths give six texts, with one length below 1 and neither a whole
    // number.
    for (const char* flowKernel : { "AnisotropicSmooth.frag", "EdgeFlow.frag", "EdgeFlowEdgeAware.frag" })
        for (float length : { 0.3f, 7.9f })
            sources.push_back ({ flowKernel, "frag", GPUImageAnisotropicSmooth::fragmentTextFor (flowKernel, length, 0.5f) });
    for (const char* swizzled : { "StructureTensor.frag", "TensorAngle.frag", "Overlay.frag", "VividLightColorBurn.frag",
                                  "MaskBlend.frag", "RgbToLab.frag", "LabToRgb.frag" })
        sources.push_back ({ swizzled, "frag", F::withSwizzle (F::file (swizzled)) });
    sources.push_back ({ "saturate contrast gamma", "frag", F::withColourSpace (F::file ("SaturateContrastGamma.frag")) });
    SpriteSheetList noSheets;
    SpriteRendererDepthOnlyGrayNormalBrush grey (noSheets, 0.0f, 0.0f, 1.0f, 0xffffffffu);
    sources.push_back ({ "depth only grey", "frag", grey.fragmentShader() });
    sources.push_back ({ "depth only photo", "frag", grey.baseFragmentShader() });
    for (bool withNormals : { false, true })
    {
        SpriteRendererWetOilBrush wet (noSheets, nullptr, 1.0f, nullptr, nullptr, withNormals ? new SpriteSheet() : nullptr,
                                       0.0f, 0.0f, 0.5f, 0.5f, 0xffffffffu);
        sources.push_back ({ withNormals ? "wet oil with normals" : "wet oil", "frag", wet.fragmentShader() });
    }
    // GLSL needs a function declared before it is used, so these shared blocks go in front of the
    // bodies that follow. Bleed is joined with the first block only, the others with both.
    const juce::String order = shaderFile ("WetOil/ColourOrder.glsl"), pulls = shaderFile ("WetOil/Pulls.glsl");
    sources.push_back ({ "wet oil bleed", "frag", order + shaderFile ("WetOil/Bleed.glsl") });
    sources.push_back ({ "wet oil cross-bleed", "frag", order + pulls + shaderFile ("WetOil/CrossBleed.glsl") });
    sources.push_back ({ "wet oil field", "frag", order + pulls + shaderFile ("WetOil/Field.glsl") });
    // An #extension line has to come before any code in GLSL ES 1.00, and the defines before the
    // text whose conditions they switch, so both lead the joined blocks.
    sources.push_back ({ "wet oil field of two fields", "frag",
                         "#extension GL_EXT_draw_buffers : enable\n#define WITHOUT_DRAG\n#define TWO_FIELDS\n" + order + pulls
                             + shaderFile ("WetOil/Field.glsl") });
    sources.push_back ({ "wet oil cross-bleed with the pattern", "frag",
                         "#define WITHOUT_DEBUG_VIEW\n#define WITH_BRUSH_PATTERN\n" + order + pulls + shaderFile ("WetOil/CrossBleed.glsl") });
    // The shadow and shading steps with every idle step left out.
    sources.push_back ({ "shadow step without idle steps", "frag",
                         "#define WITHOUT_OCCLUSION\n#define WITHOUT_SOFTENING\n#define WITHOUT_GUIDE\n#define SHADOW_STEPS 16\n"
                             + shaderFile ("DualPass/Shadow.frag") });
    // EveryWholeStageCompiles already compiles this file without the defines. Here the steps are
    // cut out together, which would expose code left behind that still uses a name declared in a
    // removed part.
    sources.push_back ({ "shading step without idle steps", "frag",
                         "#define WITHOUT_SOFTENING\n#define WITHOUT_DAMPENING\n#define WITHOUT_SHADOW\n#define WITHOUT_SPECULAR\n"
                             + shaderFile ("DualPass/Shading.frag") });
    expectAllCompile (sources);
}
