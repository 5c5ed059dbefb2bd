/*
 * The painting is built on the GPU from the region maps, a tensor image and the palette. The three
 * maps are packed into one image, and each tile of it is uploaded together with the corresponding
 * part of the tensors. For every palette entry a painter draws a fill, an outline and then a run
 * of wet passes, each reading the framebuffer that the pass before it wrote. A running pass count
 * decides which of the two framebuffers is next, so each pass must advance it correctly. The tile
 * interiors are made opaque and copied into the destination.
 */
#include "optional/imaging/watercolour/WatercolourPaint.h"

#include "optional/imaging/gpu/OptionalShaderFiles.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"
#include "optional/imaging/watercolour/WatercolourInfuse.h"
#include "optional/imaging/watercolour/WatercolourTargets.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderText.h"
#include "gpu/TileRects.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/FilterTextures.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace watercolourpaint
{
    // Overlap in painting pixels around each tile; only the interior is copied to the destination.
    // The tensor tiles get the same margin scaled to their own size.
    constexpr int margin = 150;

    // The values index the program and generation arrays in programFor, so a new pass needs longer
    // arrays too.
    enum class Pass { fill = 0, outline = 1, wet = 2 };

    GLProgram& programFor (Pass pass)
    {
        static std::unique_ptr<GLProgram> programs[3];
        static unsigned int generations[3] = { 0, 0, 0 };
        const auto i = (size_t) pass;
        juce::String source;
        switch (pass)
        {
            case Pass::fill:    source = optionalFragmentSource ("WatercolourFill.frag"); break;
            case Pass::outline: source = optionalFragmentSource ("WatercolourOutline.frag"); break;
            // The length is put into the shader text before it is compiled, so changing it takes a
            // new program and cannot be done with a uniform.
            case Pass::wet:     source = optionalFragmentSource ("WatercolourWet.frag").replace ("HARD_CODED_LENGTH", "7"); break;
        }
        return watercolourProgram (programs[i], generations[i], source);
    }

    /** A texture holding the image's pixels (LINEAR, clamped); the caller deletes it. */
    unsigned int uploadTexture (const SxImageRgbaBytes& image)
    {
        const unsigned int texture = filtertextures::createTexture (0);
        filtertextures::uploadRgba (image.pixels, image.width, image.height);
        return texture;
    }

    // The alpha comes from the argument and the colour word's own alpha is ignored. A glUniform
    // call acts on the program in use, so begin must have run first.
    void setColour (GLProgram& program, const char* name, std::uint32_t colour, float alpha)
    {
        glUniform4f (program.uniformIndex (name), PackedArgb::getRed (colour) / 255.0f, PackedArgb::getGreen (colour) / 255.0f,
                     PackedArgb::getBlue (colour) / 255.0f, alpha);
    }

    /** The tiles' painter: counts the passes and draws each into the framebuffer its
        parity names, reading the other one. */
    struct Painter
    {
        WatercolourTargets& targets;
        // The painter only borrows both textures; the tile loop creates and deletes them.
        unsigned int regionTexture, tensorTexture;
        PixelRect tile;   ///< the tile's place in the whole painting
        // Passes completed so far in this tile. At 0 the next pass draws into framebuffer 0 and
        // reads 1, at 1 the other way round.
        int pass = 0;

        int drawTarget() const { return pass % 2 == 0 ? 0 : 1; }

        // Makes the program current and sets the texel size that the passes share. It comes before
        // the pass's own uniforms, which would otherwise go to the previous program.
        GLProgram& begin (Pass kind)
        {
            GLProgram& program = programFor (kind);
            program.use();
            glUniform1f (program.uniformIndex ("texelWidth"), 1.0f / (float) targets.getWidth());
            glUniform1f (program.uniformIndex ("texelHeight"), 1.0f / (float) targets.getHeight());
            return program;
        }

        void draw (int into)
        {
            drawWatercolourPass (targets.framebuffer (into), targets.getWidth(), targets.getHeight());
            glActiveTexture (GL_TEXTURE0);
        }

        // Draws two passes but advances the count only at the end, so the outline's target has to
        // be named explicitly as the opposite of the fill's. Adding 2 keeps the parity, and the
        // outline's framebuffer then counts as the last written.
        void fillAndOutline (std::uint32_t colour, float darkness, float colourId, float outlineGain)
        {
            GLProgram& fill = begin (Pass::fill);
            bindWatercolourTexture (fill, "inputImageTexture", 0, regionTexture);
            bindWatercolourTexture (fill, "accumulateWetTexture", 4, targets.texture (1 - drawTarget()));
            glUniform1f (fill.uniformIndex ("colorID"), colourId);
            glUniform1f (fill.uniformIndex ("perceivedColor"), darkness);
            setColour (fill, "fillColor", colour, 1.0f);
            // Tells the fill where the tile lies in the whole painting, since its own coordinates
            // start again in each tile.
            glUniform2f (fill.uniformIndex ("tileOffset"), tile.left, tile.top);
            draw (drawTarget());

            // The outline reads what the fill wrote.
            const int outlineTarget = 1 - drawTarget();
            GLProgram& outline = begin (Pass::outline);
            bindWatercolourTexture (outline, "inputImageTexture", 0, regionTexture);
            bindWatercolourTexture (outline, "accumulateWetTexture", 4, targets.texture (1 - outlineTarget));
            glUniform1f (outline.uniformIndex ("colorID"), colourId);
            // A smooth S-curve of the darkness, scaled by the gain, plus a fifth of the darkness
            // itself. With gain 1, darkness 0.25 gives 0.125 + 0.05 = 0.175, while 0.5 gives 0.5
            // and 1 gives 1, so light colours get much weaker outlines.
            glUniform1f (outline.uniformIndex ("perceivedColor"),
                         0.8f * outlineGain * darkness * darkness * (3.0f - 2.0f * darkness) + 0.2f * darkness);
            setColour (outline, "outlineColor", colour, 0.7f);
            draw (outlineTarget);
            pass += 2;
        }

        // One wet pass, which takes the painting so far as its input image. The index k reaches
        // the shader as filterPass and starts again at 0 for each entry, unlike the running pass
        // count.
        void wet (int k, float sigma, float docScale)
        {
            GLProgram& program = begin (Pass::wet);
            bindWatercolourTexture (program, "inputImageTexture", 0, targets.texture (1 - drawTarget()));
            bindWatercolourTexture (program, "tensorImageTexture", 3, tensorTexture);
            bindWatercolourTexture (program, "regionTexture", 4, regionTexture);
            glUniform1f (program.uniformIndex ("SIGMA"), sigma);
            glUniform1f (program.uniformIndex ("DOC_SCALE"), docScale);
            glUniform1i (program.uniformIndex ("filterPass"), k);
            draw (drawTarget());
            // Advanced only after the draw, because the texture read and the framebuffer written
            // are both derived from the old count.
            pass += 1;
        }

        /** The framebuffer written last. */
        int lastWritten() const { return pass % 2 == 1 ? 0 : 1; }
    };

    // Maps larger than the painting are accepted, and their extra columns and rows are ignored.
    bool covers (const SxImageAlphaByte& map, int width, int height)
    {
        return map.pixels != nullptr && map.width >= width && map.height >= height;
    }
}

void gpuWatercolorPaint (SxImageRgbaBytes& destination, const SxImageRgbaBytes& tensors, const SxImageAlphaByte& brightness,
                         const SxImageAlphaByte& colourIds, const SxImageAlphaByte& secondBrightness,
                         const std::vector<std::uint32_t>& palette, const WatercolourPaintSettings& settings)
{
    const int width = destination.width, height = destination.height;
    // Unsuitable input returns before anything is drawn, so the destination keeps its pixels.
    if (destination.pixels == nullptr || width < 1 || height < 1 || tensors.pixels == nullptr || tensors.width < 1 || tensors.height < 1
         || ! watercolourpaint::covers (brightness, width, height) || ! watercolourpaint::covers (colourIds, width, height)
         || ! watercolourpaint::covers (secondBrightness, width, height))
        return;

    // A = 255, R = brightness, G = colour ID, B = second brightness.
    SxRef<SxImageRgbaBytes> region (SxImageRgbaBytes::createBlank (width, height));
    // Each map is indexed with its own width, as it may be wider than the painting.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            region->pixels[(size_t) y * (size_t) width + (size_t) x]
                = PackedArgb::fromArgb (255, brightness.pixels[(size_t) y * (size_t) brightness.width + (size_t) x],
                                        colourIds.pixels[(size_t) y * (size_t) colourIds.width + (size_t) x],
                                        secondBrightness.pixels[(size_t) y * (size_t) secondBrightness.width + (size_t) x]);

    const float docScale = (float) std::max (width, height) / 1024.0f * settings.scale;
    // Strength of the wet passes: a passAmount of 1 gives 0.5, and boost adds another 0.5.
    const float a = settings.passAmount * 0.5f + (settings.boost ? 0.5f : 0.0f);
    // Zero for an empty palette, but the division by it stands inside the loop over the palette
    // and is then not reached.
    const float entries = (float) palette.size();
    const int edge = watercolourTileEdge();
    const ScopedGLContext gl;
    const StrokePoint size { (float) width, (float) height };
    int columns = 0, rows = 0;
    computeTileCounts (size, edge, columns, rows);
    const bool single = columns * rows == 1;
    // Tensor pixels per painting pixel, the smaller of the two directions. Tensors 1000 wide for a
    // painting 4000 wide give 0.25, so an edge of 3000 becomes 750 and the margin of 150 becomes
    // 37.
    const float ratio = std::min ((float) tensors.width / (float) width, (float) tensors.height / (float) height);

    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            PixelRect outer, margins;
            computeTileRectWithMargin (outer, size, edge, column, row, watercolourpaint::margin, margins);
            const auto regionTile = single ? sxRetain (region.get()) : cutImageRect (*region, outer);
            const auto tensorTile = single ? sxRetain (const_cast<SxImageRgbaBytes*> (&tensors))
                                           : cutImageRect (tensors, companionTileRect (tensors.width, tensors.height,
                                                                                       std::max ((int) ((float) edge * ratio), 1), column, row,
                                                                                       (int) (ratio * (float) watercolourpaint::margin)));
            const int w = regionTile->width, h = regionTile->height;
            unsigned int regionTexture = watercolourpaint::uploadTexture (*regionTile);
            unsigned int tensorTexture = watercolourpaint::uploadTexture (*tensorTile);

            WatercolourTargets targets (w, h, { 1.0f, 1.0f, 1.0f, 1.0f });
            // The painting starts from white, over which the entries are laid in palette order.
            watercolourpaint::Painter painter { targets, regionTexture, tensorTexture, outer };
            for (size_t j = 0; j < palette.size(); ++j)
            {
                const float darkness = (float) (1.0 - perceivedColourBrightness (palette[j]));
                const float colourId = (float) (j + 1) / 255.0f;
                painter.fillAndOutline (palette[j], darkness, colourId, settings.outlineGain);

                // Runs from 6/255 when both amounts are 0 to 18/255 when both are 1, with
                // sigmaAmount weighing three times as much as a.
                const float sigma = (a * 0.25f + settings.sigmaAmount * 0.75f) * 12.0f / 255.0f + 6.0f / 255.0f;
                // Lighter colours run further: with a = 0.5 and a document scale of 1, darkness 1
                // gives 0.6 and darkness 0 gives 1.2.
                const float runLength = (a * 0.5f + 0.35f) * (2.0f - darkness) * docScale;
                // The passes are shared out among the entries, so a larger palette gets fewer for
                // each. Ten entries with a = 0.5 give 25.5 x 0.7 x 0.625 = 11.16, and the loop
                // then runs 12 times, for k = 0 to 11.
                const float wetPasses = 255.0f / entries * 0.7f * (a * 0.75f + 0.25f);
                for (int k = 0; (float) k < wetPasses; ++k)
                    painter.wet (k, sigma, runLength);
            }

            SxRef<SxImageRgbaBytes> result (SxImageRgbaBytes::createBlank (w, h));
            // Which framebuffer holds the result depends on the parity of all passes drawn in this
            // tile, so the painter is asked.
            targets.readInto (painter.lastWritten(), result->pixels);
            // The passes carry the region ID in alpha; the painting is opaque.
            for (std::size_t i = 0, n = result->getPixelCount(); i < n; ++i)
                result->pixels[i] = PackedArgb::withAlpha (result->pixels[i], 255);
            copyTileInteriorIntoImage (destination, reinterpret_cast<const uint8_t*> (result->pixels), w * 4, outer, margins);
            // Both textures were made for this tile alone and are deleted while the context is
            // still held.
            filtertextures::deleteTexture (regionTexture);
            filtertextures::deleteTexture (tensorTexture);
        }
}

void gpuWatercolorPaint (SxImageRgbaBytes& destination, const SxImageRgbaBytes& tensors, const WatercolourRegionMaps& maps,
                         const std::vector<std::uint32_t>& palette, const WatercolourPaintSettings& settings)
{
    // The references are checked before they are dereferenced; the sizes and pixels of the maps
    // are checked by the overload called next.
    if (maps.brightness == nullptr || maps.colourIds == nullptr || maps.secondBrightness == nullptr)
        return;
    gpuWatercolorPaint (destination, tensors, *maps.brightness, *maps.colourIds, *maps.secondBrightness, palette, settings);
}
