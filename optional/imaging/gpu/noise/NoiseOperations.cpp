/*
 * Draws gradient noise on the GPU and fills roughen textures on two CPU threads. The three GPU
 * entry points share runNoiseProgram, which works out the octave weights, fetches the permutation
 * texture and runs one fragment program over the image's tiles. That texture is built from two
 * constant tables and kept in namespace variables together with the context generation it belongs
 * to, so the shared context must be acquired when it is fetched. roughenInTwoHalves uses none of
 * this: it splits the image's rows between a worker and the calling thread.
 */
#include "optional/imaging/gpu/noise/NoiseOperations.h"

#include "optional/imaging/gpu/OptionalShaderFiles.h"
#include "optional/imaging/gpu/guide/GuideTexturePassFilter.h"
#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/RoughenNoise.h"
#include "gpu/ShaderText.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace noiseoperations
{
    // Looked up twice for each texel in noisePermutationTexels. The second index is wrapped at
    // 256, so the table need not be stored twice.
    const std::array<std::uint8_t, 256> permutation {
        151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37,
        240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177,
        33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146,
        158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25,
        63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100,
        109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206,
        59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153,
        101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246,
        97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192,
        214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114,
        67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180
    };

    // Sixteen rows let v % 16 pick one directly. The last four repeat earlier rows, and each
    // component is -1, 0 or 1, which the byte encoding below relies on.
    const int gradients[16][3] = {
        { 0, 1, 1 }, { 0, 1, -1 }, { 0, -1, 1 }, { 0, -1, -1 }, { 1, 0, 1 }, { 1, 0, -1 }, { -1, 0, 1 }, { -1, 0, -1 },
        { 1, 1, 0 }, { 1, -1, 0 }, { -1, 1, 0 }, { -1, -1, 0 }, { 1, 0, -1 }, { -1, 0, -1 }, { 0, -1, 1 }, { 0, 1, 1 }
    };

    /** The permutation texture and the context generation it was made in. */
    unsigned int texture = 0;
    // Compared with the shared context's generation before the stored name is used again.
    unsigned int textureGeneration = 0;

    enum class Program { alpha, pattern1, pattern2 };

    const char* fileOf (Program program)
    {
        switch (program)
        {
            case Program::alpha:    return "NoiseAlpha.frag";
            case Program::pattern1: return "NoisePattern1.frag";
            case Program::pattern2: return "NoisePattern2.frag";
        }
        // Reached only by a value outside the enumerators; it keeps the function from ending
        // without a result.
        return "NoiseAlpha.frag";
    }

    /** Runs one noise program over the image in tiles (rule t1; noise needs no margin). */
    void runNoiseProgram (SxImageRgbaBytes& image, Program program, float scale, float strength, float roughness, float seed)
    {
        if (image.pixels == nullptr || image.width < 1 || image.height < 1)
            return;
        const auto weights = noiseWeights (roughness);
        const juce::String fragment = optionalFragmentSource (fileOf (program));
        unsigned int permutationTexture = 0;
        {
            // The block closes this scope before the tiled pass starts. The texture is fetched
            // once here and its name serves every tile.
            const ScopedGLContext gl;
            permutationTexture = gpuNoisePermutationTexture();
        }

        GpuTiledPassOptions options;
        options.source = GpuTileSource::imageItself;   // every pixel is drawn from its own texel only
        options.tileEdge = gpuOperationTileEdge (GpuTileEdgeRule::t1, 0);
        runGpuTiledPass (image, options, [&] (GpuTile& tile, GpuTileChain& chain)
        {
            auto filter = std::make_unique<GuideTexturePassFilter>();
            filter->build (gpuImageVertexShaderText(), fragment, 1);
            filter->setFloat (seed, "seed");
            filter->setFloat (scale * 0.325f, "scale");
            // The uniforms are named weight1 to weight7, one above the array index.
            for (int i = 0; i < 7; ++i)
                filter->setFloat (weights[(size_t) i], "weight" + juce::String (i + 1));
            // The size of the whole image, not of the tile: together with the tile offset it lets
            // the program place its pixels in the image.
            filter->setFloat ((float) image.width, "imageWidth");
            filter->setFloat ((float) image.height, "imageHeight");
            // The alpha program takes no strength, which is why gpuNoiseAlphaImage can pass 0.
            if (program != Program::alpha)
                filter->setFloat (strength, "strength");
            filter->addGuideTexture (4, "permTexture", permutationTexture);
            filter->setTileOffset (tile.outer.left, tile.outer.top);
            chain.append (std::move (filter));
        });
    }
}

// Roughness 0 gives m = 0.55, with a first weight of about 0.457 and a last of about 0.013.
// Roughness 1 gives m = 0.85, with about 0.221 and 0.083, so the fine octaves count for more.
std::array<float, 7> noiseWeights (float roughness) noexcept
{
    const float m = 0.55f + 0.3f * roughness;
    std::array<float, 7> weights {};
    float power = 1.0f, sum = 0.0f;
    for (auto& w : weights)
    {
        w = power;
        sum += power;
        power *= m;
    }
    for (auto& w : weights)
        w /= sum;
    return weights;
}

const std::array<std::uint8_t, 256>& noisePermutationTable() noexcept
{
    return noiseoperations::permutation;
}

std::array<std::uint8_t, 256 * 256 * 4> noisePermutationTexels()
{
    const auto& p = noiseoperations::permutation;
    // The array is 262144 bytes and is returned by value, so a caller keeping it in a local needs
    // that much stack.
    std::array<std::uint8_t, 256 * 256 * 4> texels {};
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
        {
            const int v = p[(size_t) ((j + p[(size_t) i]) % 256)];
            const int* g = noiseoperations::gradients[v % 16];
            // Rows follow i and columns follow j, four bytes a texel: i = 1, j = 2 starts at byte
            // (256 + 2) x 4 = 1032.
            std::uint8_t* texel = texels.data() + ((size_t) i * 256 + (size_t) j) * 4;
            // Maps -1, 0, 1 to 0, 64, 128, which fits a byte. For v = 37 the row is 5, gradient
            // (1, 0, -1), stored as 128, 64, 0.
            for (int c = 0; c < 3; ++c)
                texel[c] = (std::uint8_t) (64 * g[c] + 64);
            texel[3] = (std::uint8_t) v;
        }
    return texels;
}

unsigned int gpuNoisePermutationTexture()
{
    // One texture for the life of the context; a new context needs a new one.
    const unsigned int generation = GPUImageOpenGLESContext::sharedContext()->getGeneration();
    // Both tests are needed: 0 means no texture was made yet, and a name from another generation
    // does not belong to the current context.
    if (noiseoperations::texture != 0 && noiseoperations::textureGeneration == generation)
        return noiseoperations::texture;

    const auto texels = noisePermutationTexels();
    GLuint name = 0;
    glActiveTexture (GL_TEXTURE4);
    glGenTextures (1, &name);
    glBindTexture (GL_TEXTURE_2D, name);
    // Rows are 1024 bytes long, a multiple of 4, so the upload expects no padding between them.
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Texels hold table values that must not be blended with their neighbours. The default
    // minifying filter would also need mipmaps, and only level 0 is uploaded.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Makes unit 0 active again for code that binds without choosing a unit; the new texture stays
    // bound to unit 4.
    glActiveTexture (GL_TEXTURE0);
    noiseoperations::texture = name;
    noiseoperations::textureGeneration = generation;
    return name;
}

void gpuNoiseAlphaImage (SxImageAlphaByte& target, float scale, float roughness, float seed)
{
    if (target.pixels == nullptr || target.width < 1 || target.height < 1)
        return;
    // The noise is drawn on a separate RGBA canvas and its red byte copied back, so the target's
    // old bytes have no influence.
    SxRef<SxImageRgbaBytes> canvas (SxImageRgbaBytes::createBlank (target.width, target.height));
    noiseoperations::runNoiseProgram (*canvas, noiseoperations::Program::alpha, scale, 0.0f, roughness, seed);
    for (std::size_t i = 0, n = target.getPixelCount(); i < n; ++i)
        target.pixels[i] = PackedArgb::getRed (canvas->pixels[i]);
}

void gpuApplyNoisePattern1 (SxImageRgbaBytes& image, float scale, float strength, float roughness, float seed)
{
    noiseoperations::runNoiseProgram (image, noiseoperations::Program::pattern1, scale, strength, roughness, seed);
}

void gpuApplyNoisePattern2 (SxImageRgbaBytes& image, float scale, float strength, float roughness, float seed)
{
    noiseoperations::runNoiseProgram (image, noiseoperations::Program::pattern2, scale, strength, roughness, seed);
}

void roughenInTwoHalves (SxImageAlphaByte& image, float grainSize, float scale, int seed)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    // Rounds down: 7 rows split into 3 and 4, and a single row goes wholly to the lower half.
    const int upperRows = image.height / 2;

    // Two views of the image's own rows; each gives its bytes back before it goes.
    struct View
    {
        SxRef<SxImageAlphaByte> image { SxImageAlphaByte::createEmpty() };
        View (std::uint8_t* bytes, int width, int height)
        {
            image->pixels = height > 0 ? bytes : nullptr;
            image->width = width;
            image->height = height;
        }
        // The bytes belong to the caller's image, so the view's image must not hold them when it
        // is destroyed.
        ~View() { image->pixels = nullptr; }
    };
    View upper (image.pixels, image.width, upperRows);
    // Alpha rows are packed at one byte a pixel: with width 100 and 3 upper rows the lower half
    // starts at byte 300. The halves do not overlap, so the threads need no lock.
    View lower (image.pixels + (std::size_t) upperRows * (std::size_t) image.width, image.width, image.height - upperRows);

    GenerateRoughenImageThread worker;
    worker.image = upper.image.get();
    worker.noiseSize = grainSize;
    worker.scale = scale;
    worker.seed = seed;
    if (upperRows > 0)
        worker.startThread();
    // The last argument is the row offset, so the lower half continues the texture where the upper
    // one ends.
    generateRoughenRows (*lower.image, grainSize, scale, seed, 0.0f, (float) upperRows);
    // -1 waits without a time limit. The worker writes through the upper view, so it must finish
    // before the views go. If it was never started, this returns at once.
    worker.waitForThreadToExit (-1);
}
