#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "core/system/PhaseTimes.h"
#include "core/geometry/VectorMath.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderFiles.h"
#include "gpu/SpareTexturePool.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpriteSheet.h"
#include "shading/SxLight.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <typeinfo>
#include <vector>

namespace
{
    /** A timed phase of GL work: when phases are timed, the GL's queued work is waited
        for at both ends, so each step's drawing counts in its own phase. */
    class GLWorkPhase
    {
    public:
        explicit GLWorkPhase (const char* name) : phase ((finishWhenTimed(), name)) {}
        ~GLWorkPhase() { finishWhenTimed(); }

    private:
        static void finishWhenTimed()
        {
            if (PhaseTimes::isEnabled())
                glFinish();
        }
        ScopedPhase phase;
    };

    void drawFullScreenQuad()
    {
        static const GLfloat positions[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
        static const GLfloat coords[8] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };
        setClientQuadArrays (0, positions, 1, coords);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray (0);
        glDisableVertexAttribArray (1);
    }

    // A program of the full-screen vertex text; null (deleted) when it does not link.
    std::unique_ptr<GLProgram> buildProgram (const juce::String& vertex, const juce::String& fragment,
                                             std::initializer_list<const char*> attributes)
    {
        auto p = std::make_unique<GLProgram> (vertex, fragment);
        for (const char* a : attributes)
            p->addAttribute (a);
        if (! p->link())
            return nullptr;
        return p;
    }

    void ensureProgramOf (std::unique_ptr<GLProgram>& p)
    {
        if (p != nullptr && ! p->belongsToCurrentContext())
            p.reset();
    }

    // The steps of the shadow step's march towards the light.
    constexpr int kShadowSteps = 16;

    std::array<float, 3> reliefLightDirection (float azimuth, float elevation)
    {
        const SxLight light (0.25f - azimuth, elevation, PackedArgb::fromArgb (255, 255, 255, 255));
        return light.direction();
    }

    /** A rectangle of a framebuffer in pixels (x, y from its first column and row). */
    struct ScissorRect { int x, y, width, height; };

    /** Where the paint of a texture lies (its texels' byte at coverageByte, 0..3 of R, G,
        B, A, above 0), widened by reach pixels: rectangles of 32-pixel blocks, row by
        row. False when the texture can't be read or most blocks are painted (then the
        whole frame is simpler). */
    bool paintedBlocks (unsigned int texture, int width, int height, int coverageByte, int reach, std::vector<ScissorRect>& rects)
    {
        constexpr int block = 32;
        rects.clear();
        if (texture == 0 || width < 1 || height < 1 || coverageByte < 0 || coverageByte > 3)
            return false;
        std::vector<std::uint32_t> pixels;
        try { pixels.resize ((size_t) width * (size_t) height); }
        catch (const std::bad_alloc&) { return false; }

        GLint previous = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const bool complete = glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete)
        {
            glPixelStorei (GL_PACK_ALIGNMENT, 4);
            glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
        glDeleteFramebuffers (1, &framebuffer);
        if (! complete || glGetError() != GL_NO_ERROR)
            return false;

        // The blocks holding paint.
        const int columns = (width + block - 1) / block, rows = (height + block - 1) / block;
        std::vector<std::uint8_t> painted ((size_t) columns * (size_t) rows, 0);
        runRowBands (rows, width * block, [&] (int r0, int r1)
        {
            for (int by = r0; by < r1; ++by)
                for (int y = by * block; y < std::min (height, (by + 1) * block); ++y)
                {
                    const auto* bytes = reinterpret_cast<const std::uint8_t*> (pixels.data() + (size_t) y * (size_t) width);
                    for (int x = 0; x < width; ++x)
                        if (bytes[(size_t) x * 4 + (size_t) coverageByte] != 0)
                            painted[(size_t) by * (size_t) columns + (size_t) (x / block)] = 1;
                }
        });

        // Widened by the reach, in whole blocks.
        const int near = (reach + block - 1) / block;
        std::vector<std::uint8_t> drawn ((size_t) columns * (size_t) rows, 0);
        size_t count = 0;
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < columns; ++bx)
            {
                bool any = false;
                for (int ny = std::max (0, by - near); ny <= std::min (rows - 1, by + near) && ! any; ++ny)
                    for (int nx = std::max (0, bx - near); nx <= std::min (columns - 1, bx + near) && ! any; ++nx)
                        any = painted[(size_t) ny * (size_t) columns + (size_t) nx] != 0;
                drawn[(size_t) by * (size_t) columns + (size_t) bx] = any ? 1 : 0;
                count += any ? 1 : 0;
            }
        if (count * 10 > drawn.size() * 6)
            return false;
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < columns;)
            {
                if (drawn[(size_t) by * (size_t) columns + (size_t) bx] == 0)
                {
                    ++bx;
                    continue;
                }
                int end = bx;
                while (end + 1 < columns && drawn[(size_t) by * (size_t) columns + (size_t) end + 1] != 0)
                    ++end;
                const int x0 = bx * block, y0 = by * block;
                rects.push_back ({ x0, y0, std::min (width, (end + 1) * block) - x0, std::min (height, y0 + block) - y0 });
                bx = end + 1;
            }
        return true;
    }

    void clearBuffer (unsigned int framebuffer, float r, float g, float b, float a)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glClearColor (r, g, b, a);
        glClear (GL_COLOR_BUFFER_BIT);
    }
}

//==============================================================================
SpriteRendererMultiColorDualPassSurfaceNormalBrush::SpriteRendererMultiColorDualPassSurfaceNormalBrush (
    const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage, float scale, SxImageRgbaBytes* photo,
    SpriteSheet* fade, SpriteSheet* normals, float spillAmount, float azimuth, float elevation, float bumpDepth,
    uint32_t colour)
    : SpriteRendererMultiColorSurfaceNormalBrush (sheetList, canvasImage, scale, photo, fade, normals, spillAmount, azimuth,
                                                  elevation, bumpDepth, colour),
      reliefLightAzimuth (azimuth), reliefLightElevation (elevation), reliefLightDepth (bumpDepth), reliefLightColour (colour)
{
}

SpriteRendererMultiColorDualPassSurfaceNormalBrush::SpriteRendererMultiColorDualPassSurfaceNormalBrush (
    const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage, float scale, SxImageRgbaBytes* photo,
    SpriteSheet* fade, float spillAmount, float azimuth, float elevation, float bumpDepth, uint32_t colour)
    : SpriteRendererMultiColorDualPassSurfaceNormalBrush (sheetList, canvasImage, scale, photo, fade, nullptr, spillAmount,
                                                          azimuth, elevation, bumpDepth, colour)
{
}

SpriteRendererMultiColorDualPassSurfaceNormalBrush::~SpriteRendererMultiColorDualPassSurfaceNormalBrush()
{
    const ScopedGLContext gl;
    releaseGLResources();
    heightProgram.reset();
    twoTargetProgram.reset();
    shadingProgram.reset();
    reliefProgram.reset();
    shadowProgram.reset();
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::fragmentShader() const
{
    auto steps = paintedSteps();
    steps.normalLight = false;
    const juce::String colour = SpriteShaderBlocks::multiColourFragment (0.0625f, noNormalSheet, steps);
    return colourDrawsExtras ? colourWithExtrasShader (colour) : colour;
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::vertexShader() const
{
    // The buffers beside the colour read the canvas grain at the dab's own position.
    const juce::String painted = SpriteRenderer2ColorBrush::vertexShader();
    return colourDrawsExtras ? "#define EXTRA_CANVAS\n" + painted : painted;
}

SpriteRenderer::DabStreamLayout SpriteRendererMultiColorDualPassSurfaceNormalBrush::dabStreamLayout() const
{
    auto layout = SpriteRendererMultiColorSurfaceNormalBrush::dabStreamLayout();
    layout.extraCanvas = colourDrawsExtras;
    return layout;
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::extrasBesideColourDeclarations() const
{
    const juce::String grain = SpriteShaderBlocks::canvasGrainFunction (canvas != nullptr)
                                   .replace ("float canvasGrain (float k)", "float extraCanvasGrain (float k)")
                                   .replace ("v_dab.xy", "v_extraCanvas")
                                   .replace ("u_tileOrigin", "u_extraTileOrigin");
    return "varying vec2 v_extraCanvas;\nuniform vec2 u_extraTileOrigin;\n" + grain + shaderFile ("DualPass/Wetness.glsl")
         + "uniform float u_heightCrown;\n"
         + shaderFile ("DualPass/HeightCanvasFactor.glsl").replace ("canvasGrain (", "extraCanvasGrain (");
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::extrasBesideColourBlock (const juce::String& heightOut,
                                                                                          const juce::String& reliefOut) const
{
    return shaderFile (noNormalSheet ? "DualPass/HeightClosingPlain.glsl" : "DualPass/HeightClosingNormals.glsl")
               .replace ("HEIGHT_OUT", heightOut)
         + shaderFile ("DualPass/ReliefTarget.glsl").replace ("RELIEF_OUT", reliefOut);
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::colourWithExtrasShader (const juce::String& colour) const
{
    // Right after the brush's fetch and the test that drops a fragment without alpha: the
    // height's and the relief's values, each the very expression of its own pass.
    const juce::String extras = "    {\n        float wet = wetness();\n"
                              + extrasBesideColourBlock ("gl_FragData[1]", "gl_FragData[2]") + "    }\n";
    const juce::String dropped = "        discard;\n";
    const int at = colour.indexOf (dropped);
    const int mainAt = colour.indexOf ("void main()");
    if (at < 0 || mainAt < 0 || mainAt > at)
        return colour;
    return "#extension GL_EXT_draw_buffers : require\n" + colour.substring (0, mainAt) + extrasBesideColourDeclarations()
         + colour.substring (mainAt, at + dropped.length()) + extras
         + colour.substring (at + dropped.length()).replace ("gl_FragColor", "gl_FragData[0]");
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::trimsDabQuads() const
{
    return typeid (*this) == typeid (SpriteRendererMultiColorDualPassSurfaceNormalBrush);
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::heightPassShader() const
{
    // The wetness of a dab comes from its options' third value: continuation >= 0.0005, single >= 0.0001.
    return SpriteShaderBlocks::prelude() + SpriteShaderBlocks::canvasGrainFunction (canvas != nullptr)
         + shaderFile ("DualPass/Wetness.glsl") + shaderFile ("DualPass/HeightCanvasFactor.glsl")
         + shaderFile ("DualPass/HeightOpening.glsl")
         + shaderFile (noNormalSheet ? "DualPass/HeightClosingPlain.glsl" : "DualPass/HeightClosingNormals.glsl")
               .replace ("HEIGHT_OUT", "gl_FragColor")
         + "}\n";
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::twoTargetsShader() const
{
    return "#extension GL_EXT_draw_buffers : require\n" + SpriteShaderBlocks::prelude()
         + SpriteShaderBlocks::canvasGrainFunction (canvas != nullptr) + shaderFile ("DualPass/Wetness.glsl")
         + "uniform float u_heightCrown;\n" + shaderFile ("DualPass/HeightCanvasFactor.glsl")
         + shaderFile ("DualPass/HeightOpening.glsl")
         + shaderFile (noNormalSheet ? "DualPass/HeightClosingPlain.glsl" : "DualPass/HeightClosingNormals.glsl")
               .replace ("HEIGHT_OUT", "gl_FragData[0]")
         + shaderFile ("DualPass/ReliefTarget.glsl").replace ("RELIEF_OUT", "gl_FragData[1]") + "}\n";
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::reliefPassShader() const
{
    return shaderFile ("DualPass/ReliefDeclarations.glsl") + shaderFile ("DualPass/Wetness.glsl")
         + shaderFile ("DualPass/ReliefMain.glsl");
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::shadowStepShader (bool guided) const
{
    // At occlusion strength 0 the shading step multiplies the occlusion by 0; at a
    // softening of 0.01 or less the height is not softened; without a guide the gain
    // is the relief depth gain everywhere.
    juce::String defines;
    if (aoStrength == 0.0f)
        defines << "#define WITHOUT_OCCLUSION\n";
    if (! (softenSurfaceNormals > 0.01f))
        defines << "#define WITHOUT_SOFTENING\n";
    if (! guided)
        defines << "#define WITHOUT_GUIDE\n";
    // The march's step count is fixed: as a constant of the text the GL runs exactly
    // those steps, where a loop bounded by a uniform goes through every step the text
    // allows, the ones past the count masked off.
    defines << "#define SHADOW_STEPS " << kShadowSteps << "\n";
    return defines + shaderFile ("DualPass/Shadow.frag");
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::shadingShader() const
{
    return shaderFile ("DualPass/Shading.frag");
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::shadingStepShader (bool shadowed) const
{
    // Each left-out step sits behind a test of its uniform that fails everywhere at
    // these settings (the uniforms runShadingStep sets): the GL's threads still fetch
    // and work out what such a step would add, only to throw it away.
    juce::String defines;
    if (! (softenSurfaceNormals > 0.0f))
        defines << "#define WITHOUT_SOFTENING\n";
    if (! (dampenSurfaceNormals > 0.0f))
        defines << "#define WITHOUT_DAMPENING\n";
    if (! (shadowed && (getCastShadowStrength() > 0.001f || aoStrength > 0.001f)))
        defines << "#define WITHOUT_SHADOW\n";
    if (! (specularStrength > 0.001f))
        defines << "#define WITHOUT_SPECULAR\n";
    return defines + shadingShader();
}

//==============================================================================
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::render (SxImageRgbaBytes* target, SpriteList* list,
                                                                 SxImageRgbaBytes* startImage, const SpriteRenderOptions& options)
{
    if (target == nullptr || list == nullptr || target->pixels == nullptr || target->width < 1 || target->height < 1)
        return;
    const int edge = tileEdge();
    if (target->width <= edge && target->height <= edge)
    {
        // One pass: from a fresh one on, the buffers of its own size serve.
        if (options.freshTarget)
            tiledPicture.reset();
        SpriteRenderer::render (target, list, startImage, options);
        return;
    }

    // Tiles: every tile's pass is fresh and released after, so the height and relief the
    // passes draw are kept for the whole picture between them, as one pass keeps its
    // buffers from its fresh pass on.
    if (options.freshTarget)
    {
        tiledPicture.reset();
        try
        {
            auto picture = std::make_unique<TiledBuffers>();
            picture->width = target->width;
            picture->height = target->height;
            const size_t pixels = (size_t) target->width * (size_t) target->height;
            picture->heights.assign (pixels, 0u);
            if (hasReliefStrength())
                picture->reliefs.assign (pixels, 0u);
            tiledPicture = std::move (picture);
        }
        catch (const std::bad_alloc&)
        {
            // Without the memory the tiles draw their colour only, as before a fresh pass.
        }
    }
    else if (tiledPicture != nullptr && (tiledPicture->width != target->width || tiledPicture->height != target->height))
        tiledPicture.reset();

    struct TiledRenderScope
    {
        SpriteRendererMultiColorDualPassSurfaceNormalBrush& renderer;
        ~TiledRenderScope()
        {
            renderer.inTiledRender = false;
            renderer.tiledRenderFresh = false;
            renderer.holdTileRelease = false;
            renderer.tileBuffersLoaded = false;
        }
    } scope { *this };
    inTiledRender = true;
    tiledRenderFresh = options.freshTarget;
    SpriteRenderer::render (target, list, startImage, options);
    // A pass with release after frees the buffers one pass would free.
    if (options.releaseAfter)
        tiledPicture.reset();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderTile (SxImageRgbaBytes* target, SpriteList* list,
                                                                     bool colourMode, SxImageRgbaBytes* startImage,
                                                                     PixelRect& dirty, bool fresh, bool releaseAfter,
                                                                     bool erase, StrokePoint tileOffset)
{
    // A tile of a render that keeps the picture's buffers holds its own until its extra
    // passes are drawn and their bytes kept (the pass would free them, and the canvas and
    // normal textures those passes read, at its end).
    const bool keepsTile = inTiledRender && tiledPicture != nullptr && releaseAfter && target != nullptr;
    holdTileRelease = keepsTile;
    // The colour pass draws the height and relief beside its colour where it can (see
    // colourWithExtrasShader): its buffers are then drawn.
    struct ColourPassScope
    {
        SpriteRendererMultiColorDualPassSurfaceNormalBrush& renderer;
        ~ColourPassScope() { renderer.colourDrawsExtras = renderer.extrasAttached = false; }
    } colourPassScope { *this };
    extrasDrawnWithColour = false;
    colourDrawsExtras = colourPassCanDrawExtras (target, list, colourMode, erase);
    extrasTileOffset = tileOffset;
    SpriteRenderer::renderTile (target, list, colourMode, startImage, dirty, fresh, releaseAfter, erase, tileOffset);
    colourDrawsExtras = false;
    if (keepsTile && list != nullptr && list->size() > 0)
    {
        // The tile's pass let go of the brush atlases: the extra passes read them again.
        const ScopedGLContext gl;
        sheets.uploadTextures (true);
    }
    // The subclass's own buffer of a tile that goes on from the picture: its colour pass
    // prepared it cleared, and the extra passes draw over the picture's bytes.
    if (keepsTile && ! tiledRenderFresh)
        loadTileOwnBuffer (target->width, target->height);
    if (extrasDrawnWithColour)
    {
        ++togetherPasses;
        ++extrasWithColourPasses;
    }
    else if (! drawExtraPassesTogether (target, list, tileOffset))
    {
        if (hasHeightBuffer)
            renderHeightPass (target, list, tileOffset);
        if (hasReliefBuffer)
            renderReliefPass (target, list, tileOffset);
    }
    if (keepsTile)
    {
        holdTileRelease = false;
        keepTileBuffers (target->width, target->height);
        const ScopedGLContext gl;
        sheets.deleteTextures();
        releaseTextures (true);
    }
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::setupUniforms (SxImageRgbaBytes& target, bool fresh,
                                                                        SpriteUniformTable&)
{
    setupSpill (fresh);
    setupNormals (fresh);
    if (! fresh)
    {
        attachExtrasToColourPass();
        return;
    }

    const int w = target.width, h = target.height;
    if (! hasColorTexture)
    {
        // Made when first needed (see ensureColorTexture).
        colorWidth = w;
        colorHeight = h;
        hasColorTexture = true;
    }
    if (hasHeightBuffer)
        clearBuffer (heightFramebuffer, 0.5f, 0.5f, 1.0f, 0.0f);
    if (hasReliefBuffer)
        clearBuffer (reliefFramebuffer, 0.0f, 0.0f, 0.0f, 0.0f);
    if (! hasHeightBuffer)
    {
        makeClearedBuffer (heightFramebuffer, heightTextureName, w, h, 0.5f, 0.5f, 1.0f, 0.0f);
        heightWidth = w;
        heightHeight = h;
        hasHeightBuffer = heightFramebuffer != 0 && heightTextureName != 0;
    }
    // A tile of a picture whose buffers are kept has a relief buffer when the picture has.
    const bool tileOfKeptPicture = inTiledRender && tiledPicture != nullptr;
    const bool wantsRelief = tileOfKeptPicture ? ! tiledPicture->reliefs.empty() : hasReliefStrength();
    if (! hasReliefBuffer && wantsRelief)
    {
        makeClearedBuffer (reliefFramebuffer, reliefTextureName, w, h, 0.0f, 0.0f, 0.0f, 0.0f);
        reliefWidth = w;
        reliefHeight = h;
        hasReliefBuffer = reliefFramebuffer != 0 && reliefTextureName != 0;
    }
    // A tile of a render that goes on from the last one starts from the picture's bytes
    // there; a tile of a fresh render from the cleared buffers, as the one pass would.
    tileBuffersLoaded = false;
    if (tileOfKeptPicture && ! tiledRenderFresh)
        loadTileBuffers (w, h);
    glBindTexture (GL_TEXTURE_2D, 0);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    attachExtrasToColourPass();
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::colourPassCanDrawExtras (SxImageRgbaBytes* target, SpriteList* list,
                                                                                   bool colourMode, bool erase)
{
    // This renderer's own texts only (a subclass may draw either pass its own way).
    if (typeid (*this) != typeid (SpriteRendererMultiColorDualPassSurfaceNormalBrush)
         || ! colourPassMayDrawExtras (target, list, colourMode, erase))
        return false;
    const ScopedGLContext gl;
    return drawBufferCalls (3) != nullptr;
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::colourPassMayDrawExtras (SxImageRgbaBytes* target, SpriteList* list,
                                                                                   bool colourMode, bool erase)
{
    // A colour pass of dabs that writes colour, and both buffers there (a fresh pass makes
    // them as setupUniforms does).
    if (! extraPassesTogether || target == nullptr || list == nullptr || list->size() == 0 || ! colourMode || erase)
        return false;
    const bool tileOfKeptPicture = inTiledRender && tiledPicture != nullptr;
    return hasReliefBuffer || (tileOfKeptPicture ? ! tiledPicture->reliefs.empty() : hasReliefStrength());
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::attachExtrasToColourPass()
{
    extrasAttached = false;
    if (! colourDrawsExtras || ! hasHeightBuffer || ! hasReliefBuffer || heightTextureName == 0 || reliefTextureName == 0
         || program == nullptr)
        return;
    const DrawBufferCalls* calls = drawBufferCalls (3);
    if (calls == nullptr)
        return;
    // The height and relief textures go beside the colour of the pass's framebuffer for
    // its dabs, each blended as its own pass blends it.
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + 1, GL_TEXTURE_2D, heightTextureName, 0);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + 2, GL_TEXTURE_2D, reliefTextureName, 0);
    const GLenum attachments[3] = { GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1, GL_COLOR_ATTACHMENT0 + 2 };
    calls->drawBuffers (3, attachments);
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        detachExtrasFromColourPass();
        return;   // the passes are drawn after the colour
    }
    for (unsigned int buffer : { 1u, 2u })
        calls->blendFuncSeparatei (buffer, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setExtrasBesideColourUniforms();
    extrasAttached = true;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::setExtrasBesideColourUniforms()
{
    // The values the height and relief texts read besides the colour's (the canvas grain
    // and the normal frames are the colour pass's own, on its units).
    glUniform2f (program->uniformIndex ("u_extraTileOrigin"), -extrasTileOffset.x, -extrasTileOffset.y);
    glUniform1f (program->uniformIndex ("u_canvasNormalStrength"), canvasNormalStrength);
    glUniform1f (program->uniformIndex ("u_heightCrown"), std::clamp (heightCrown, 0.0f, 1.0f));
    glUniform1f (program->uniformIndex ("u_depthFusion"), depthFusion);
    glUniform1f (program->uniformIndex ("u_singleDabReliefFusion"), singleDabReliefFusion());
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::detachExtrasFromColourPass()
{
    const DrawBufferCalls* calls = drawBufferCalls (1);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + 1, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + 2, GL_TEXTURE_2D, 0, 0);
    const GLenum first = GL_COLOR_ATTACHMENT0;
    if (calls != nullptr)
        calls->drawBuffers (1, &first);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::dabsDrawn()
{
    SpriteRendererMultiColorSurfaceNormalBrush::dabsDrawn();
    if (! extrasAttached)
        return;
    detachExtrasFromColourPass();
    extrasAttached = false;
    extrasDrawnWithColour = true;
}

//==============================================================================
namespace
{
    /** Copies rows of w words into the w x h block at (left, top) of the picture. */
    void copyBlockIn (std::vector<uint32_t>& picture, int pictureWidth, int left, int top, int w, int h,
                      const std::vector<uint32_t>& rows)
    {
        for (int y = 0; y < h; ++y)
            std::copy_n (rows.data() + (size_t) y * (size_t) w, (size_t) w,
                         picture.data() + (size_t) (top + y) * (size_t) pictureWidth + (size_t) left);
    }

    /** The tile's block of the picture: its top-left and size, clipped to the picture (false: none). */
    bool tileBlock (const StrokePoint& origin, int width, int height, int pictureWidth, int pictureHeight,
                    int& left, int& top, int& w, int& h)
    {
        left = (int) origin.x;
        top = (int) origin.y;
        w = std::min (width, pictureWidth - left);
        h = std::min (height, pictureHeight - top);
        return left >= 0 && top >= 0 && w > 0 && h > 0;
    }
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::loadTileBuffers (int width, int height)
{
    int left = 0, top = 0, w = 0, h = 0;
    if (tiledPicture == nullptr || ! tileBlock (tileOrigin, width, height, tiledPicture->width, tiledPicture->height, left, top, w, h))
        return;
    std::vector<uint32_t> rows;
    glActiveTexture (GL_TEXTURE0);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    const std::pair<unsigned int, const std::vector<uint32_t>*> loads[2] = {
        { hasHeightBuffer ? heightTextureName : 0u, &tiledPicture->heights },
        { hasReliefBuffer ? reliefTextureName : 0u, &tiledPicture->reliefs } };
    for (const auto& [texture, picture] : loads)
    {
        if (texture == 0 || picture->empty())
            continue;
        copyPixelBlock (picture->data(), tiledPicture->width, left, top, w, h, rows);
        glBindTexture (GL_TEXTURE_2D, texture);
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        tileBuffersLoaded = true;
    }
    glBindTexture (GL_TEXTURE_2D, 0);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::loadTileOwnBuffer (int width, int height)
{
    int left = 0, top = 0, w = 0, h = 0;
    if (tiledPicture == nullptr || tiledPicture->owns.empty()
         || ! tileBlock (tileOrigin, width, height, tiledPicture->width, tiledPicture->height, left, top, w, h))
        return;
    const FramebufferTarget own = tileOwnBuffer();
    if (own.texture == 0 || own.width != width || own.height != height)
        return;
    const ScopedGLContext gl;
    std::vector<uint32_t> rows;
    copyPixelBlock (tiledPicture->owns.data(), tiledPicture->width, left, top, w, h, rows);
    GLint previousUnit = 0;
    glGetIntegerv (GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture (GL_TEXTURE0);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glBindTexture (GL_TEXTURE_2D, (GLuint) own.texture);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindTexture (GL_TEXTURE_2D, 0);
    glActiveTexture ((GLenum) previousUnit);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::keepTileBuffers (int width, int height)
{
    int left = 0, top = 0, w = 0, h = 0;
    if (tiledPicture == nullptr || ! tileBlock (tileOrigin, width, height, tiledPicture->width, tiledPicture->height, left, top, w, h))
        return;
    const ScopedGLContext gl;
    GLint previous = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
    std::vector<uint32_t> rows ((size_t) w * (size_t) h);
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    // The subclass's own buffer is kept from the first tile that has one on; the tiles
    // before it had none drawn, which the cleared bytes stand for.
    const FramebufferTarget own = tileOwnBuffer();
    const bool keepsOwn = own.framebuffer != 0 && own.width == width && own.height == height;
    if (keepsOwn && tiledPicture->owns.empty())
    {
        try { tiledPicture->owns.assign ((size_t) tiledPicture->width * (size_t) tiledPicture->height, 0u); }
        catch (const std::bad_alloc&) {}
    }
    const std::pair<unsigned int, std::vector<uint32_t>*> keeps[3] = {
        { hasHeightBuffer ? heightFramebuffer : 0u, &tiledPicture->heights },
        { hasReliefBuffer ? reliefFramebuffer : 0u, &tiledPicture->reliefs },
        { keepsOwn ? (unsigned int) own.framebuffer : 0u, &tiledPicture->owns } };
    for (const auto& [framebufferName, picture] : keeps)
    {
        if (framebufferName == 0 || picture->empty())
            continue;
        glBindFramebuffer (GL_FRAMEBUFFER, framebufferName);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        copyBlockIn (*picture, tiledPicture->width, left, top, w, h, rows);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
}

//==============================================================================
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderHeightPass (SxImageRgbaBytes* target, SpriteList* list,
                                                                           StrokePoint tileOffset)
{
    drawExtraPass (target, list, tileOffset, ExtraPass::height);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderReliefPass (SxImageRgbaBytes* target, SpriteList* list,
                                                                           StrokePoint tileOffset)
{
    drawExtraPass (target, list, tileOffset, ExtraPass::relief);
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawExtraPassesTogether (SxImageRgbaBytes* target, SpriteList* list,
                                                                                  StrokePoint tileOffset)
{
    // Both passes draw every dab with the same corners and blend it over their own buffer
    // the same way: one draw of the dabs serves both, the GL's setting up of each
    // triangle done once. A subclass may draw either pass its own way.
    if (typeid (*this) != typeid (SpriteRendererMultiColorDualPassSurfaceNormalBrush))
        return false;
    return drawHeightAndReliefTogether (target, list, tileOffset);
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawHeightAndReliefTogether (SxImageRgbaBytes* target, SpriteList* list,
                                                                                      StrokePoint tileOffset)
{
    if (! extraPassesTogether || ! drawExtraPass (target, list, tileOffset, ExtraPass::both))
        return false;
    ++togetherPasses;
    return true;
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawExtraPass (SxImageRgbaBytes* target, SpriteList* list,
                                                                        const StrokePoint& tileOffset, ExtraPass pass)
{
    const bool height = pass != ExtraPass::relief, relief = pass != ExtraPass::height;
    if (target == nullptr || list == nullptr || list->size() == 0 || (height && ! hasHeightBuffer)
         || (relief && ! hasReliefBuffer))
        return false;
    const ScopedGLContext gl;
    const DrawBufferCalls* calls = nullptr;
    if (pass == ExtraPass::both && (calls = drawBufferCalls (2)) == nullptr)
        return false;

    std::unique_ptr<GLProgram>& prog = pass == ExtraPass::both ? twoTargetProgram : height ? heightProgram : reliefProgram;
    // The extra passes read the dabs' options and, in the height pass, the canvas values.
    DabStreamLayout layout;
    layout.options = true;
    layout.canvas = height;
    ensureProgramOf (prog);
    if (prog == nullptr)
    {
        const juce::String fragment = pass == ExtraPass::both ? twoTargetsShader() : height ? heightPassShader() : reliefPassShader();
        prog = std::make_unique<GLProgram> (SpriteShaderBlocks::paintedVertex(), fragment);
        prog->addAttribute ("a_position");
        prog->addAttribute ("a_tex_coords");
        addDabStreamAttributes (*prog, layout);
        if (! prog->link())
        {
            prog.reset();   // reported by the program
            return false;
        }
    }

    GLint previous = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
    if (pass == ExtraPass::both)
    {
        if (! ensureTwoTargetFramebuffer())
        {
            glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
            return false;
        }
    }
    else
        glBindFramebuffer (GL_FRAMEBUFFER, height ? heightFramebuffer : reliefFramebuffer);
    // The buffers have the target's size and the dabs carry the tile offset, as in the colour pass.
    glViewport (0, 0, target->width, target->height);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    prog->use();
    Matrix4 projection;
    mat4Orthographic (&projection, 0.0f, (float) target->width, 0.0f, (float) target->height, -1024.0f, 1024.0f);
    glUniformMatrix4fv (prog->uniformIndex ("u_projection_mat"), 1, GL_FALSE, projection.m);
    setTileOriginUniform (*prog, { -tileOffset.x, -tileOffset.y, 1.0f, 0.0f, 0.0f, 0.0f });

    // Sheet textures are bound per dab through the list; forget which one is bound.
    sheets.uploadTextures (false);
    glActiveTexture (GL_TEXTURE4);
    glUniform1i (prog->uniformIndex ("u_brushTexture"), 4);

    bool withCanvasStrength = false;
    if (height)
    {
        if (normalTexture != 0)
        {
            glActiveTexture (GL_TEXTURE1);
            glBindTexture (GL_TEXTURE_2D, normalTexture);
            glUniform1i (prog->uniformIndex ("u_normalTexture"), 1);
        }
        if (canvas != nullptr && canvasTexture != 0)
        {
            glActiveTexture (GL_TEXTURE2);
            glBindTexture (GL_TEXTURE_2D, canvasTexture);
            glUniform1i (prog->uniformIndex ("u_canvasTexture"), 2);
            glUniform2f (prog->uniformIndex ("u_canvasTextureResolution"), (float) canvasWidth, (float) canvasHeight);
            glUniform1f (prog->uniformIndex ("u_canvasTextureScale"), canvasScale);
            glUniform1f (prog->uniformIndex ("u_canvasNormalStrength"), canvasNormalStrength);
            withCanvasStrength = true;
        }
        glActiveTexture (GL_TEXTURE4);
    }
    if (relief)
        glUniform1f (prog->uniformIndex ("u_heightCrown"), std::clamp (heightCrown, 0.0f, 1.0f));
    glUniform1f (prog->uniformIndex ("u_depthFusion"), depthFusion);
    glUniform1f (prog->uniformIndex ("u_singleDabReliefFusion"), singleDabReliefFusion());

    // Each dab's own canvas strength with a canvas (0 without); the canvas offset is the
    // dab's position (the colour pass's random offset is not drawn again).
    drawDabs (*list, &sheets, *prog, layout, tileOffset, [withCanvasStrength] (Sprite& dab, DabValues& values)
    {
        if (withCanvasStrength)
            values.canvasStrength = dab.canvasStrength();
    });
    endDabDraw();
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
    return true;
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::ensureTwoTargetFramebuffer()
{
    const unsigned int textures[2] = { heightTextureName, reliefTextureName };
    if (twoTargetFramebuffer != 0 && std::equal (textures, textures + 2, twoTargetTextures))
    {
        glBindFramebuffer (GL_FRAMEBUFFER, twoTargetFramebuffer);
        return true;
    }
    const DrawBufferCalls* calls = drawBufferCalls (2);
    releaseTwoTargetFramebuffer();
    if (calls == nullptr || textures[0] == 0 || textures[1] == 0)
        return false;
    twoTargetFramebuffer = makeDrawBuffersFramebuffer (*calls, textures, 2);
    if (twoTargetFramebuffer == 0)
        return false;
    std::copy (textures, textures + 2, twoTargetTextures);
    return true;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseTwoTargetFramebuffer()
{
    deleteFramebufferName (twoTargetFramebuffer);
    std::fill (twoTargetTextures, twoTargetTextures + 2, 0u);
}

//==============================================================================
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishPasses (SxImageRgbaBytes* image, PixelRect&)
{
    const ScopedGLContext gl;
    hasShadowAO = false;
    if (tiledPicture != nullptr && ! finishingWindow)
    {
        if (image != nullptr && image->pixels != nullptr && image->width == tiledPicture->width
             && image->height == tiledPicture->height)
            finishInWindows (*image);
        return;
    }
    if (hasReliefBuffer && hasReliefStrength())
    {
        const GLWorkPhase phase ("shadow step");
        runShadowStep();
    }
    // A subclass's pass may hold the colour the shading reads (getColorTexture), the
    // colour texture itself gone.
    if (hasHeightBuffer && hasColorTexture && image != nullptr && (getColorTexture() != 0 || ensureColorTexture()))
        runShadingStep (*image, true);
}

int SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishWindowMargin() const
{
    const float D = std::max (reliefStepScale, 0.25f);
    const float soften = std::max (softenSurfaceNormals, 0.0f);
    // The march's last step lies steps x 1.75 D x 1.25 px from the pixel; the occlusion
    // ring 3 D; the softened height and normals the softening.
    const float reach = std::max ({ (float) kShadowSteps * 1.75f * D * 1.25f, 3.0f * D + soften, soften });
    return (int) std::ceil (std::min (reach, 1.0e6f)) + 2 + std::clamp (finishPassesReach(), 0, 1000000);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishInWindows (SxImageRgbaBytes& image)
{
    TiledBuffers& picture = *tiledPicture;
    const int W = picture.width, H = picture.height;
    // Each window lights the pixels of its inner part from the buffers around them, as
    // far as the steps read: it fits a texture with that margin on both sides (a margin
    // the texture limit cannot take is cut short, which keeps the picture whole).
    tileEdge();
    const int limit = std::max (maxTextureSize, 64);
    const int margin = std::min (finishWindowMargin(), (limit - 16) / 2);
    const int inner = limit - 2 * margin;

    struct WindowScope
    {
        SpriteRendererMultiColorDualPassSurfaceNormalBrush& renderer;
        ~WindowScope()
        {
            renderer.finishingWindow = false;
            renderer.finishOrigin = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
            renderer.freeDualPassResources();
        }
    } scope { *this };

    std::vector<uint32_t> rows;
    for (int top = 0; top < H; top += inner)
        for (int left = 0; left < W; left += inner)
        {
            const int x0 = std::max (left - margin, 0), y0 = std::max (top - margin, 0);
            const int x1 = std::min (left + inner + margin, W), y1 = std::min (top + inner + margin, H);
            const int w = x1 - x0, h = y1 - y0;
            SxRef<SxImageRgbaBytes> window (SxImageRgbaBytes::tryCreateBlank (w, h));
            if (window == nullptr)
                continue;

            // The window's buffers, as one pass holds them there.
            freeDualPassResources();
            copyPixelBlock (picture.heights.data(), W, x0, y0, w, h, rows);
            heightTextureName = makeTexture (0, w, h, rows.data());
            heightWidth = w;
            heightHeight = h;
            hasHeightBuffer = heightTextureName != 0;
            if (! picture.reliefs.empty())
            {
                copyPixelBlock (picture.reliefs.data(), W, x0, y0, w, h, rows);
                reliefTextureName = makeTexture (0, w, h, rows.data());
                reliefWidth = w;
                reliefHeight = h;
                hasReliefBuffer = reliefTextureName != 0;
            }
            if (picture.colours.empty())
                rows.assign ((size_t) w * (size_t) h, 0u);
            else
                copyPixelBlock (picture.colours.data(), W, x0, y0, w, h, rows);
            colorTextureName = makeTexture (0, w, h, rows.data());
            colorWidth = w;
            colorHeight = h;
            hasColorTexture = colorTextureName != 0;
            FinishWindow place { x0, y0, w, h, W, H, 0u };
            if (! picture.owns.empty())
            {
                copyPixelBlock (picture.owns.data(), W, x0, y0, w, h, rows);
                place.ownBuffer = makeTexture (0, w, h, rows.data());
            }
            glBindTexture (GL_TEXTURE_2D, 0);

            finishingWindow = true;
            finishOrigin = { (float) x0, (float) y0, 1.0f, 0.0f, 0.0f, 0.0f };
            if (hasColorTexture)
                finishWindowPasses (place);
            deleteTextureName (place.ownBuffer);
            hasShadowAO = false;
            if (hasReliefBuffer && hasReliefStrength())
                runShadowStep();
            if (hasHeightBuffer && hasColorTexture)
                runShadingStep (*window, true);
            finishingWindow = false;

            const int right = std::min (left + inner, W) - 1, bottom = std::min (top + inner, H) - 1;
            image.copyFrom (*window, PixelRect ((float) (left - x0), (float) (top - y0), (float) (right - x0), (float) (bottom - y0)),
                            { (float) left, (float) top });
        }
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::ensureColorTexture()
{
    if (! hasColorTexture)
        return false;
    if (colorTextureName == 0)
    {
        colorTextureName = makeTexture (0, colorWidth, colorHeight, nullptr);
        glBindTexture (GL_TEXTURE_2D, 0);
        hasColorTexture = colorTextureName != 0;
    }
    return hasColorTexture;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::runShadowStep()
{
    if (! hasReliefBuffer || reliefWidth <= 0 || reliefHeight <= 0)
        return;
    if (shadowFramebuffer == 0)
    {
        glActiveTexture (GL_TEXTURE0);
        if (! makePassTarget (shadowFramebuffer, shadowTextureName, reliefWidth, reliefHeight))
        {
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            return;
        }
    }
    glBindFramebuffer (GL_FRAMEBUFFER, shadowFramebuffer);

    const auto dir = reliefLightDirection (reliefLightAzimuth, reliefLightElevation);
    const float t = std::sqrt (dir[0] * dir[0] + dir[1] * dir[1]);
    float lx = 1.0f, ly = 0.0f, slope = 1000.0f;
    if (t > 1.0e-4f)
    {
        lx = dir[0] / t;
        ly = dir[1] / t;
        slope = std::max (dir[2], 0.0f) / t;
    }
    const float D = std::max (reliefStepScale, 0.25f);
    const float scale = (1.0f - 0.35f * std::clamp (dampenSurfaceNormals, 0.0f, 1.0f))
                        * (std::clamp (reliefDepth, 0.0f, 1.0f) * 10.0f + 4.0f)
                        * std::clamp (reliefLightDepth, 0.0f, 1.0f) * D;
    // In a window of a tiled finish the subclass gives the guide's part under the window.
    const unsigned int guide = reliefGuideTexture (scale, reliefDepth, dampenSurfaceNormals);

    // The program's text leaves out the steps that cannot change a pixel; it is built
    // again when that changes.
    ensureProgramOf (shadowProgram);
    const juce::String fragment = shadowStepShader (guide != 0);
    if (shadowProgram != nullptr && shadowProgramText != fragment)
        shadowProgram.reset();
    if (shadowProgram == nullptr)
    {
        shadowProgram = buildProgram (SpriteShaderBlocks::fullScreenVertex(), fragment, { "position", "inputTextureCoordinate" });
        shadowProgramText = fragment;
    }
    if (shadowProgram == nullptr)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        return;
    }

    GLProgram& p = *shadowProgram;
    p.use();
    // Through the getter: a subclass's post passes may have moved the relief on.
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, getReliefTexture());
    glUniform1i (p.uniformIndex ("u_heightTexture"), 0);
    if (guide != 0)
    {
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, guide);
    }
    glUniform2f (p.uniformIndex ("u_resolution"), (float) reliefWidth, (float) reliefHeight);
    glUniform1f (p.uniformIndex ("u_reliefDepthGain"), reliefDepthGain());
    glUniform1i (p.uniformIndex ("u_reliefGuideEnabled"), guide != 0 ? 1 : 0);
    glUniform1i (p.uniformIndex ("u_reliefGuide"), guide != 0 ? 1 : 0);
    glUniform2f (p.uniformIndex ("u_lightDir"), lx, ly);
    glUniform1f (p.uniformIndex ("u_lightSlope"), slope);
    glUniform1f (p.uniformIndex ("u_reliefScale"), scale);
    glUniform1f (p.uniformIndex ("u_stepPx"), 1.75f * D);
    glUniform1i (p.uniformIndex ("u_steps"), kShadowSteps);
    glUniform1f (p.uniformIndex ("u_shadowSoftness"), std::clamp (shadowSoftness, 0.0f, 1.0f));
    glUniform1f (p.uniformIndex ("u_aoRadius"), 3.0f * D);
    glUniform1f (p.uniformIndex ("u_heightSoften"), softenSurfaceNormals);
    // The dither is anchored to the whole picture.
    setTileOriginUniform (p, finishOrigin);

    // The shading step reads the shadow only where its height sample (softened by up to
    // the softening, filtered) holds paint: where the height texture has the shadow's
    // size, the pass draws the blocks near paint only, under a scissor (each pixel drawn
    // as the whole quad draws it); the rest is never read.
    std::vector<ScissorRect> rects;
    const int reach = (int) std::ceil (std::clamp (softenSurfaceNormals, 0.0f, 1.0e5f)) + 4;
    const bool inBlocks = finishesNearPaintOnly && heightWidth == reliefWidth && heightHeight == reliefHeight
                          && paintedBlocks (getHeightTexture(), heightWidth, heightHeight, 3, reach, rects);
    glBindFramebuffer (GL_FRAMEBUFFER, shadowFramebuffer);

    // The quad writes every pixel unblended: no clear first.
    glDisable (GL_BLEND);
    glViewport (0, 0, reliefWidth, reliefHeight);
    if (inBlocks)
    {
        glEnable (GL_SCISSOR_TEST);
        for (const auto& r : rects)
        {
            glScissor (r.x, r.y, r.width, r.height);
            drawFullScreenQuad();
        }
        glDisable (GL_SCISSOR_TEST);
    }
    else
        drawFullScreenQuad();
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    hasShadowAO = true;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::runShadingStep (SxImageRgbaBytes& image, bool gpuReadBack)
{
    if (! hasHeightBuffer || image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    const int W = image.width, H = image.height;
    // The program's text leaves out the steps that cannot change a pixel; it is built
    // again when that changes.
    ensureProgramOf (shadingProgram);
    const juce::String fragment = shadingStepShader (hasShadowAO);
    if (shadingProgram != nullptr && shadingProgramText != fragment)
        shadingProgram.reset();
    if (shadingProgram == nullptr)
    {
        shadingProgram = buildProgram (SpriteShaderBlocks::fullScreenVertex(), fragment, { "position", "inputTextureCoordinate" });
        shadingProgramText = fragment;
    }
    if (shadingProgram == nullptr)
        return;

    const auto L = reliefLightDirection (reliefLightAzimuth, reliefLightElevation);
    glActiveTexture (GL_TEXTURE0);
    if (! ensureFramebuffer (shadingTarget, W, H))
        return;

    GLProgram& p = *shadingProgram;
    p.use();
    // The colour and the normals through the getters: a subclass's post passes (the
    // wet blending, the melted relief) hand their results on there.
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, getColorTexture());
    glUniform1i (p.uniformIndex ("u_colorTexture"), 0);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, getHeightTexture());
    glUniform1i (p.uniformIndex ("u_normalTexture"), 1);
    glUniform2f (p.uniformIndex ("u_resolution"), (float) W, (float) H);
    glUniform3f (p.uniformIndex ("lightNormal"), L[0], L[1], L[2]);
    glUniform4f (p.uniformIndex ("lightColor"), PackedArgb::getRed (reliefLightColour) / 255.0f,
                 PackedArgb::getGreen (reliefLightColour) / 255.0f, PackedArgb::getBlue (reliefLightColour) / 255.0f,
                 PackedArgb::getAlpha (reliefLightColour) / 255.0f);
    glUniform1f (p.uniformIndex ("u_depth"), std::clamp (reliefLightDepth, 0.0f, 1.0f));
    glUniform1f (p.uniformIndex ("lightAdjuster"), lightAdjuster);
    glUniform1f (p.uniformIndex ("shadowAdjuster"), shadowAdjuster);
    glUniform1f (p.uniformIndex ("u_softenSurfaceNormals"), softenSurfaceNormals);
    glUniform1f (p.uniformIndex ("u_dampenSurfaceNormals"), dampenSurfaceNormals);
    glUniform1f (p.uniformIndex ("u_reliefDepthGain"), reliefDepthGain());
    const unsigned int guide = reliefGuideTexture (0.0f, reliefDepth, dampenSurfaceNormals);
    glUniform1i (p.uniformIndex ("u_reliefGuideEnabled"), guide != 0 ? 1 : 0);
    if (guide != 0)
    {
        glActiveTexture (GL_TEXTURE3);
        glBindTexture (GL_TEXTURE_2D, guide);
        glUniform1i (p.uniformIndex ("u_reliefGuide"), 3);
    }
    glUniform1f (p.uniformIndex ("u_specularStrength"), specularStrength);
    glUniform1f (p.uniformIndex ("u_shininess"), std::max (shininess, 1.0f));
    if (hasShadowAO)
    {
        glUniform1f (p.uniformIndex ("u_castShadowStrength"), getCastShadowStrength());
        glUniform1f (p.uniformIndex ("u_baseCastShadowStrength"), castShadowStrength);
        glUniform1f (p.uniformIndex ("u_aoStrength"), aoStrength);
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, shadowTextureName);
        glUniform1i (p.uniformIndex ("u_shadowAOTexture"), 2);
    }
    else
    {
        glUniform1f (p.uniformIndex ("u_castShadowStrength"), 0.0f);
        glUniform1f (p.uniformIndex ("u_baseCastShadowStrength"), 0.0f);
        glUniform1f (p.uniformIndex ("u_aoStrength"), 0.0f);
    }
    // The dividing read-back expects premultiplied colour.
    glUniform1i (p.uniformIndex ("u_premultiplyOutput"), gpuReadBack ? 1 : 0);

    // Premultiplied for the read-back, a pixel whose colour has no alpha comes out as 0
    // in every byte, whatever the light does to it: where the colour texture has the
    // image's size, the step clears the target and draws the blocks near paint only,
    // under a scissor (each pixel drawn as the whole quad draws it). The colour's alpha
    // is the red byte of its texels (swizzleIn); one pixel of reach covers the filtering.
    std::vector<ScissorRect> rects;
    const bool inBlocks = finishesNearPaintOnly && gpuReadBack && colorWidth == W && colorHeight == H
                          && paintedBlocks (getColorTexture(), W, H, 0, 2, rects);
    {
        const GLWorkPhase phase ("shading step");
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) shadingTarget.framebuffer);
        glDisable (GL_BLEND);
        glViewport (0, 0, W, H);
        if (inBlocks)
        {
            glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
            glClear (GL_COLOR_BUFFER_BIT);
            glEnable (GL_SCISSOR_TEST);
            for (const auto& r : rects)
            {
                glScissor (r.x, r.y, r.width, r.height);
                drawFullScreenQuad();
            }
            glDisable (GL_SCISSOR_TEST);
        }
        else
            drawFullScreenQuad();   // it writes every pixel unblended: no clear first
    }

    const ScopedPhase phase ("lit read-back");
    if (gpuReadBack)
    {
        glActiveTexture (GL_TEXTURE0);
        // The lit pixels are read as they are and divided on the processors, with the
        // bytes the dividing program gives: no full-size pass draws them again first.
        if (readFramebufferDividing ((unsigned int) shadingTarget.framebuffer, W, H, image))
        {
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            return;
        }
        // Without the division's table the dividing program draws them. Its read-back
        // clears its framebuffer and draws over all of it: the shadow buffer, which
        // nothing reads once the shading step has drawn, serves when it has the image's
        // size, and no full-size framebuffer is made for it.
        if (hasShadowAO && shadowFramebuffer != 0 && reliefWidth == W && reliefHeight == H)
            drawTextureAndReadBack ((unsigned int) shadingTarget.texture, image, shadowFramebuffer);
        else if (ensureFramebuffer (readBackTarget, W, H))
            drawTextureAndReadBack ((unsigned int) shadingTarget.texture, image, (unsigned int) readBackTarget.framebuffer);
    }
    else
    {
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        glReadPixels (0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);
        image.toArgbByteOrder();
    }
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::updateColorTexture (SxImageRgbaBytes* image, PixelRect& rect)
{
    if (tiledPicture != nullptr && ! finishingWindow)
    {
        // The picture is drawn in tiles: its colour is kept for the windows of finishPasses.
        TiledBuffers& picture = *tiledPicture;
        if (image == nullptr || image->pixels == nullptr || image->width != picture.width || image->height != picture.height)
            return;
        if (picture.colours.empty())
        {
            try { picture.colours.assign ((size_t) picture.width * (size_t) picture.height, 0u); }
            catch (const std::bad_alloc&) { return; }
        }
        const PixelRect part = rect.isUnset() ? image->getPixelRect() : clipRectToImage (rect, image->width, image->height);
        if (! rect.isUnset())
            rect = part;
        if (part.isExactlyUnset() || part.right < part.left || part.bottom < part.top)
            return;
        const int left = (int) part.left, top = (int) part.top;
        const int w = (int) part.right - left + 1, h = (int) part.bottom - top + 1;
        for (int y = 0; y < h; ++y)
            std::copy_n (image->pixels + (size_t) (top + y) * (size_t) image->width + (size_t) left, (size_t) w,
                         picture.colours.data() + (size_t) (top + y) * (size_t) picture.width + (size_t) left);
        return;
    }
    if (! hasColorTexture || image == nullptr || image->pixels == nullptr || image->width < 1 || image->height < 1)
        return;
    const ScopedGLContext gl;
    const PixelRect whole = rect.isUnset() ? image->getPixelRect() : clipRectToImage (rect, image->width, image->height);
    if (colorTextureName == 0 && hasColorTexture && image->width == colorWidth && image->height == colorHeight
         && whole.left <= 0.0f && whole.top <= 0.0f && whole.right >= (float) (colorWidth - 1) && whole.bottom >= (float) (colorHeight - 1))
    {
        // Every texel is uploaded below: a spare serves as well as a new, cleared texture.
        glActiveTexture (GL_TEXTURE0);
        colorTextureName = takeSpareTexture (colorWidth, colorHeight);
    }
    if (! ensureColorTexture())
        return;
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, colorTextureName);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    if (rect.isUnset())
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, image->width, image->height, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels);
    else
    {
        rect = clipRectToImage (rect, image->width, image->height);
        if (! rect.isExactlyUnset() && rect.right >= rect.left && rect.bottom >= rect.top)
        {
            const int left = (int) rect.left, top = (int) rect.top;
            const int w = (int) rect.right - left + 1, h = (int) rect.bottom - top + 1;
            if (left == 0 && w == image->width)
            {
                // Whole rows lie one after another in the image: no copy of them first.
                glTexSubImage2D (GL_TEXTURE_2D, 0, 0, top, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                                 image->pixels + (size_t) top * (size_t) image->width);
                glBindTexture (GL_TEXTURE_2D, 0);
                return;
            }
            std::vector<uint32_t> rows ((size_t) w * (size_t) h);
            for (int y = 0; y < h; ++y)
                std::copy_n (image->pixels + (size_t) (top + y) * (size_t) image->width + (size_t) left, (size_t) w,
                             rows.data() + (size_t) y * (size_t) w);
            glTexSubImage2D (GL_TEXTURE_2D, 0, left, top, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        }
    }
    glBindTexture (GL_TEXTURE_2D, 0);
}

//==============================================================================
bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::ensureFramebuffer (FramebufferTarget& target, int width, int height)
{
    if (target.framebuffer != 0 && target.width == width && target.height == height)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) target.framebuffer);
        return true;
    }
    releaseFramebuffer (target);
    if (width <= 0 || height <= 0)
        return false;
    unsigned int fb = 0, tex = 0;
    const bool complete = makePassTarget (fb, tex, width, height);
    glBindTexture (GL_TEXTURE_2D, 0);
    target.framebuffer = (int) fb;
    target.texture = (int) tex;
    if (! complete)
    {
        releaseFramebuffer (target);
        return false;
    }
    target.width = width;
    target.height = height;
    return true;
}

bool SpriteRendererMultiColorDualPassSurfaceNormalBrush::makePassTarget (unsigned int& fb, unsigned int& tex, int width, int height)
{
    tex = takeSpareTexture (width, height);
    if (tex != 0)
    {
        GLuint name = 0;
        glGenFramebuffers (1, &name);
        fb = name;
        glBindFramebuffer (GL_FRAMEBUFFER, fb);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        if (fb != 0 && glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            return true;
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        deleteFramebufferName (fb);
        deleteTextureName (tex);
    }
    if (createFramebufferTexture (fb, tex, width, height))
        return true;
    deleteFramebufferName (fb);
    deleteTextureName (tex);
    return false;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseDabDrawResources()
{
    // The framebuffer's texture becomes a target of the shadow and shading steps.
    if (framebuffer != 0)
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deleteFramebufferName (framebuffer);
    spareTexture (targetTexture, framebufferWidth, framebufferHeight);
    SpriteRendererMultiColorSurfaceNormalBrush::releaseDabDrawResources();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::makeClearedBuffer (unsigned int& fb, unsigned int& tex, int width,
                                                                           int height, float r, float g, float b, float a)
{
    glActiveTexture (GL_TEXTURE0);
    if (! makePassTarget (fb, tex, width, height))
        return;
    glClearColor (r, g, b, a);
    glClear (GL_COLOR_BUFFER_BIT);
}

unsigned int SpriteRendererMultiColorDualPassSurfaceNormalBrush::takeOrMakeTexture (int unit, int width, int height)
{
    glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
    if (const unsigned int texture = takeSpareTexture (width, height))
        return texture;
    return makeTexture (unit, width, height, nullptr);
}

unsigned int SpriteRendererMultiColorDualPassSurfaceNormalBrush::takeSpareTexture (int width, int height)
{
    // The GL touches all of a new texture's memory on this thread, and a fresh page
    // costs the system more than drawing into it: a texture that served before, in
    // this renderer or in the last one, is taken instead.
    if (spareTextures.empty() || spareWidth != width || spareHeight != height)
        return SpareTexturePool::take (width, height);
    const unsigned int texture = spareTextures.back();
    spareTextures.pop_back();
    glBindTexture (GL_TEXTURE_2D, texture);
    setLinearClampSampling();
    return texture;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::spareTexture (unsigned int& texture, int width, int height)
{
    if (texture == 0)
        return;
    if (width < 1 || height < 1 || (! spareTextures.empty() && (spareWidth != width || spareHeight != height)))
    {
        deleteTextureName (texture);
        return;
    }
    spareTextures.push_back (texture);
    spareWidth = width;
    spareHeight = height;
    texture = 0;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseFramebuffer (FramebufferTarget& target)
{
    unsigned int fb = (unsigned int) target.framebuffer, tex = (unsigned int) target.texture;
    deleteTextureName (tex);
    deleteFramebufferName (fb);
    target = FramebufferTarget();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::freeDualPassResources()
{
    // Before its textures go: a name the GL hands out again must not find it still
    // attached, nor must the next renderer that takes one of them.
    releaseTwoTargetFramebuffer();
    releaseFramebuffer (shadingTarget);
    releaseFramebuffer (readBackTarget);
    deleteFramebufferName (heightFramebuffer);
    deleteFramebufferName (reliefFramebuffer);
    deleteFramebufferName (shadowFramebuffer);
    // The buffers of the picture's size go on to the next renderer.
    for (auto& spare : spareTextures)
        SpareTexturePool::give (spare, spareWidth, spareHeight);
    spareTextures.clear();
    SpareTexturePool::give (heightTextureName, heightWidth, heightHeight);
    SpareTexturePool::give (reliefTextureName, reliefWidth, reliefHeight);
    SpareTexturePool::give (colorTextureName, colorWidth, colorHeight);
    SpareTexturePool::give (shadowTextureName, reliefWidth, reliefHeight);
    hasHeightBuffer = hasColorTexture = hasReliefBuffer = hasShadowAO = false;
    reliefWidth = reliefHeight = colorWidth = colorHeight = 0;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseTextures (bool releaseAfter)
{
    if (! releaseAfter || holdTileRelease)
        return;
    freeDualPassResources();
    deleteTextureName (canvasTexture);
    deleteTextureName (origTexture);
    releaseNormalTexture();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseGLResources()
{
    freeDualPassResources();
    SpriteRendererMultiColorSurfaceNormalBrush::releaseGLResources();
}
