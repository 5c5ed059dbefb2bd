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
#include <array>
#include <cmath>

// The wet pickup of the form-flow dabs. The colour pass draws one dab a draw call: the
// framebuffer is copied into the wet canvas once at the pass's set-up, and the areas
// dabs drew are copied before the first later dab that overlaps one of them, so every
// dab reads the canvas as it was before it and none reads the framebuffer it writes.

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

    /** Cells of the grid that marks the wet canvas's pending areas, in pixels. */
    constexpr int kWetCellSize = 32;
    /** Pending areas at most, before they are copied whatever follows. */
    constexpr size_t kMostPendingWetAreas = 256;

    /** The framebuffer area the dabs [first, end) of the list can draw into: their rotated
        bounds (a pixel larger each way for the quad's rounding) moved by the tile's offset,
        grown by two pixels and clipped to w x h; false when none is left. A dab whose place
        is not finite is left out (known is then false: nothing is known of where that dab drew). */
    bool dabsArea (const SpriteList& list, int first, int end, StrokePoint offset, int w, int h, std::array<int, 4>& area,
                   bool& known)
    {
        PixelRect bounds;
        known = true;
        for (int i = std::max (first, 0); i < std::min (end, list.size()); ++i)
        {
            const auto* dab = list.sprites[(size_t) i].get();
            if (dab == nullptr)
                continue;
            const float hw = (dab->size.x + 1.0f) * 0.5f, hh = (dab->size.y + 1.0f) * 0.5f;
            const float c = std::abs (std::cos (dab->rotation)), s = std::abs (std::sin (dab->rotation));
            const float ex = c * hw + s * hh, ey = s * hw + c * hh;
            const float cx = dab->position.x + dab->size.x * 0.5f + dab->pivotOffset.x + offset.x;
            const float cy = dab->position.y + dab->size.y * 0.5f + dab->pivotOffset.y + offset.y;
            if (! (std::isfinite (cx) && std::isfinite (cy) && std::isfinite (ex) && std::isfinite (ey)))
            {
                known = false;
                continue;
            }
            bounds.includePoint (cx - ex, cy - ey);
            bounds.includePoint (cx + ex, cy + ey);
        }
        if (! (bounds.right >= bounds.left && bounds.bottom >= bounds.top))
            return false;
        area[0] = std::max (0, (int) std::floor (std::max (bounds.left - 2.0f, -1.0f)));
        area[1] = std::max (0, (int) std::floor (std::max (bounds.top - 2.0f, -1.0f)));
        area[2] = std::min (w - 1, (int) std::ceil (std::min (bounds.right + 2.0f, (float) w)));
        area[3] = std::min (h - 1, (int) std::ceil (std::min (bounds.bottom + 2.0f, (float) h)));
        return area[2] >= area[0] && area[3] >= area[1];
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
        pendingWetAreas.clear();
        pendingWetCells.assign ((size_t) ((w + kWetCellSize - 1) / kWetCellSize) * (size_t) ((h + kWetCellSize - 1) / kWetCellSize), 0);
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
    const bool more = end >= 0 && end < list.size();
    if (pickingUp && wetCanvasTexture != 0)
    {
        // Each dab reads the wet canvas only under itself, so the canvas need hold the
        // framebuffer's bytes only where the next dab draws: the areas drawn since the
        // last copy wait until a dab overlaps one of them (or the pass ends, when the
        // next pass takes a snapshot of its own). A copy makes the GL finish every dab
        // drawn before it; dabs apart are drawn without.
        const int cellsAcross = (wetWidth + kWetCellSize - 1) / kWetCellSize;
        const auto eachCell = [&] (const std::array<int, 4>& a, auto&& visit)
        {
            for (int cy = a[1] / kWetCellSize; cy <= a[3] / kWetCellSize; ++cy)
                for (int cx = a[0] / kWetCellSize; cx <= a[2] / kWetCellSize; ++cx)
                    if (visit (pendingWetCells[(size_t) cy * (size_t) cellsAcross + (size_t) cx]))
                        return true;
            return false;
        };
        std::array<int, 4> drawn {};
        bool known = true;
        if (dabsArea (list, first, end, tileOffset, wetWidth, wetHeight, drawn, known))
        {
            pendingWetAreas.push_back (drawn);
            eachCell (drawn, [] (uint8_t& cell) { cell = 1; return false; });
        }
        if (more && ! pendingWetAreas.empty())
        {
            std::array<int, 4> next {};
            const bool placed = dabsArea (list, end, end + 1, tileOffset, wetWidth, wetHeight, next, known) && known;
            const bool overlaps = ! placed || pendingWetAreas.size() >= kMostPendingWetAreas
                               || (eachCell (next, [] (uint8_t& cell) { return cell != 0; })
                                   && std::any_of (pendingWetAreas.begin(), pendingWetAreas.end(), [&] (const std::array<int, 4>& a) {
                                          return a[0] <= next[2] && next[0] <= a[2] && a[1] <= next[3] && next[1] <= a[3];
                                      }));
            if (overlaps)
                copyPendingWetAreas();
        }
    }
    if (more && list.sprites[(size_t) end] != nullptr)
        setSourceCentre (*list.sprites[(size_t) end]);
}

void FormFlowRenderer::copyPendingWetAreas()
{
    if (! pendingWetAreas.empty() && wetCanvasTexture != 0)
    {
        const WetCanvasUnitState kept;
        glBindTexture (GL_TEXTURE_2D, wetCanvasTexture);
        for (const auto& a : pendingWetAreas)
            glCopyTexSubImage2D (GL_TEXTURE_2D, 0, a[0], a[1], a[0], a[1], a[2] - a[0] + 1, a[3] - a[1] + 1);
    }
    pendingWetAreas.clear();
    std::fill (pendingWetCells.begin(), pendingWetCells.end(), (uint8_t) 0);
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
    pendingWetAreas.clear();
    pendingWetCells.clear();
}
