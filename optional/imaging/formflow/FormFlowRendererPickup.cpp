#include "optional/imaging/formflow/FormFlowRenderer.h"

#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderFiles.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteShaderBlocks.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

// The wet pickup of the form-flow dabs. The colour pass draws one dab a draw call: the
// framebuffer is copied into the wet canvas once at the pass's set-up, and after each
// dab the area it drew, so every dab reads the canvas as it was before it and none reads
// the framebuffer it writes.

namespace
{
    constexpr int kWetCanvasUnit = 7;

    /** The active unit and the texture bound on the wet canvas's unit, put back when it ends. */
    struct WetCanvasUnitState
    {
        GLint activeUnit = GL_TEXTURE0, boundTexture = 0;

        WetCanvasUnitState()
        {
            glGetIntegerv (GL_ACTIVE_TEXTURE, &activeUnit);
            glActiveTexture ((GLenum) (GL_TEXTURE0 + kWetCanvasUnit));
            glGetIntegerv (GL_TEXTURE_BINDING_2D, &boundTexture);
        }
        ~WetCanvasUnitState()
        {
            glActiveTexture ((GLenum) (GL_TEXTURE0 + kWetCanvasUnit));
            glBindTexture (GL_TEXTURE_2D, (GLuint) boundTexture);
            glActiveTexture ((GLenum) activeUnit);
        }
    };

    void setProgramUniform1f (GLProgram* program, const char* name, float v)
    {
        if (program != nullptr)
            if (const int location = program->uniformIndex (name); location >= 0)
                glUniform1f (location, v);
    }

    void setProgramUniform2f (GLProgram* program, const char* name, float x, float y)
    {
        if (program != nullptr)
            if (const int location = program->uniformIndex (name); location >= 0)
                glUniform2f (location, x, y);
    }
}

void FormFlowRenderer::setWetness (float amount) noexcept
{
    wetness = std::isfinite (amount) ? std::clamp (amount, 0.0f, 1.0f) : 0.0f;
}

//==============================================================================
void FormFlowRenderer::render (SxImageRgbaBytes* target, SpriteList* list, SxImageRgbaBytes* startImage,
                               const SpriteRenderOptions& options)
{
    wholeWidth = target != nullptr ? target->width : 0;
    wholeHeight = target != nullptr ? target->height : 0;
    wholeRender = true;
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::render (target, list, startImage, options);
    wholeRender = false;
}

void FormFlowRenderer::renderTile (SxImageRgbaBytes* target, SpriteList* list, bool colourMode,
                                   SxImageRgbaBytes* startImage, PixelRect& dirty, bool fresh, bool releaseAfter,
                                   bool erase, StrokePoint offset)
{
    if (wetness > 0.0f && ! pickupRefused && ! erase && colourMode)
    {
        // Built here, before the pass: a program the GL refuses falls back to the dab
        // text without pickup instead of drawing nothing.
        const ScopedGLContext gl;
        const auto* dabProgram = ensureProgram();
        pickupRefused = dabProgram == nullptr || ! dabProgram->isLinked();
    }
    tileOffset = offset;
    colourPass = colourMode;
    erasing = erase;
    if (! wholeRender && target != nullptr)
    {
        wholeWidth = target->width;
        wholeHeight = target->height;
    }
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderTile (target, list, colourMode, startImage, dirty, fresh,
                                                                    releaseAfter, erase, offset);
    erasing = false;
    colourPass = true;
}

void FormFlowRenderer::renderWithDefaultBrush (SxImageRgbaBytes* target, SpriteList* list, int width, int height,
                                               bool colourMode, SxImageRgbaBytes* startImage, PixelRect& dirty,
                                               bool fresh, bool releaseAfter, bool erase)
{
    // Erase strokes and manual default-brush dabs lay fresh paint only.
    erasing = true;
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderWithDefaultBrush (target, list, width, height, colourMode,
                                                                                startImage, dirty, fresh, releaseAfter,
                                                                                erase);
    erasing = false;
}

juce::String FormFlowRenderer::fragmentShader() const
{
    if (wetness > 0.0f && ! pickupRefused)
        return pickupFragmentSource();
    return SpriteRendererMultiColorDualPassSurfaceNormalBrush::fragmentShader();
}

juce::String FormFlowRenderer::pickupFragmentSource() const
{
    // The thick-paint text with the pickup step between the colour and its output.
    auto steps = paintedSteps();
    steps.normalLight = false;
    return SpriteShaderBlocks::prelude() + SpriteShaderBlocks::canvasGrainFunction (steps.canvasGrain)
         + SpriteShaderBlocks::spillFunction (steps.spill) + optionalShaderFile ("FormPickup.glsl")
         + shaderFile ("Sprite/MainOpening.glsl")
         + shaderFile ("Sprite/MultiColourClosing.glsl")
               .replace ("BRUSH_WEIGHT", noNormalSheet ? "t.r" : "dot (t.rgb, vec3 (0.299, 0.587, 0.114))")
               .replace ("GRAIN_K", juce::String (0.0625f, 4))
         + "    colour.rgb = formPickup (colour.rgb, colour.a);\n"
         + shaderFile ("Sprite/ColourClosing.glsl");
}

void FormFlowRenderer::setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::setupUniforms (target, fresh, uniforms);
    GLProgram* dabProgram = program.get();
    pickingUp = false;
    if (dabProgram == nullptr || dabProgram->uniformIndex ("u_formWetness") < 0)
        return;

    const int w = target.width, h = target.height;
    if (wetness > 0.0f && colourPass && ! erasing && framebuffer != 0 && w > 0 && h > 0)
    {
        // The snapshot of the framebuffer as the pass starts; the wet canvas then stays
        // bound on its unit for the pass, and the active unit is the base's.
        GLint activeUnit = GL_TEXTURE0, drawn = 0;
        glGetIntegerv (GL_ACTIVE_TEXTURE, &activeUnit);
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &drawn);
        if (wetCanvasTexture != 0 && (wetWidth != w || wetHeight != h))
            releaseWetCanvas();
        if (wetCanvasTexture == 0)
        {
            wetCanvasTexture = makeTexture (kWetCanvasUnit, w, h, nullptr);
            wetWidth = w;
            wetHeight = h;
        }
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glActiveTexture ((GLenum) (GL_TEXTURE0 + kWetCanvasUnit));
        glBindTexture (GL_TEXTURE_2D, wetCanvasTexture);
        glCopyTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) drawn);
        glActiveTexture ((GLenum) activeUnit);
        pickingUp = true;
    }

    glUniform1i (dabProgram->uniformIndex ("u_formWetCanvas"), kWetCanvasUnit);
    glUniform1f (dabProgram->uniformIndex ("u_formWetness"), pickingUp ? wetness : 0.0f);
    setProgramUniform1f (dabProgram, "u_formProtection", settle.protection);
    setProgramUniform1f (dabProgram, "u_formTolerance", settle.tolerance);
    setProgramUniform2f (dabProgram, "u_formFullResolution", (float) std::max (wholeWidth, 1),
                         (float) std::max (wholeHeight, 1));
    setProgramUniform2f (dabProgram, "u_formSpriteOffset", tileOffset.x, tileOffset.y);
    setProgramUniform2f (dabProgram, "u_formSourceCenter", 0.0f, 0.0f);
}

void FormFlowRenderer::prepareDabBatch (SpriteList& list)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::prepareDabBatch (list);
    if (pickingUp && ! list.sprites.empty() && list.sprites.front() != nullptr)
        setSourceCentre (*list.sprites.front());
}

int FormFlowRenderer::colourBatchLength() const
{
    return pickingUp ? 1 : SpriteRendererMultiColorDualPassSurfaceNormalBrush::colourBatchLength();
}

void FormFlowRenderer::colourBatchDrawn (SpriteList& list, int first, int end)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::colourBatchDrawn (list, first, end);
    if (! pickingUp || wetCanvasTexture == 0)
        return;

    // The drawn dabs' rotated bounds (a pixel larger each way for the quad's rounding),
    // in the framebuffer, grown by two pixels and clipped to the canvas.
    PixelRect area;
    for (int i = std::max (first, 0); i < std::min (end, list.size()); ++i)
    {
        const auto* dab = list.sprites[(size_t) i].get();
        if (dab == nullptr)
            continue;
        const float hw = (dab->size.x + 1.0f) * 0.5f, hh = (dab->size.y + 1.0f) * 0.5f;
        const float c = std::abs (std::cos (dab->rotation)), s = std::abs (std::sin (dab->rotation));
        const float ex = c * hw + s * hh, ey = s * hw + c * hh;
        const float cx = dab->position.x + dab->size.x * 0.5f + dab->pivotOffset.x + tileOffset.x;
        const float cy = dab->position.y + dab->size.y * 0.5f + dab->pivotOffset.y + tileOffset.y;
        if (! (std::isfinite (cx) && std::isfinite (cy) && std::isfinite (ex) && std::isfinite (ey)))
            continue;
        area.includePoint (cx - ex, cy - ey);
        area.includePoint (cx + ex, cy + ey);
    }
    if (area.right >= area.left && area.bottom >= area.top)
    {
        const int x0 = std::max (0, (int) std::floor (std::max (area.left - 2.0f, -1.0f)));
        const int y0 = std::max (0, (int) std::floor (std::max (area.top - 2.0f, -1.0f)));
        const int x1 = std::min (wetWidth - 1, (int) std::ceil (std::min (area.right + 2.0f, (float) wetWidth)));
        const int y1 = std::min (wetHeight - 1, (int) std::ceil (std::min (area.bottom + 2.0f, (float) wetHeight)));
        if (x1 >= x0 && y1 >= y0)
        {
            const WetCanvasUnitState kept;
            glBindTexture (GL_TEXTURE_2D, wetCanvasTexture);
            glCopyTexSubImage2D (GL_TEXTURE_2D, 0, x0, y0, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        }
    }
    if (end >= 0 && end < list.size() && list.sprites[(size_t) end] != nullptr)
        setSourceCentre (*list.sprites[(size_t) end]);
}

void FormFlowRenderer::setSourceCentre (const Sprite& dab) const
{
    const float w = (float) std::max (wholeWidth, 1), h = (float) std::max (wholeHeight, 1);
    setProgramUniform2f (program.get(), "u_formSourceCenter", (dab.position.x + dab.size.x * 0.5f) / w,
                         (dab.position.y + dab.size.y * 0.5f) / h);
}

void FormFlowRenderer::releaseTextures (bool releaseAfter)
{
    pickingUp = false;
    releaseWetCanvas();
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseTextures (releaseAfter);
}

void FormFlowRenderer::releaseWetCanvas()
{
    deleteTextureName (wetCanvasTexture);
    wetWidth = wetHeight = 0;
}
