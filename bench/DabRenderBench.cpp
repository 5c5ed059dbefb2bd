#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

/* Dab rendering against the raw limit of the GL implementation. Every benchmark draws
   100,000 dabs of one size (the argument: 32, 64 or 160 px) from one atlas into a
   4000 x 3000 target and reads it back. "Raw" is a bare GLES2 pass of the same textured
   quads in one draw call; each renderer reports its throughput as a ratio to it
   ("xRaw", measured in the same run) and the calling thread's CPU time per dab
   ("threadUs/dab"). On a busy machine the wall-clock rates swing with the load; the
   CPU time of all threads per dab ("cpuUs/dab", as a ratio to the raw pass "xRawCpu")
   measures the work itself. */
namespace
{
    constexpr int kTargetWidth = 4000, kTargetHeight = 3000;
    constexpr int kDabCount = 100000;

    /** 100,000 dabs of the size spread over the target, seeded. */
    template <typename DabType>
    void fillDabs (SpriteList& list, const SpriteSheet& sheet, float dabSize)
    {
        juce::Random random (1234);
        for (int i = 0; i < kDabCount; ++i)
        {
            auto dab = std::make_unique<DabType>();
            dab->setPosition (random.nextFloat() * (kTargetWidth - dabSize), random.nextFloat() * (kTargetHeight - dabSize));
            dab->setSize (dabSize, dabSize);
            dab->setRotation (random.nextFloat() * 6.2831853f);
            dab->setOpacity (0.5f + 0.5f * random.nextFloat());
            dab->colour1 = PackedArgb::fromArgb (255, (uint8_t) random.nextInt (256), (uint8_t) random.nextInt (256),
                                                 (uint8_t) random.nextInt (256));
            dab->colour2 = PackedArgb::fromArgb (255, 40, 40, 40);
            dab->setCanvasStrength (0.3f);
            dab->setSheetFrame (sheet, i % 16);
            if constexpr (std::is_same_v<DabType, Sprite3Color>)
            {
                dab->setFadeFrame1 (i % 16);
                dab->setFadeFrame2 ((i + 5) % 16);
            }
            list.add (std::move (dab));
        }
    }

    /** The atlas in a sheet list, 100,000 dabs of DabType on it and a blank target. */
    template <typename DabType>
    struct DabScene
    {
        explicit DabScene (float dabSize)
        {
            sheets.add (atlas.get());
            fillDabs<DabType> (list, *atlas, dabSize);
        }

        std::unique_ptr<SpriteSheet> atlas = benchsupport::makeSoftRoundAtlas();
        SpriteSheetList sheets;
        SpriteList list;
        SxRef<SxImageRgbaBytes> target = sxAdopt (SxImageRgbaBytes::createBlank (kTargetWidth, kTargetHeight));
    };

    /** A 128 x 128 canvas grain. */
    SxRef<SxImageAlphaByte> makeCanvas()
    {
        SxRef<SxImageAlphaByte> canvas (SxImageAlphaByte::createBlank (128, 128));
        for (int i = 0; i < 128 * 128; ++i)
            canvas->pixels[i] = (uint8_t) ((i * 37) & 0xff);
        return canvas;
    }

    /** False, with the benchmark skipped, when there is no GL context; otherwise the
        GL limits the renderers read are known. */
    bool glReady (benchmark::State& state)
    {
        if (! GPUImageOpenGLESContext::isGpuAvailable())
        {
            state.SkipWithError ("no GL context");
            return false;
        }
        if (maxTextureSize <= 0)
            storeMaxTextureSize();
        return true;
    }

    double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    double processSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    //==============================================================================
    /** The raw limit: one program that samples the atlas at the quad's texture
        coordinates, the quads of the dabs (corners placed on the CPU beforehand) uploaded
        and drawn with one call into a framebuffer of the target's size with the renderers'
        blending, then the whole target read back. */
    class RawQuadPass
    {
    public:
        explicit RawQuadPass (const DabScene<Sprite>& scene)
        {
            GPUImageOpenGLESContext::acquire();
            program = std::make_unique<GLProgram> (
                "attribute vec2 a_position;\n"
                "attribute vec2 a_tex_coords;\n"
                "uniform mat4 u_projection;\n"
                "varying vec2 tc;\n"
                "void main() { gl_Position = u_projection * vec4 (a_position, 0.0, 1.0); tc = a_tex_coords; }\n",
                "precision highp float;\n"
                "uniform sampler2D u_atlas;\n"
                "varying vec2 tc;\n"
                "void main() { gl_FragColor = texture2D (u_atlas, tc); }\n");
            program->addAttribute ("a_position");
            program->addAttribute ("a_tex_coords");
            program->link();

            const SxImageRgbaBytes* atlas = scene.atlas->getImage();
            std::vector<uint32_t> rgba (atlas->pixels, atlas->pixels + (size_t) atlas->width * (size_t) atlas->height);
            for (auto& p : rgba)
                p = (uint32_t) PackedArgb::getRed (p) | (uint32_t) PackedArgb::getGreen (p) << 8
                  | (uint32_t) PackedArgb::getBlue (p) << 16 | (uint32_t) PackedArgb::getAlpha (p) << 24;
            glActiveTexture (GL_TEXTURE0);
            glGenTextures (1, &atlasTexture);
            glBindTexture (GL_TEXTURE_2D, atlasTexture);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, atlas->width, atlas->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

            glGenTextures (1, &targetTexture);
            glBindTexture (GL_TEXTURE_2D, targetTexture);
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, kTargetWidth, kTargetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glGenFramebuffers (1, &framebuffer);
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);

            // Corners placed on the CPU, four vertices a quad; 32-bit indices where the
            // implementation has them, else six vertices a quad.
            const char* extensions = reinterpret_cast<const char*> (glGetString (GL_EXTENSIONS));
            indexed = extensions != nullptr && std::strstr (extensions, "GL_OES_element_index_uint") != nullptr;
            const StrokePoint noOffset;
            for (const auto& dab : scene.list.sprites)
            {
                const Matrix4 m = dab->modelMatrix (noOffset);
                const float x1 = dab->size.x, y1 = dab->size.y;
                const float cx[4] = { 0.0f, x1, x1, 0.0f }, cy[4] = { 0.0f, 0.0f, y1, y1 };
                float corner[4][4];
                for (int k = 0; k < 4; ++k)
                {
                    corner[k][0] = m.m[0] * cx[k] + m.m[4] * cy[k] + m.m[12];
                    corner[k][1] = m.m[1] * cx[k] + m.m[5] * cy[k] + m.m[13];
                    corner[k][2] = dab->texCoords[(size_t) (2 * k)];
                    corner[k][3] = dab->texCoords[(size_t) (2 * k + 1)];
                }
                static const int quadCorners[4] = { 0, 1, 2, 3 }, triangleCorners[6] = { 0, 1, 2, 2, 3, 0 };
                const int* order = indexed ? quadCorners : triangleCorners;
                for (int j = 0; j < (indexed ? 4 : 6); ++j)
                    vertices.insert (vertices.end(), corner[order[j]], corner[order[j]] + 4);
            }
            if (indexed)
            {
                std::vector<uint32_t> indices;
                indices.reserve ((size_t) kDabCount * 6);
                for (uint32_t q = 0; q < (uint32_t) kDabCount; ++q)
                    for (uint32_t k : { 0u, 1u, 2u, 2u, 3u, 0u })
                        indices.push_back (q * 4 + k);
                glGenBuffers (1, &indexBuffer);
                glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
                glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (indices.size() * 4), indices.data(), GL_STATIC_DRAW);
                glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
            }
            glGenBuffers (1, &vertexBuffer);
            readBack.resize ((size_t) kTargetWidth * kTargetHeight);
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            GPUImageOpenGLESContext::release();
        }

        ~RawQuadPass()
        {
            GPUImageOpenGLESContext::acquire();
            program.reset();
            glDeleteBuffers (1, &vertexBuffer);
            if (indexBuffer != 0)
                glDeleteBuffers (1, &indexBuffer);
            glDeleteFramebuffers (1, &framebuffer);
            glDeleteTextures (1, &targetTexture);
            glDeleteTextures (1, &atlasTexture);
            GPUImageOpenGLESContext::release();
        }

        void run()
        {
            GPUImageOpenGLESContext::acquire();
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            glViewport (0, 0, kTargetWidth, kTargetHeight);
            glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
            glClear (GL_COLOR_BUFFER_BIT);
            glEnable (GL_BLEND);
            glBlendFuncSeparate (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);

            program->use();
            Matrix4 projection;
            mat4Orthographic (&projection, 0.0f, (float) kTargetWidth, 0.0f, (float) kTargetHeight, -1.0f, 1.0f);
            glUniformMatrix4fv (program->uniformIndex ("u_projection"), 1, GL_FALSE, projection.m);
            glActiveTexture (GL_TEXTURE0);
            glBindTexture (GL_TEXTURE_2D, atlasTexture);
            glUniform1i (program->uniformIndex ("u_atlas"), 0);

            glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
            glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (vertices.size() * sizeof (float)), vertices.data(), GL_STREAM_DRAW);
            glEnableVertexAttribArray (0);
            glEnableVertexAttribArray (1);
            glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
            glVertexAttribPointer (1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*> (8));
            if (indexed)
            {
                glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
                glDrawElements (GL_TRIANGLES, kDabCount * 6, GL_UNSIGNED_INT, nullptr);
                glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
            }
            else
                glDrawArrays (GL_TRIANGLES, 0, kDabCount * 6);
            glDisableVertexAttribArray (0);
            glDisableVertexAttribArray (1);
            glBindBuffer (GL_ARRAY_BUFFER, 0);
            glDisable (GL_BLEND);

            glPixelStorei (GL_PACK_ALIGNMENT, 4);
            glReadPixels (0, 0, kTargetWidth, kTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            GPUImageOpenGLESContext::release();
        }

    private:
        std::unique_ptr<GLProgram> program;
        GLuint atlasTexture = 0, targetTexture = 0, framebuffer = 0, vertexBuffer = 0, indexBuffer = 0;
        bool indexed = false;
        std::vector<float> vertices;
        std::vector<uint32_t> readBack;
    };

    /** What a pass costs: dabs per second of wall-clock time and CPU seconds of all
        threads per dab. */
    struct PassCost
    {
        double rate = 0.0, cpuPerDab = 0.0;
    };

    /** The raw pass's cost by dab size, as measured in this run. */
    std::map<int, PassCost>& rawCosts()
    {
        static std::map<int, PassCost> costs;
        return costs;
    }

    /** The raw cost for the size: the one measured by the Raw benchmark of this run, or
        three passes measured now when that benchmark did not run. */
    PassCost rawCost (int dabSize)
    {
        auto& costs = rawCosts();
        if (costs.count (dabSize) == 0)
        {
            DabScene<Sprite> scene ((float) dabSize);
            RawQuadPass raw (scene);
            raw.run();
            const double start = wallSeconds(), cpu = processSeconds();
            for (int i = 0; i < 3; ++i)
                raw.run();
            costs[dabSize] = { 3.0 * kDabCount / (wallSeconds() - start), (processSeconds() - cpu) / (3.0 * kDabCount) };
        }
        return costs[dabSize];
    }

    /** Runs one pass a benchmark iteration (after one untimed pass that builds programs
        and buffers) and reports dabs/s, the ratio to the raw pass and the calling
        thread's CPU time per dab. */
    template <typename Pass>
    void runPasses (benchmark::State& state, Pass&& pass, bool isRaw = false)
    {
        const int dabSize = (int) state.range (0);
        pass();
        double thread = 0.0, wall = 0.0, cpu = 0.0;
        for (auto _ : state)
        {
            const double t0 = threadSeconds(), w0 = wallSeconds(), c0 = processSeconds();
            pass();
            thread += threadSeconds() - t0;
            wall += wallSeconds() - w0;
            cpu += processSeconds() - c0;
        }
        const double dabs = (double) kDabCount * (double) state.iterations();
        const PassCost cost { dabs / wall, cpu / dabs };
        if (isRaw)
            rawCosts()[dabSize] = cost;
        const PassCost raw = rawCost (dabSize);
        state.counters["dabs/s"] = cost.rate;
        state.counters["xRaw"] = cost.rate / raw.rate;
        state.counters["threadUs/dab"] = thread * 1.0e6 / dabs;
        state.counters["cpuUs/dab"] = cost.cpuPerDab * 1.0e6;
        state.counters["xRawCpu"] = raw.cpuPerDab / cost.cpuPerDab;
    }
}

static void BM_DabRaw (benchmark::State& state)
{
    if (! glReady (state))
        return;
    DabScene<Sprite> scene ((float) state.range (0));
    RawQuadPass raw (scene);
    runPasses (state, [&] { raw.run(); }, true);
}

/** The plain renderer: a fresh pass without release, dirty-rectangle read-back. */
static void BM_DabPlainRenderer (benchmark::State& state)
{
    if (! glReady (state))
        return;
    DabScene<Sprite> scene ((float) state.range (0));
    SpriteRenderer renderer (scene.sheets);
    runPasses (state, [&]
    {
        PixelRect dirty;
        renderer.renderTile (scene.target.get(), &scene.list, true, nullptr, dirty, true, false, false, StrokePoint());
    });
}

/** The effects' colour-stroke renderer: two colours through fade frames, canvas grain. */
static void BM_DabTwoColourRenderer (benchmark::State& state)
{
    if (! glReady (state))
        return;
    DabScene<Sprite3Color> scene ((float) state.range (0));
    auto canvas = makeCanvas();
    SpriteRenderer2ColorBrush renderer (scene.sheets, canvas.get(), 1.0f, nullptr, benchsupport::makeSoftRoundAtlas().release(), 0.0f, -45.0f,
                                        55.0f, 0.0f, 0xffffffffu);
    runPasses (state, [&]
    {
        PixelRect dirty;
        renderer.renderTile (scene.target.get(), &scene.list, true, nullptr, dirty, true, false, false, StrokePoint());
    });
}

/** The multi-colour renderer: colour 2 to colour 1 by the brush's luminance, canvas grain. */
static void BM_DabMultiColourRenderer (benchmark::State& state)
{
    if (! glReady (state))
        return;
    DabScene<Sprite3Color> scene ((float) state.range (0));
    auto canvas = makeCanvas();
    SpriteRenderer2ColorBrush renderer (scene.sheets, SpritePaintSettings()
                                                          .painting (SpritePaintSettings::Colour::brushMix)
                                                          .withCanvas (canvas.get(), 1.0f)
                                                          .withLight (-45.0f, 55.0f, 0.0f, 0xffffffffu)
                                                          .withFadeSheet (benchsupport::makeSoftRoundAtlas().release()));
    runPasses (state, [&]
    {
        PixelRect dirty;
        renderer.renderTile (scene.target.get(), &scene.list, true, nullptr, dirty, true, false, false, StrokePoint());
    });
}

// By size, the raw pass first so the renderers compare with the rate of this run.
static void dabSizes (benchmark::internal::Benchmark* b) { b->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime(); }
BENCHMARK (BM_DabRaw)->Arg (32)->Apply (dabSizes);
BENCHMARK (BM_DabPlainRenderer)->Arg (32)->Apply (dabSizes);
BENCHMARK (BM_DabTwoColourRenderer)->Arg (32)->Apply (dabSizes);
BENCHMARK (BM_DabMultiColourRenderer)->Arg (32)->Apply (dabSizes);
BENCHMARK (BM_DabRaw)->Arg (64)->Apply (dabSizes);
BENCHMARK (BM_DabPlainRenderer)->Arg (64)->Apply (dabSizes);
BENCHMARK (BM_DabTwoColourRenderer)->Arg (64)->Apply (dabSizes);
BENCHMARK (BM_DabMultiColourRenderer)->Arg (64)->Apply (dabSizes);
BENCHMARK (BM_DabRaw)->Arg (160)->Apply (dabSizes);
BENCHMARK (BM_DabPlainRenderer)->Arg (160)->Apply (dabSizes);
BENCHMARK (BM_DabTwoColourRenderer)->Arg (160)->Apply (dabSizes);
BENCHMARK (BM_DabMultiColourRenderer)->Arg (160)->Apply (dabSizes);
