/*
 * Palette regions are turned into brightness and ID maps on the GPU, tile by tile. For each tile
 * the ID image and a matching cut of packed noise are uploaded, and a filter chain makes a mask of
 * one palette entry, then blurs and roughens it twice. Every entry reruns that chain and makes two
 * accumulation draws that alternate between two framebuffers, so the second framebuffer holds the
 * state after each entry. The tile interiors are gathered in one output image, whose channels are
 * finally split into the three maps. The noise maps and the linked programs outlive a call and are
 * shared by later ones.
 */
#include "optional/imaging/watercolour/WatercolourInfuse.h"

#include "optional/imaging/gpu/OptionalShaderFiles.h"
#include "optional/imaging/gpu/guide/GuideTexturePassFilter.h"
#include "optional/imaging/gpu/noise/NoiseOperations.h"
#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"
#include "optional/imaging/watercolour/WatercolourTargets.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/ShaderText.h"
#include "gpu/TileRects.h"
#include "gpu/filters/GPUImageGaussianBlur.h"
#include "gpu/filters/GPUImageTextureSamplingFilter.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/ToneAdjustments.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace watercolourinfuse
{
    // Pixels of overlap around a tile, so that the blurs and the roughening near a tile's edge
    // read real neighbours; only the interior is copied to the output.
    constexpr int margin = 150;

    /** The roughen textures of the last size asked for: coarse 1, coarse 2, fine. */
    struct NoiseMaps
    {
        std::array<SxRef<SxImageAlphaByte>, 3> maps;
    };
    // Shared by successive calls and changed without a lock here, so two calls must not overlap.
    NoiseMaps noiseMaps;

    void ensureNoiseMaps (int width, int height, float docScale)
    {
        struct Recipe { float grain; int seed; float contrast; };
        // The two coarse recipes differ only in their seed, which gives two patterns of equal
        // grain and contrast. The order fixes the array positions that packNoise relies on.
        const Recipe recipes[3] = { { 30.0f, 0, 0.25f }, { 30.0f, 5, 0.25f }, { 1.75f, 0, 0.2f } };
        for (size_t i = 0; i < 3; ++i)
        {
            auto& map = noiseMaps.maps[i];
            if (map != nullptr && map->width == width && map->height == height)
                continue;
            map = sxAdopt (SxImageAlphaByte::createBlank (width, height));
            roughenInTwoHalves (*map, recipes[i].grain, docScale, recipes[i].seed);
            brightnessContrastAlpha (*map, *map, 0.0f, recipes[i].contrast);
        }
    }

    /** R = coarse map 1, G = fine map, B = coarse map 2, A = 0. */
    SxRef<SxImageRgbaBytes> packNoise()
    {
        const auto& m = noiseMaps.maps;
        SxRef<SxImageRgbaBytes> packed (SxImageRgbaBytes::createBlank (m[0]->width, m[0]->height));
        // One flat index reads all three maps, so they must have the same size. The fine map sits
        // last in the array but goes to green, the second coarse one to blue.
        for (std::size_t i = 0, n = packed->getPixelCount(); i < n; ++i)
            packed->pixels[i] = PackedArgb::fromArgb (0, m[0]->pixels[i], m[2]->pixels[i], m[1]->pixels[i]);
        return packed;
    }

    // The numbers matter: they index the program arrays and are written into the shader text in
    // place of WRITE_MODE.
    enum class Write { full = 0, blueOnly = 1, roughened = 2 };

    // Each mode has its own program, because the mode is fixed in the source text and not passed
    // as a uniform. The statics keep the programs between calls.
    GLProgram& accumulationProgram (Write mode)
    {
        static std::unique_ptr<GLProgram> programs[3];
        static unsigned int generations[3] = { 0, 0, 0 };
        const auto i = (size_t) mode;
        return watercolourProgram (programs[i], generations[i],
                                   optionalFragmentSource ("WatercolourAccumulate.frag").replace ("WRITE_MODE", juce::String ((int) mode)));
    }

    // Builds one roughening step that reads the noise as a guide texture on unit 4. The filter is
    // given only the texture's number, so the noise input must keep that texture until the last
    // entry has been drawn.
    std::unique_ptr<GuideTexturePassFilter> makeRoughen (const char* file, const char* name, unsigned int noiseTexture,
                                                         float seed, float width, float height)
    {
        auto filter = std::make_unique<GuideTexturePassFilter>();
        filter->setUseProgramCache (true);
        filter->setFilterName (name);
        filter->build (gpuImageVertexShaderText(), optionalFragmentSource (file), 1);
        filter->addGuideTexture (4, "noiseMapSource", noiseTexture);
        filter->setFloat (seed + 1.0f, "seed");
        filter->setFloat (1.0f, "scale");
        filter->setVec2 ({ width, height }, "noiseMapSize");
        return filter;
    }

    std::unique_ptr<GPUImageGaussianBlur> makeBlur (const char* name, float radius)
    {
        auto blur = std::make_unique<GPUImageGaussianBlur>();
        blur->setName (name);
        // A negative radius from the settings is raised to 0 before it serves as sigma.
        blur->setupWithSigma (std::max (radius, 0.0f), 1, false);
        return blur;
    }

    /** One accumulation draw into the target framebuffer from the mask texture and the
        other framebuffer's texture. */
    void accumulate (Write mode, WatercolourTargets& targets, int into, unsigned int maskTexture, float brightness, float colourId)
    {
        GLProgram& program = accumulationProgram (mode);
        // Without a linked program the draw is skipped and the target framebuffer keeps its former
        // content.
        if (! program.isLinked())
            return;
        program.use();
        bindWatercolourTexture (program, "inputImageTexture", 0, maskTexture);
        // The earlier state comes from the other framebuffer, because OpenGL leaves the result
        // undefined when a draw samples the texture it is rendering into.
        bindWatercolourTexture (program, "accumulateTexture", 4, targets.texture (1 - into));
        glUniform1f (program.uniformIndex ("texelWidth"), 1.0f / (float) targets.getWidth());
        glUniform1f (program.uniformIndex ("texelHeight"), 1.0f / (float) targets.getHeight());
        glUniform1f (program.uniformIndex ("adjustedFBOWidth"), 1.0f);
        glUniform1f (program.uniformIndex ("adjustedFBOHeight"), 1.0f);
        glUniform1f (program.uniformIndex ("perceivedColor"), brightness);
        glUniform1f (program.uniformIndex ("colorID"), colourId);
        drawWatercolourPass (targets.framebuffer (into), targets.getWidth(), targets.getHeight());
        glActiveTexture (GL_TEXTURE0);
    }
}

// The weights add up to 1, so white gives 1 and black 0; pure red gives sqrt(0.241), about 0.49.
// The alpha byte plays no part.
double perceivedColourBrightness (std::uint32_t colour) noexcept
{
    const double r = PackedArgb::getRed (colour) / 255.0, g = PackedArgb::getGreen (colour) / 255.0, b = PackedArgb::getBlue (colour) / 255.0;
    return std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
}

int watercolourTileEdge()
{
    const int limit = gpuOperationMaxTextureSize();
    // The 300 leaves room for a margin of 150 on both sides. A limit of 2048 gives 1748 x 0.95 =
    // 1660, and 4096 would give 3606, which is cut to 3000. Limits below 2048 count as 2048.
    int edge = (int) std::min (3000.0f, ((float) std::max (limit, 2048) - 300.0f) * 0.95f);
    // The test limit can only lower the edge; zero or a negative value means that none is set.
    if (const int testLimit = tiledOperationTileEdgeLimit(); testLimit > 0)
        edge = std::min (edge, testLimit);
    return edge;
}

WatercolourRegionMaps gpuWatercolorInfuse (const SxImageRgbaBytes& colourIds, const std::vector<std::uint32_t>& palette,
                                           const WatercolourInfuseSettings& settings)
{
    // Negative sizes become 0, and the maps are created before the check for pixels so that the
    // early return hands them back as well.
    const int width = std::max (colourIds.width, 0), height = std::max (colourIds.height, 0);
    WatercolourRegionMaps maps;
    maps.brightness = sxAdopt (SxImageAlphaByte::createBlank (width, height));
    maps.colourIds = sxAdopt (SxImageAlphaByte::createBlank (width, height));
    maps.secondBrightness = sxAdopt (SxImageAlphaByte::createBlank (width, height));
    if (colourIds.pixels == nullptr || width < 1 || height < 1)
        return maps;

    // An image of 2048 x 1024 at scale 1 has a document scale of 2, so the second blur below is
    // 5.5 pixels, or 3.5 with the fine setting.
    const float docScale = (float) std::max (width, height) / 1024.0f * settings.scale;
    const int edge = watercolourTileEdge();
    // Must run before packNoise, which dereferences the three maps without a check.
    watercolourinfuse::ensureNoiseMaps (width, height, docScale);
    const auto packedNoise = watercolourinfuse::packNoise();
    SxRef<SxImageRgbaBytes> output (SxImageRgbaBytes::createBlank (width, height));

    const ScopedGLContext gl;
    const StrokePoint size { (float) width, (float) height };
    int columns = 0, rows = 0;
    computeTileCounts (size, edge, columns, rows);
    const bool single = columns * rows == 1;
    const float secondRadius = docScale * (settings.fineSecondBlur ? 1.75f : 2.75f);

    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            PixelRect outer, margins;
            computeTileRectWithMargin (outer, size, edge, column, row, watercolourinfuse::margin, margins);
            // A single tile covers the whole image, so the image itself is retained and no copy is
            // cut. The const_cast only serves the reference type; the pixels are just read for the
            // upload.
            const auto sourceTile = single ? sxRetain (const_cast<SxImageRgbaBytes*> (&colourIds)) : cutImageRect (colourIds, outer);
            // Noise is cut from the whole-image maps with the same rectangle as the source, so the
            // grain runs on across tile borders.
            const auto noiseTile = single ? sxRetain (packedNoise.get()) : cutImageRect (*packedNoise, outer);
            const int w = sourceTile->width, h = sourceTile->height;

            GPUImageRawDataInput source, noise;
            source.uploadBytes (reinterpret_cast<const uint8_t*> (sourceTile->pixels), { (float) w, (float) h });
            noise.uploadBytes (reinterpret_cast<const uint8_t*> (noiseTile->pixels), { (float) w, (float) h });

            // source -> region mask -> blur -> roughen -> blur -> roughen
            GpuTileChain chain;
            auto maskNode = std::make_unique<GPUImageTextureSamplingFilter>();
            maskNode->setUseProgramCache (true);
            maskNode->setFilterName ("kGPUImageWatercolorInfuseFragmentShaderString");
            maskNode->initWithShaders (gpuImageVertexShaderText(),
                                       optionalFragmentSource ("WatercolourRegionMask.frag"));
            // The reference is kept because the mask's colour ID changes with every entry, and its
            // output is also read directly, before the blurs.
            auto& mask = chain.append (std::move (maskNode));
            // This radius is in pixels as given, whereas the second blur grows with the document
            // scale.
            chain.append (watercolourinfuse::makeBlur ("GaussianBlurFilter2", settings.edgeBlurRadius));
            chain.append (watercolourinfuse::makeRoughen ("WatercolourRoughenEdge.frag", "kGPUImageWatercolorRoughenEdgeFragmentShaderString",
                                                          noise.getOutputTexture(), settings.seed, (float) w, (float) h));
            chain.append (watercolourinfuse::makeBlur ("GaussianBlurFilter4", secondRadius));
            auto& roughened = chain.append (watercolourinfuse::makeRoughen ("WatercolourRoughenEdge2.frag",
                                                                            "kGPUImageWatercolorRoughenEdge2FragmentShaderString",
                                                                            noise.getOutputTexture(), settings.seed, (float) w, (float) h));
            source.addTarget (chain.first());

            // Stored (0, 1, 0, 0) reads as full brightness, no colour, nothing claimed.
            WatercolourTargets targets (w, h, { 0.0f, 1.0f, 0.0f, 0.0f });
            for (size_t j = 0; j < palette.size(); ++j)
            {
                const double brightness = perceivedColourBrightness (palette[j]);
                const double darkness = 1.0 - brightness;
                // ID 0 is kept for no entry, so entry 0 becomes 1/255, the value a stored byte of
                // 1 has when sampled. An ID has to fit one byte, which the palette reaches with
                // its 255th entry.
                const float colourId = (float) (j + 1) / 255.0f;
                mask.setFloat (colourId, "colorID");
                // Runs the chain again over the uploaded pixels; the ID must be set first, or the
                // masks would still be those of the previous entry.
                source.processData();

                // At toneSplit 0.5 an entry claims everything when its darkness is at most 0.2875
                // or above 0.785; a mid grey of 128, darkness about 0.498, lies between and takes
                // the blue-only mode. At 0 the two ranges overlap, so no entry is left out.
                const bool claimsAll = darkness <= 0.575 - 0.575 * (double) settings.toneSplit
                                        || darkness > 0.57 + 0.43 * (double) settings.toneSplit;
                // The first draw takes the plain region mask into framebuffer 0 and reads
                // framebuffer 1, where the previous entry ended. The second takes the end of the
                // chain into framebuffer 1 and reads what the first has just written, so their
                // order cannot be swapped.
                watercolourinfuse::accumulate (claimsAll ? watercolourinfuse::Write::full : watercolourinfuse::Write::blueOnly,
                                               targets, 0, mask.getOutputTexture(), (float) brightness, colourId);
                watercolourinfuse::accumulate (watercolourinfuse::Write::roughened, targets, 1, roughened.resultTexture(),
                                               (float) brightness, colourId);
            }

            SxRef<SxImageRgbaBytes> result (SxImageRgbaBytes::createBlank (w, h));
            // Framebuffer 1 is the target of each entry's second draw and so holds the finished
            // state.
            targets.readInto (1, result->pixels);
            copyTileInteriorIntoImage (*output, reinterpret_cast<const uint8_t*> (result->pixels), w * 4, outer, margins);
            // The chain is unhooked from the source before the textures are released, once the
            // last entry has been drawn.
            source.removeAllTargets();
            source.releaseResources();
            noise.releaseResources();
        }

    // Red, green and blue carry the three results. Where nothing was claimed, the starting value
    // comes back as red 255 with green and blue 0.
    for (std::size_t i = 0, n = output->getPixelCount(); i < n; ++i)
    {
        maps.brightness->pixels[i] = PackedArgb::getRed (output->pixels[i]);
        maps.colourIds->pixels[i] = PackedArgb::getGreen (output->pixels[i]);
        maps.secondBrightness->pixels[i] = PackedArgb::getBlue (output->pixels[i]);
    }
    return maps;
}
