#include "optional/imaging/glazed/GlazeDRenderer.h"

#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "core/geometry/VectorMath.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteShaderBlocks.h"

#include <GLES2/gl2.h>

#include <cstdint>

GlazeDRenderer::GlazeDRenderer (const SpriteSheetList& sheetList, float scale, SxImageRgbaBytes* colourSource,
                                SpriteSheet* normals, float spillAmount, float azimuth, float elevation, float depth,
                                uint32_t colour, KeptStream& keptStream)
    : SpriteRendererMultiColorDualPassSurfaceNormalBrush (sheetList, nullptr, scale, colourSource, nullptr, normals, spillAmount,
                                                          azimuth, elevation, depth, colour),
      stream (keptStream)
{
    // The normal frames are drawn over the brush's own coverage: where every alpha the
    // GL reads agrees, a fetch of either atlas at a coordinate gives the same filtered
    // alpha. Both pictures are uploaded as their bytes lie, so the GL reads the last
    // byte of each pixel as its alpha.
    const SxImageRgbaBytes* brush = sheets.size() == 1 && sheets[0] != nullptr ? sheets[0]->getImage() : nullptr;
    const SxImageRgbaBytes* normal = normalSheet != nullptr ? normalSheet->getImage() : nullptr;
    if (brush != nullptr && normal != nullptr && brush->pixels != nullptr && normal->pixels != nullptr
        && brush->width == normal->width && brush->height == normal->height && brush->width > 0 && brush->height > 0)
    {
        const size_t count = (size_t) brush->width * (size_t) brush->height;
        const auto* b = reinterpret_cast<const std::uint8_t*> (brush->pixels);
        const auto* n = reinterpret_cast<const std::uint8_t*> (normal->pixels);
        size_t i = 0;
        while (i < count && b[i * 4 + 3] == n[i * 4 + 3])
            ++i;
        sharedCoverage = i == count;
    }
}

GlazeDRenderer::~GlazeDRenderer()
{
    const ScopedGLContext gl;
    reducedHeightProgram.reset();
}

bool GlazeDRenderer::drawsReducedHeightPass() const
{
    // Without a canvas every dab's canvas strength is 0 (factor 1); at a fusion of 0 the
    // wetness is 0 whatever a dab's options hold.
    return canvas == nullptr && depthFusion == 0.0f && singleDabReliefFusion() == 0.0f;
}

juce::String GlazeDRenderer::heightPassShader() const
{
    if (! drawsReducedHeightPass())
        return SpriteRendererMultiColorDualPassSurfaceNormalBrush::heightPassShader();
    const char* text = noNormalSheet    ? "Sprites/GlazeHeightPlain.glsl"
                     : sharedCoverage   ? "Sprites/GlazeHeightSharedCoverage.glsl"
                                        : "Sprites/GlazeHeightNormals.glsl";
    return SpriteShaderBlocks::prelude() + SpriteShaderBlocks::canvasGrainFunction (false) + optionalShaderFile (text);
}

void GlazeDRenderer::renderHeightPass (SxImageRgbaBytes* target, SpriteList* list, StrokePoint tileOffset)
{
    if (! drawsReducedHeightPass())
    {
        SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderHeightPass (target, list, tileOffset);
        return;
    }
    if (target == nullptr || list == nullptr || list->size() == 0 || ! hasHeightBuffer)
        return;
    const ScopedGLContext gl;

    // As the base's height pass: the buffer has the target's size, the dabs carry the
    // tile offset, their normals are laid over with the alpha.
    GLint previous = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer (GL_FRAMEBUFFER, heightFramebuffer);
    glViewport (0, 0, target->width, target->height);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The reduced text reads the brush coordinates and the opacity alone: the plain stream.
    const DabStreamLayout layout;
    if (reducedHeightProgram != nullptr && ! reducedHeightProgram->belongsToCurrentContext())
        reducedHeightProgram.reset();
    if (reducedHeightProgram == nullptr)
    {
        auto program = std::make_unique<GLProgram> (SpriteShaderBlocks::paintedVertex(), heightPassShader());
        program->addAttribute ("a_position");
        program->addAttribute ("a_tex_coords");
        addDabStreamAttributes (*program, layout);
        if (program->link())
            reducedHeightProgram = std::move (program);
    }
    if (reducedHeightProgram == nullptr)
    {
        glDisable (GL_BLEND);
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
        return;
    }
    GLProgram& p = *reducedHeightProgram;
    p.use();
    Matrix4 projection;
    mat4Orthographic (&projection, 0.0f, (float) target->width, 0.0f, (float) target->height, -1024.0f, 1024.0f);
    glUniformMatrix4fv (p.uniformIndex ("u_projection_mat"), 1, GL_FALSE, projection.m);

    sheets.uploadTextures (false);
    if (normalTexture != 0)
    {
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, normalTexture);
        glUniform1i (p.uniformIndex ("u_normalTexture"), 1);
    }
    glActiveTexture (GL_TEXTURE4);
    glUniform1i (p.uniformIndex ("u_brushTexture"), 4);

    // Names made in a context that is gone are forgotten, not deleted.
    const unsigned int generation = GPUImageOpenGLESContext::sharedContext()->getGeneration();
    if (stream.generation != generation)
    {
        stream.buffers.vertexBuffer = stream.buffers.indexBuffer = 0;
        stream.buffers.vertexBufferBytes = 0;
        stream.buffers.indexBufferElements = 0;
        stream.generation = generation;
    }
    drawDabs (*list, &sheets, p, layout, tileOffset, {}, 0, {}, nullptr, &stream.buffers);
    endDabDraw();
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
}

void GlazeDRenderer::KeptStream::release()
{
    const auto* context = GPUImageOpenGLESContext::sharedContext();
    if (context != nullptr && generation != 0 && generation == context->getGeneration())
    {
        deleteBufferName (buffers.vertexBuffer);
        deleteBufferName (buffers.indexBuffer);
    }
    buffers = DabStreamBuffers();
    generation = 0;
}
