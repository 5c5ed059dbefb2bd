#include "gpu/SpriteRendererWetOilBrush.h"

#include "gpu/DitherHashTexture.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GuidePart.h"
#include "gpu/SecondGLDisplayContext.h"
#include "gpu/ShaderFiles.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpareTexturePool.h"
#include "gpu/SpriteSheet.h"

#include "core/geometry/SxTransform.h"
#include "core/geometry/VectorMath.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/HeapWarmth.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

SpriteRendererWetOilBrush::SpriteRendererWetOilBrush (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage,
                                                      float canvasScaleValue, SxImageRgbaBytes* photo, SpriteSheet* fadeSheet,
                                                      SpriteSheet* normalSheetValue, float spillValue, float lightAzimuthValue,
                                                      float lightElevationValue, float depthValue, uint32_t lightColourValue)
    : SpriteRendererMultiColorDualPassSurfaceNormalBrush (sheetList, canvasImage, canvasScaleValue, photo, fadeSheet, normalSheetValue,
                                                          spillValue, lightAzimuthValue, lightElevationValue, depthValue, lightColourValue)
{
}

SpriteRendererWetOilBrush::~SpriteRendererWetOilBrush()
{
    const ScopedGLContext gl;
    SpriteRendererWetOilBrush::releaseGLResources();
    patternProgram.reset();
    threeTargetProgram.reset();
    bleedProgram.reset();
    crossBleedProgram.reset();
    fieldProgram.reset();
    twoFieldProgram.reset();
}

//==============================================================================
void SpriteRendererWetOilBrush::setTensorField (SxImageRgbaBytes* image, float newBleed)
{
    if (image != tensorImage.get())
        tensorImage.reset (image);   // the old image goes; the same one is kept
    deleteTextureName (tensorTexture);
    bleed = newBleed;
}

void SpriteRendererWetOilBrush::setPatternBoosts (float participation, float reach, float overlapRelaxation)
{
    patternParticipationBoost = juce::jlimit (0.0f, 1.0f, participation);
    patternReachBoost = juce::jlimit (0.0f, 1.0f, reach);
    patternOverlapRelaxation = juce::jlimit (0.0f, 0.75f, overlapRelaxation);
}

void SpriteRendererWetOilBrush::setGatingImage (SxImageRgbaBytes* image)
{
    if (image != gatingImage.get())
        gatingImage.reset (image);
    deleteTextureName (gatingTexture);
}

void SpriteRendererWetOilBrush::setStripeImage (SxImageRgbaBytes* image)
{
    if (image != stripeImage.get())
        stripeImage.reset (image);
    deleteTextureName (stripeTexture);
}

//==============================================================================
void SpriteRendererWetOilBrush::renderTile (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, SxImageRgbaBytes* startImage,
                                            PixelRect& dirty, bool fresh, bool releaseAfter, bool erase, StrokePoint offset)
{
    eraseMode = erase;
    tileOffset = offset;
    // A batch number is a float of the stream and three bytes of the marks: a list with
    // more dabs than numbers is drawn with the wet canvas.
    listFitsBatchNumbers = list == nullptr || list->size() < (1 << 24) - 1;
    // The passes started on the second display are waited for on every way out: they
    // read the list.
    struct TileScope
    {
        SpriteRendererWetOilBrush& renderer;
        ~TileScope()
        {
            renderer.drawingTile = false;
            if (renderer.besideWorker.joinable())
                renderer.besideWorker.join();
            renderer.besideResult = BesideResult();
        }
    } scope { *this };
    drawingTile = true;
    // The dual-pass colour pass, then (with their buffers) its height and relief passes,
    // which come back here through the overrides below.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderTile (target, list, colourMode, startImage, dirty, fresh,
                                                                    releaseAfter, erase, offset);
    if (list != nullptr && list->size() > 0)
        extraBuffersCleared = false;
}

void SpriteRendererWetOilBrush::prepareDabBatch (SpriteList& list)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::prepareDabBatch (list);
    // Where the dabs read the framebuffer, the pass's batches (one for a pass without
    // refreshes) are numbered in the stream.
    detachFetchedWetPaint();
    const int interval = refreshInterval();
    fetchedBatchLength = interval;
    if (list.size() > 0 && batchMarkTexture != 0 && passFetches)
    {
        attachFetchedWetPaint();
        // The refreshes a wet canvas would have taken: every whole batch with an area.
        // Mostly the batch's first dab tells: one box with an area gives the batch one.
        for (int first = 0; interval > 0 && first + interval <= list.size(); first += interval)
        {
            bool touches = false;
            for (int i = first; i < first + interval && ! touches; ++i)
            {
                collectDabBoxes (list, i, i + 1, batchBoxes);
                touches = boxesHaveArea (batchBoxes);
            }
            if (! touches)
                collectDabBoxes (list, first, first + interval, batchBoxes);
            if (touches || boxesHaveArea (batchBoxes))
                ++refreshCount;
        }
    }
    if (drawingTile)
        startExtraPassesBeside (list);
}

void SpriteRendererWetOilBrush::startExtraPassesBeside (SpriteList& list)
{
    const int w = (int) targetSize.x, h = (int) targetSize.y;
    const SxImageRgbaBytes* normals = normalSheet != nullptr ? normalSheet->getImage() : nullptr;
    // A colour pass that reads the framebuffer keeps every processor busy itself: passes
    // beside it would only slow it down, and add their uploads and reading back.
    if (passFetches || ! extraPassesBesideColour || ! extraBuffersCleared || besideWorker.joinable() || list.size() == 0 || eraseMode
         || ! hasHeightBuffer || ! hasReliefBuffer || patternFramebuffer == 0 || normalTexture == 0 || noNormalSheet
         || normals == nullptr || normals->pixels == nullptr || w < 1 || h < 1 || reliefWidth != w || reliefHeight != h
         || patternWidthPixels != w || patternHeightPixels != h)
        return;
    const DrawBufferCalls* calls = drawBufferCalls (3);
    if (calls == nullptr || ! SecondGLDisplayContext::isAvailable())
        return;

    // Everything the thread reads is settled here, before it starts: the texts, the
    // values, the answers the GL gives once per context, the frames' drawn parts.
    struct Job
    {
        int w, h;
        StrokePoint offset;
        juce::String vertexText, fragmentText;
        const SxImageRgbaBytes* normals;
        const SxImageAlphaByte* canvas;
        ThreeTargetValues values;
        std::vector<SpriteSheet*> sheets;
    };
    Job job { w, h, tileOffset, threeTargetsVertexShader(), threeTargetsShader(), normals,
              canvasTexture != 0 ? canvas : nullptr, threeTargetValues(), {} };
    for (int j = 0; j < sheets.size(); ++j)
    {
        job.sheets.push_back (sheets[j]);
        if (sheets[j] != nullptr)
            sheets[j]->measureDrawnParts();
    }
    hasWideIndices();
    besideResult = BesideResult();

    const auto work = [this, &list, calls] (const Job& job)
    {
        BesideResult result;
        const SecondGLDisplayContext::Scope context;
        if (! context.current())
            return result;
        // The atlases, the normals and the canvas as the shared context has them.
        SpriteSheetList ownSheets;
        ownSheets.tellsSheetsTheirTextures = false;
        for (auto* sheet : job.sheets)
            ownSheets.add (sheet);
        ownSheets.uploadTextures (true);
        unsigned int normalTex = makeTexture (1, job.normals->width, job.normals->height, job.normals->pixels);
        unsigned int canvasTex = job.canvas != nullptr
                                   ? makeLuminanceTexture (2, job.values.canvasWidth, job.values.canvasHeight, job.canvas->pixels)
                                   : 0u;
        // The three buffers, cleared as the fresh pass clears them, each with a
        // framebuffer of its own for the clearing and the reading back.
        unsigned int textures[3] = { 0, 0, 0 }, single[3] = { 0, 0, 0 }, together = 0;
        const float clearColours[3][4] = { { 0.5f, 0.5f, 1.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } };
        bool complete = true;
        for (int k = 0; k < 3; ++k)
        {
            textures[k] = makeTexture (0, job.w, job.h, nullptr);
            GLuint fb = 0;
            glGenFramebuffers (1, &fb);
            single[k] = fb;
            glBindFramebuffer (GL_FRAMEBUFFER, fb);
            glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[k], 0);
            complete = complete && glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glClearColor (clearColours[k][0], clearColours[k][1], clearColours[k][2], clearColours[k][3]);
            glClear (GL_COLOR_BUFFER_BIT);
        }
        {
            GLuint fb = 0;
            glGenFramebuffers (1, &fb);
            together = fb;
            glBindFramebuffer (GL_FRAMEBUFFER, fb);
            const GLenum attachments[3] = { GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1, GL_COLOR_ATTACHMENT0 + 2 };
            for (int k = 0; k < 3; ++k)
                glFramebufferTexture2D (GL_FRAMEBUFFER, attachments[k], GL_TEXTURE_2D, textures[k], 0);
            calls->drawBuffers (3, attachments);
            complete = complete && glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        DabStreamBuffers stream;
        {
            GLProgram p (job.vertexText, job.fragmentText);
            p.addAttribute ("a_position");
            p.addAttribute ("a_tex_coords");
            addDabStreamAttributes (p, threeTargetLayout());
            if (complete && p.link())
            {
                drawThreeTargetDabs (p, list, ownSheets, *calls, job.w, job.h, job.offset, normalTex, canvasTex, job.values,
                                     &stream);
                glPixelStorei (GL_PACK_ALIGNMENT, 4);
                // Each buffer goes once read back: its memory serves the next one's bytes.
                glBindFramebuffer (GL_FRAMEBUFFER, single[0]);
                deleteFramebufferName (together);
                std::unique_ptr<uint8_t[]>* outputs[3] = { &result.height, &result.relief, &result.pattern };
                result.bytes = (size_t) job.w * (size_t) job.h * 4;
                for (int k = 0; k < 3; ++k)
                {
                    outputs[k]->reset (new uint8_t[result.bytes]);
                    glBindFramebuffer (GL_FRAMEBUFFER, single[k]);
                    glReadPixels (0, 0, job.w, job.h, GL_RGBA, GL_UNSIGNED_BYTE, outputs[k]->get());
                    glBindFramebuffer (GL_FRAMEBUFFER, 0);
                    deleteFramebufferName (single[k]);
                    deleteTextureName (textures[k]);
                }
                result.drawn = glGetError() == GL_NO_ERROR;
            }
            glUseProgram (0);
        }
        // Nothing of this context outlives the pass.
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        for (unsigned int& fb : single)
            deleteFramebufferName (fb);
        deleteFramebufferName (together);
        for (unsigned int& t : textures)
            deleteTextureName (t);
        deleteTextureName (normalTex);
        deleteTextureName (canvasTex);
        deleteBufferName (stream.vertexBuffer);
        deleteBufferName (stream.indexBuffer);
        ownSheets.deleteTextures();
        glDisable (GL_BLEND);
        glFinish();
        return result;
    };
    try
    {
        besideWorker = std::thread ([this, work, job]
        {
            // Its binning, too, takes only time the colour pass leaves idle, and so does
            // the faulting in of its textures' memory.
            SecondGLDisplayContext::lowerThisThreadsPriority();
            HeapWarmth::setEnabledOnThisThread (false);
            try
            {
                besideResult = work (job);
            }
            catch (...)
            {
                besideResult = BesideResult();   // drawn here after the colour pass instead
            }
        });
    }
    catch (const std::system_error&)
    {
        // No thread: the passes are drawn after the colour pass.
    }
}

bool SpriteRendererWetOilBrush::finishExtraPassesBeside()
{
    if (! besideWorker.joinable())
        return false;
    besideWorker.join();
    const BesideResult result = std::exchange (besideResult, BesideResult());
    const size_t bytes = (size_t) reliefWidth * (size_t) reliefHeight * 4;
    if (! result.drawn || result.bytes != bytes || result.height == nullptr || result.relief == nullptr || result.pattern == nullptr)
        return false;
    const ScopedGLContext gl;
    glActiveTexture (GL_TEXTURE0);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    const std::pair<unsigned int, const std::unique_ptr<uint8_t[]>*> uploads[3] = {
        { heightTextureName, &result.height }, { reliefTextureName, &result.relief }, { patternTexture, &result.pattern } };
    for (const auto& [texture, data] : uploads)
    {
        glBindTexture (GL_TEXTURE_2D, texture);
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, reliefWidth, reliefHeight, GL_RGBA, GL_UNSIGNED_BYTE, data->get());
    }
    glBindTexture (GL_TEXTURE_2D, 0);
    patternDrawnOtherwise = true;
    // The blend function the passes drawn here leave (see drawExtraPassesTogether).
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ++secondDisplayPasses;
    return true;
}

void SpriteRendererWetOilBrush::renderWithDefaultBrush (SxImageRgbaBytes* target, SpriteList* list, int width, int height,
                                                        bool colourMode, SxImageRgbaBytes* startImage, PixelRect& dirty,
                                                        bool fresh, bool releaseAfter, bool erase)
{
    eraseMode = erase;
    tileOffset = StrokePoint();
    SpriteRenderer::renderWithDefaultBrush (target, list, width, height, colourMode, startImage, dirty, fresh, releaseAfter, erase);
    renderPatternPass (target, list, StrokePoint());
}

void SpriteRendererWetOilBrush::renderHeightPass (SxImageRgbaBytes* target, SpriteList* list, StrokePoint offset)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderHeightPass (target, list, offset);
    renderPatternPass (target, list, offset);
}

void SpriteRendererWetOilBrush::renderReliefPass (SxImageRgbaBytes* target, SpriteList* list, StrokePoint offset)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderReliefPass (target, list, offset);
}

juce::String SpriteRendererWetOilBrush::threeTargetsShader() const
{
    // The height pass's text with normal frames, closed by the height's, the relief's and
    // the pattern's values into the three targets, each the very expression of its own
    // pass ("DualPass/HeightClosingNormals.glsl", "DualPass/ReliefMain.glsl",
    // "Sprite/BrushPattern.frag"): drawn together the three targets get the bytes the
    // three passes give them.
    return "#extension GL_EXT_draw_buffers : enable\n" + SpriteShaderBlocks::prelude()
         + SpriteShaderBlocks::canvasGrainFunction (canvas != nullptr) + shaderFile ("DualPass/Wetness.glsl")
         + "uniform float u_heightCrown;\n" + shaderFile ("WetOil/PatternDeclarations.glsl")
         + shaderFile ("DualPass/HeightCanvasFactor.glsl") + shaderFile ("DualPass/HeightOpening.glsl")
         + shaderFile ("DualPass/HeightClosingNormals.glsl").replace ("HEIGHT_OUT", "gl_FragData[0]")
         + shaderFile ("DualPass/ReliefTarget.glsl").replace ("RELIEF_OUT", "gl_FragData[1]")
         + shaderFile ("WetOil/PatternTarget.glsl").replace ("PATTERN_OUT", "gl_FragData[2]") + "}\n";
}

juce::String SpriteRendererWetOilBrush::threeTargetsVertexShader()
{
    // The pattern's random value is the dab's own: worked out once a corner instead of
    // once a pixel (the GL's sine is a call into the C library per pixel).
    return "#define PATTERN_CHARACTER\n" + SpriteShaderBlocks::paintedVertex();
}

bool SpriteRendererWetOilBrush::drawExtraPassesTogether (SxImageRgbaBytes* target, SpriteList* list, StrokePoint offset)
{
    // Drawn already, on the second display, while the colour pass drew.
    if (finishExtraPassesBeside())
        return true;
    // Without a pattern to draw, the height and relief are the dual-pass renderer's own
    // (this family keeps its texts): both in one draw.
    if (patternFramebuffer == 0)
        return drawHeightAndReliefTogether (target, list, offset);
    // The three passes each draw every dab with the same corners and blend it over their
    // own buffer; only the pattern's alpha blends differently (its own blend function).
    if (target == nullptr || list == nullptr || list->size() == 0 || eraseMode || ! hasHeightBuffer || ! hasReliefBuffer
         || patternFramebuffer == 0 || normalTexture == 0 || noNormalSheet)
        return false;
    const ScopedGLContext gl;
    const DrawBufferCalls* calls = drawBufferCalls (3);
    if (calls == nullptr)
        return false;
    if (threeTargetProgram != nullptr && ! threeTargetProgram->belongsToCurrentContext())
        threeTargetProgram.reset();
    if (threeTargetProgram == nullptr)
    {
        threeTargetProgram = std::make_unique<GLProgram> (threeTargetsVertexShader(), threeTargetsShader());
        threeTargetProgram->addAttribute ("a_position");
        threeTargetProgram->addAttribute ("a_tex_coords");
        addDabStreamAttributes (*threeTargetProgram, threeTargetLayout());
        if (! threeTargetProgram->link())
        {
            threeTargetProgram.reset();   // reported by the program; the passes are drawn one by one
            return false;
        }
    }

    GLint previous = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
    if (! ensureThreeTargetFramebuffer (*calls))
    {
        glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
        return false;
    }
    // The buffers have the target's size and the dabs carry the tile offset, as in the colour pass.
    sheets.uploadTextures (false);
    drawThreeTargetDabs (*threeTargetProgram, *list, sheets, *calls, target->width, target->height, offset, normalTexture,
                         canvas != nullptr ? canvasTexture : 0u, threeTargetValues(), nullptr);
    // One blend function for every buffer again, the one the relief pass leaves.
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
    return true;
}

SpriteRendererWetOilBrush::ThreeTargetValues SpriteRendererWetOilBrush::threeTargetValues() const
{
    return { canvasWidth, canvasHeight, canvasScale, canvasNormalStrength, std::clamp (heightCrown, 0.0f, 1.0f), depthFusion,
             singleDabReliefFusion(), std::max (sizeScale, 0.001f) };
}

void SpriteRendererWetOilBrush::drawThreeTargetDabs (GLProgram& p, SpriteList& list, SpriteSheetList& sheetList,
                                                     const DrawBufferCalls& calls, int w, int h, const StrokePoint& offset,
                                                     unsigned int normals, unsigned int canvasGrain,
                                                     const ThreeTargetValues& values, DabStreamBuffers* buffers)
{
    glViewport (0, 0, w, h);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    calls.blendFuncSeparatei (2, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    p.use();
    Matrix4 projection;
    mat4Orthographic (&projection, 0.0f, (float) w, 0.0f, (float) h, -1024.0f, 1024.0f);
    glUniformMatrix4fv (p.uniformIndex ("u_projection_mat"), 1, GL_FALSE, projection.m);
    setTileOriginUniform (p, { -offset.x, -offset.y, 1.0f, 0.0f, 0.0f, 0.0f });
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, normals);
    glUniform1i (p.uniformIndex ("u_normalTexture"), 1);
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, normals);
    glUniform1i (p.uniformIndex ("u_patternNormalTexture"), 3);
    const bool withCanvasStrength = canvasGrain != 0;
    if (withCanvasStrength)
    {
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, canvasGrain);
        glUniform1i (p.uniformIndex ("u_canvasTexture"), 2);
        glUniform2f (p.uniformIndex ("u_canvasTextureResolution"), (float) values.canvasWidth, (float) values.canvasHeight);
        glUniform1f (p.uniformIndex ("u_canvasTextureScale"), values.canvasScale);
        glUniform1f (p.uniformIndex ("u_canvasNormalStrength"), values.canvasNormalStrength);
    }
    glActiveTexture (GL_TEXTURE4);
    glUniform1i (p.uniformIndex ("u_brushTexture"), 4);
    glUniform1f (p.uniformIndex ("u_heightCrown"), values.heightCrown);
    glUniform1f (p.uniformIndex ("u_depthFusion"), values.depthFusion);
    glUniform1f (p.uniformIndex ("u_singleDabReliefFusion"), values.singleDabFusion);
    glUniform1f (p.uniformIndex ("u_docScale"), values.docScale);

    drawDabs (list, &sheetList, p, threeTargetLayout(), offset, [withCanvasStrength] (Sprite& dab, DabValues& dabValues)
    {
        if (withCanvasStrength)
            dabValues.canvasStrength = dab.canvasStrength();
    }, 0, {}, nullptr, buffers);
    endDabDraw();
}

SpriteRenderer::DabStreamLayout SpriteRendererWetOilBrush::threeTargetLayout()
{
    // The dabs' options (height and relief) and canvas values (height: strength; pattern: position).
    DabStreamLayout layout;
    layout.options = true;
    layout.canvas = true;
    return layout;
}

bool SpriteRendererWetOilBrush::ensureThreeTargetFramebuffer (const DrawBufferCalls& calls)
{
    const unsigned int textures[3] = { heightTextureName, reliefTextureName, patternTexture };
    if (threeTargetFramebuffer != 0 && std::equal (textures, textures + 3, threeTargetTextures))
    {
        glBindFramebuffer (GL_FRAMEBUFFER, threeTargetFramebuffer);
        return true;
    }
    releaseThreeTargetFramebuffer();
    threeTargetFramebuffer = makeDrawBuffersFramebuffer (calls, textures, 3);
    if (threeTargetFramebuffer == 0)
        return false;
    std::copy (textures, textures + 3, threeTargetTextures);
    return true;
}

void SpriteRendererWetOilBrush::releaseThreeTargetFramebuffer()
{
    deleteFramebufferName (threeTargetFramebuffer);
    std::fill (threeTargetTextures, threeTargetTextures + 3, 0u);
}

juce::String SpriteRendererWetOilBrush::fragmentShader() const
{
    const char* grey = noNormalSheet ? "brush.r" : "dot (brush.rgb, vec3 (0.299, 0.587, 0.114))";
    // Without a photo or at spill 0 the spill step is left out (its factor is 1). The
    // dither hash comes from its texture, drawn here for the pass's size, where the GL
    // can draw one. A tile of a larger picture works out the whole picture's hash at its
    // pixels instead: the texture holds the hash of the pass's own pixels.
    const bool tile = targetSize.x != wholeTargetSize.x || targetSize.y != wholeTargetSize.y;
    const unsigned int hash = tile ? 0u : ditherHash.ensure ((int) targetSize.x, (int) targetSize.y);
    const juce::String origin = tile ? "#define DITHER_HASH_ORIGIN u_tileOrigin\n" : "";
    const juce::String fetched = fetchesWetPaint() ? "#extension GL_EXT_shader_framebuffer_fetch : require\n"
                                                     "#extension GL_EXT_draw_buffers : require\n"
                                                     "#define WET_PAINT_FETCHED\n"
                                                   : "";
    const juce::String text = fetched + DitherHashTexture::defineFor (hash) + origin + SpriteShaderBlocks::prelude()
                            + SpriteShaderBlocks::spillFunction (paintedSteps().spill) + shaderFile ("Sprite/DitherHash.glsl")
                            + shaderFile ("Sprite/WetOilMain.glsl").replace ("BRUSH_GREY", grey);
    if (! colourDrawsExtras)
        return text;
    const juce::String withExtras = colourWithExtrasShader (text);
    colourTextHasExtras = withExtras != text;
    return withExtras;
}

juce::String SpriteRendererWetOilBrush::colourWithExtrasShader (const juce::String& colour) const
{
    // Right after the brush's fetch: the height's, the relief's and (when drawn) the
    // pattern's values into the targets after the fetched paint's, each the very
    // expression of its own pass, for every fragment the colour pass draws.
    const juce::String fetch = "    vec4 brush = texture2D (u_brushTexture, tex_coord);\n"
                               "    // Where the brush has no alpha every target keeps its pixel (each output's alpha is\n"
                               "    // 0, and a dab of the batch that drew nothing here leaves nothing to pick up).\n"
                               "    if (brush.a == 0.0)\n"
                               "        discard;\n";
    const int at = colour.indexOf (fetch);
    const int mainAt = colour.indexOf ("void main()");
    if (at < 0 || mainAt < 0 || mainAt > at)
        return colour;
    juce::String declarations = extrasBesideColourDeclarations();
    juce::String extras = "    {\n        vec4 t = brush;\n        float wet = wetness();\n"
                        + extrasBesideColourBlock ("gl_FragData[3]", "gl_FragData[4]");
    if (colourExtrasPattern)
    {
        declarations += shaderFile ("WetOil/PatternDeclarations.glsl");
        extras += shaderFile ("WetOil/PatternTarget.glsl").replace ("PATTERN_OUT", "gl_FragData[5]");
    }
    return colour.substring (0, mainAt) + declarations + colour.substring (mainAt, at + fetch.length()) + extras + "    }\n"
         + colour.substring (at + fetch.length());
}

bool SpriteRendererWetOilBrush::colourPassCanDrawExtras (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, bool erase)
{
    // Only beside dabs that read the framebuffer: beside a wet canvas's pass the second
    // display draws them. The pattern buffer, when the pass draws one, too; but a tile
    // that goes on from the picture loads its pattern after the colour pass.
    colourExtrasPattern = colourTextHasExtras = false;
    if (! colourPassMayDrawExtras (target, list, colourMode, erase))
        return false;
    const ScopedGLContext gl;
    if (! fetchesWetPaint())
        return false;
    const bool pattern = patternEnabled && crossBleed > 0.004f && ! noNormalSheet;
    if ((pattern && tileGoesOnFromPicture()) || drawBufferCalls (pattern ? 6 : 5) == nullptr)
        return false;
    colourExtrasPattern = pattern;
    return true;
}

void SpriteRendererWetOilBrush::attachExtrasToColourPass()
{
    // Attached with the fetched paint (see attachFetchedWetPaint), once the pattern buffer is made.
}

void SpriteRendererWetOilBrush::detachExtrasFromColourPass()
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    for (int k = 3; k < 6; ++k)
        glFramebufferTexture2D (GL_FRAMEBUFFER, (GLenum) (GL_COLOR_ATTACHMENT0 + k), GL_TEXTURE_2D, 0, 0);
}

bool SpriteRendererWetOilBrush::attachExtrasBesideFetchedPaint (const DrawBufferCalls& calls)
{
    // The program's text writes the height, relief and pattern (a subclass's own text
    // does not); the buffers it writes must be those it was built for, and of the
    // framebuffer's size.
    const bool pattern = patternFramebuffer != 0 && patternTexture != 0;
    const int w = (int) targetSize.x, h = (int) targetSize.y;
    if (! colourDrawsExtras || ! colourTextHasExtras || program == nullptr || pattern != colourExtrasPattern || ! hasHeightBuffer || ! hasReliefBuffer
         || heightTextureName == 0 || reliefTextureName == 0 || heightWidth != w || heightHeight != h || reliefWidth != w
         || reliefHeight != h || (pattern && (patternWidthPixels != w || patternHeightPixels != h || normalTexture == 0))
         || drawBufferCalls (pattern ? 6 : 5) == nullptr)
        return false;
    const unsigned int textures[3] = { heightTextureName, reliefTextureName, patternTexture };
    const int count = pattern ? 6 : 5;
    for (int k = 3; k < count; ++k)
        glFramebufferTexture2D (GL_FRAMEBUFFER, (GLenum) (GL_COLOR_ATTACHMENT0 + k), GL_TEXTURE_2D, textures[k - 3], 0);
    GLenum all[6];
    for (int k = 0; k < count; ++k)
        all[k] = (GLenum) (GL_COLOR_ATTACHMENT0 + k);
    calls.drawBuffers (count, all);
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        detachExtrasFromColourPass();
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        return false;
    }
    // Each blended as its own pass blends it; the pattern's alpha by its own function.
    for (unsigned int buffer : { 3u, 4u })
        calls.blendFuncSeparatei (buffer, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (pattern)
    {
        calls.blendFuncSeparatei (5, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The normal frames are the colour pass's own, on its unit (see setupNormals).
        glUniform1i (program->uniformIndex ("u_patternNormalTexture"), 6);
        glUniform1f (program->uniformIndex ("u_docScale"), threeTargetValues().docScale);
        patternDrawnOtherwise = true;
    }
    setExtrasBesideColourUniforms();
    extrasAttached = true;
    return true;
}

void SpriteRendererWetOilBrush::setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::setupUniforms (target, fresh, uniforms);
    preparePatternTarget (fresh, target);
    // A fresh pass clears the height, relief and pattern buffers (those it has), unless
    // it is a tile that starts from the picture's kept heights and relief.
    if (fresh)
        extraBuffersCleared = ! tileBuffersLoaded;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);

    const bool fetched = fetchesWetPaint();
    if (! wetCanvasReady || wetCanvasWidth != target.width || wetCanvasHeight != target.height
         || fetched != (batchMarkTexture != 0))
    {
        deleteTextureName (wetCanvasTexture);
        deleteTextureName (batchMarkTexture);
        // Both are drawn before they are read: the marks are cleared as they are
        // attached, and the kept paint is read only where a batch marked it.
        if (fetched)
            batchMarkTexture = takeOrMakeTexture (7, target.width, target.height);
        wetCanvasTexture = takeOrMakeTexture (7, target.width, target.height);
        // The dabs fetch the canvas at their pixel's centre, where a filtered fetch
        // gives the texel itself: the nearest one gives the same bytes for less work.
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        wetCanvasWidth = target.width;
        wetCanvasHeight = target.height;
        wetCanvasReady = true;
    }
    else
    {
        glActiveTexture (GL_TEXTURE7);
        glBindTexture (GL_TEXTURE_2D, wetCanvasTexture);
    }
    // The wet canvas starts as what the framebuffer holds at the start of the pass; where
    // the dabs read the framebuffer itself, the kept paint is only read where a batch
    // marked its pixel (see prepareDabBatch).
    if (! fetched)
        glCopyTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, 0, 0, target.width, target.height);
    pendingBoxes.clear();
    drawnBatches.clear();
    roundEnds.clear();
    passFetches = fetched && program != nullptr;
    if (program != nullptr)
    {
        if (fetched)
        {
            bindByteValueTexture();
            glUniform1i (program->uniformIndex ("u_byteValues"), 7);
        }
        else
            glUniform1i (program->uniformIndex ("u_wetCanvas"), 7);
        glUniform1f (program->uniformIndex ("u_wetness"), wetness);
        ditherHash.bind (*program);
    }
    glActiveTexture (GL_TEXTURE4);
}

void SpriteRendererWetOilBrush::bindByteValueTexture()
{
    if (byteValueTexture == 0)
    {
        std::vector<uint8_t> bytes (256 * 256 * 4);
        for (size_t j = 0; j < 256; ++j)
            for (size_t i = 0; i < 256; ++i)
            {
                uint8_t* texel = bytes.data() + (j * 256 + i) * 4;
                texel[0] = texel[2] = (uint8_t) i;
                texel[1] = texel[3] = (uint8_t) j;
            }
        byteValueTexture = makeTexture (7, 256, 256, bytes.data());
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glActiveTexture (GL_TEXTURE7);
    glBindTexture (GL_TEXTURE_2D, byteValueTexture);
}

bool SpriteRendererWetOilBrush::fetchesWetPaint() const
{
    return fetchWetPaint && listFitsBatchNumbers && currentContextHasExtension ("GL_EXT_shader_framebuffer_fetch") && drawBufferCalls (3) != nullptr;
}

void SpriteRendererWetOilBrush::attachFetchedWetPaint()
{
    const DrawBufferCalls* calls = drawBufferCalls (3);
    if (calls == nullptr || wetCanvasTexture == 0 || batchMarkTexture == 0)
        return;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + 1, GL_TEXTURE_2D, wetCanvasTexture, 0);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + 2, GL_TEXTURE_2D, batchMarkTexture, 0);
    // No pixel is marked yet: batch numbers start at 1.
    const unsigned int marksOnly[3] = { GL_NONE, GL_NONE, GL_COLOR_ATTACHMENT0 + 2 };
    calls->drawBuffers (3, marksOnly);
    GLfloat clearColour[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    glGetFloatv (GL_COLOR_CLEAR_VALUE, clearColour);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    glClearColor (clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    const unsigned int all[3] = { GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1, GL_COLOR_ATTACHMENT0 + 2 };
    // The height, relief and pattern beside them where the pass draws those, else the three.
    if (! attachExtrasBesideFetchedPaint (*calls))
        calls->drawBuffers (3, all);
    // The kept paint and the marks are written as they are; the painting blends as set.
    for (unsigned int buffer : { 1u, 2u })
        calls->blendFuncSeparatei (buffer, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    wetPaintAttached = true;
}

void SpriteRendererWetOilBrush::dabsDrawn()
{
    // The height, relief and pattern drawn beside the colour go first (the base then
    // counts them drawn), then the fetched paint.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::dabsDrawn();
    detachFetchedWetPaint();
}

void SpriteRendererWetOilBrush::detachFetchedWetPaint()
{
    if (! wetPaintAttached)
        return;
    wetPaintAttached = false;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    if (const DrawBufferCalls* calls = drawBufferCalls (3))
    {
        const unsigned int first = GL_COLOR_ATTACHMENT0;
        calls->drawBuffers (1, &first);
    }
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + 1, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + 2, GL_TEXTURE_2D, 0, 0);
}

int SpriteRendererWetOilBrush::refreshInterval() const
{
    if (! wetCanvasReady || (wetness <= 0.001f && ! alwaysRefreshWetCanvas))
        return 0;
    return std::max (wetCanvasRefreshInterval, 1);
}

int SpriteRendererWetOilBrush::colourBatchLength() const
{
    // Dabs that read the framebuffer carry their batch's number: the list is drawn in one go.
    return wetPaintAttached ? 0 : refreshInterval();
}

SpriteRenderer::DabStreamLayout SpriteRendererWetOilBrush::dabStreamLayout() const
{
    auto layout = SpriteRendererMultiColorDualPassSurfaceNormalBrush::dabStreamLayout();
    layout.batch = fetchesWetPaint();
    layout.batchLength = fetchedBatchLength;
    return layout;
}

juce::String SpriteRendererWetOilBrush::vertexShader() const
{
    juce::String text = SpriteRendererMultiColorDualPassSurfaceNormalBrush::vertexShader();
    if (colourDrawsExtras && colourExtrasPattern)
        text = "#define PATTERN_CHARACTER\n" + text;
    return fetchesWetPaint() ? "#define DAB_BATCH\n" + text : text;
}

bool SpriteRendererWetOilBrush::colourDrawOrder (const SpriteList& list, int batchLength, std::vector<int>& order)
{
    // Every dab of a batch picks up the framebuffer as the batches before it in the list
    // left it, inside the dab's box and quad (it draws inside both too). So a batch only
    // has to come after the earlier batches it meets (see batchesMeet), with the canvas
    // refreshed in between; batches that meet none of each other can be drawn together.
    // The batches are drawn in rounds: a batch's round is one after the highest round of
    // the earlier batches it meets, each round in list order, and the canvas takes the
    // area of a round after it is drawn. Every pixel then sees the dabs over it in list
    // order and every dab picks up what it did in list order, while the GL finishes its
    // drawing once per round instead of once for nearly every batch. The last, partial
    // batch is the last round: the canvas is left as the whole batches left it.
    const int count = list.size();
    drawnBatches.clear();
    roundEnds.clear();
    if (count == 0 || batchLength < 1 || wetCanvasWidth < 1 || wetCanvasHeight < 1)
        return false;
    collectDabBoxes (list, 0, count, dabBoxes);
    collectDabQuads (list, dabQuads);
    const int batches = (count + batchLength - 1) / batchLength, wholeBatches = count / batchLength;

    // The boxes of the batches placed so far, by the grid cells they reach.
    constexpr int cellEdge = 64;
    const int cellsX = (wetCanvasWidth + cellEdge - 1) / cellEdge, cellsY = (wetCanvasHeight + cellEdge - 1) / cellEdge;
    cellBatches.resize ((size_t) cellsX * (size_t) cellsY);
    for (auto& cell : cellBatches)
        cell.clear();
    cellTopRound.assign (cellBatches.size(), -1);
    batchRound.assign ((size_t) batches, 0);
    std::vector<int> lastCompared ((size_t) batches, -1);
    const auto cellSpan = [] (float a, float b, int cells, int& first, int& last)
    {
        // Every cell from the lower to the higher edge (a box turned inside out meets the
        // boxes that span it); all of them for an edge that is no number.
        if (! (std::isfinite (a) && std::isfinite (b)))
        {
            first = 0;
            last = cells - 1;
            return;
        }
        const float top = (float) (cells * cellEdge - 1);
        first = (int) (juce::jlimit (0.0f, top, std::min (a, b)) / (float) cellEdge);
        last = (int) (juce::jlimit (0.0f, top, std::max (a, b)) / (float) cellEdge);
    };
    const auto batchSize = [&] (int b) { return std::min (batchLength, count - b * batchLength); };
    // Calls visit (cell index) for every cell each dab box of a whole batch reaches.
    const auto forEachCellOf = [&] (const PixelRect* boxes, auto&& visit)
    {
        for (int k = 0; k < batchLength; ++k)
        {
            int x0, x1, y0, y1;
            cellSpan (boxes[k].left, boxes[k].right, cellsX, x0, x1);
            cellSpan (boxes[k].top, boxes[k].bottom, cellsY, y0, y1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    visit ((size_t) y * (size_t) cellsX + (size_t) x);
        }
    };

    int topRound = 0;
    for (int b = 0; b < wholeBatches; ++b)
    {
        const PixelRect* boxes = dabBoxes.data() + (size_t) b * (size_t) batchLength;
        int round = 0;
        // The round is the highest round of the batches met, plus one. The newest
        // batches of a cell come first: they tend to hold its highest round, and once
        // the round is past every round in the cell, the rest can't raise it (where all
        // batches meet, this keeps the placing from comparing each with every earlier one).
        forEachCellOf (boxes, [&] (size_t cell)
        {
            const auto& placed = cellBatches[cell];
            for (auto e = placed.rbegin(); e != placed.rend() && round <= cellTopRound[cell]; ++e)
                if (batchRound[(size_t) *e] >= round && lastCompared[(size_t) *e] != b)
                {
                    lastCompared[(size_t) *e] = b;
                    if (batchesMeet (*e, b, batchLength))
                        round = batchRound[(size_t) *e] + 1;
                }
        });
        batchRound[(size_t) b] = round;
        topRound = std::max (topRound, round);
        forEachCellOf (boxes, [&] (size_t cell)
        {
            auto& placed = cellBatches[cell];
            if (placed.empty() || placed.back() != b)
                placed.push_back (b);
            cellTopRound[cell] = std::max (cellTopRound[cell], round);
        });
    }
    if (wholeBatches < batches)
        batchRound[(size_t) wholeBatches] = ++topRound;

    // The batches by round, in list order within a round.
    roundStarts.assign ((size_t) topRound + 2, 0);
    for (int b = 0; b < batches; ++b)
        ++roundStarts[(size_t) batchRound[(size_t) b] + 1];
    for (size_t r = 1; r < roundStarts.size(); ++r)
        roundStarts[r] += roundStarts[r - 1];
    drawnBatches.resize ((size_t) batches);
    roundEnds.assign ((size_t) batches, 0);
    for (int b = 0; b < batches; ++b)
        drawnBatches[(size_t) roundStarts[(size_t) batchRound[(size_t) b]]++] = b;
    for (int r = 0; r <= topRound; ++r)
        if (roundStarts[(size_t) r] > 0)
            roundEnds[(size_t) roundStarts[(size_t) r] - 1] = 1;   // the placing moved each start to its round's end

    order.clear();
    order.reserve ((size_t) count);
    for (const int b : drawnBatches)
        for (int k = 0; k < batchSize (b); ++k)
            order.push_back (b * batchLength + k);
    return true;
}

void SpriteRendererWetOilBrush::colourBatchDrawn (SpriteList& list, int first, int end)
{
    // After each whole batch the canvas is to take the area the batch drew, before any
    // batch that picks up from that area is drawn: in rounds (see colourDrawOrder) that is
    // after the batch's round; in list order after every batch. Each copy makes the GL
    // finish the dabs drawn so far, which costs far more than the pixels it moves.
    const int interval = std::max (wetCanvasRefreshInterval, 1);
    // The last, partial batch leaves the canvas alone; the canvas was brought up to date
    // before it was drawn.
    if (end - first < interval)
        return;

    const int drawn = first / interval;
    const bool inRounds = (size_t) drawn < drawnBatches.size();
    if (inRounds)
    {
        const int b = drawnBatches[(size_t) drawn];
        const auto* boxes = dabBoxes.data() + (size_t) b * (size_t) interval;
        batchBoxes.assign (boxes, boxes + interval);
    }
    else
        collectDabBoxes (list, first, end, batchBoxes);
    if (boxesHaveArea (batchBoxes))
    {
        pendingBoxes.insert (pendingBoxes.end(), batchBoxes.begin(), batchBoxes.end());
        ++refreshCount;
    }
    if (! inRounds || roundEnds[(size_t) drawn] != 0)
        copyPendingBoxes();
}

bool SpriteRendererWetOilBrush::boxesHaveArea (const std::vector<PixelRect>& boxes)
{
    PixelRect touched = PixelRect::unset();
    for (const auto& box : boxes)
        touched.unionWith (box);
    return ! touched.isUnset() && (int) (touched.right - touched.left + 1.0f) >= 1
        && (int) (touched.bottom - touched.top + 1.0f) >= 1;
}

void SpriteRendererWetOilBrush::collectDabBoxes (const SpriteList& list, int first, int end, std::vector<PixelRect>& boxes) const
{
    boxes.clear();
    const bool trims = trimsDabQuads();
    for (int i = first; i < std::min (end, list.size()); ++i)
    {
        // The dab's box as the dirty rectangle takes it, moved by the tile offset, widened by 2.
        const Sprite& dab = *list.sprites[(size_t) i];
        const float w = dab.size.x, h = dab.size.y;
        StrokePoint centre, extent;
        centre.x = dab.position.x + (w + 1.0f) / 2.0f;
        centre.y = dab.position.y + (h + 1.0f) / 2.0f;
        extent.x = std::trunc (w + 1.0f);
        extent.y = std::trunc (h + 1.0f);
        SxTransform transform (centre, (double) dab.rotation, extent);
        transform.updateCorners();
        PixelRect box = transform.getBounds();
        const bool allZero = box.left == 0.0f && box.top == 0.0f && box.right == 0.0f && box.bottom == 0.0f;
        if (! box.isExactlyUnset() && ! allZero)
            box = { box.left + tileOffset.x, box.top + tileOffset.y, box.right + tileOffset.x, box.bottom + tileOffset.y };
        box = { box.left - 2.0f, box.top - 2.0f, box.right + 2.0f, box.bottom + 2.0f };
        if (trims && ! box.isExactlyUnset())
        {
            // A cut quad draws inside its own box: that much, widened by 2, of the box.
            const DabQuad quad = placedQuadOf (dab);
            const auto [left, right] = std::minmax ({ quad.x[0], quad.x[1], quad.x[2], quad.x[3] });
            const auto [top, bottom] = std::minmax ({ quad.y[0], quad.y[1], quad.y[2], quad.y[3] });
            if (std::isfinite (left) && std::isfinite (top) && std::isfinite (right) && std::isfinite (bottom))
                box = { std::max (box.left, std::floor (left) - 2.0f), std::max (box.top, std::floor (top) - 2.0f),
                        std::min (box.right, std::ceil (right) + 2.0f), std::min (box.bottom, std::ceil (bottom) + 2.0f) };
        }
        box.clipTo (PixelRect (0.0f, 0.0f, (float) wetCanvasWidth - 1.0f, (float) wetCanvasHeight - 1.0f));
        boxes.push_back (box);
    }
}

void SpriteRendererWetOilBrush::collectDabQuads (const SpriteList& list, std::vector<DabQuad>& quads) const
{
    quads.resize ((size_t) list.size());
    for (int i = 0; i < list.size(); ++i)
        quads[(size_t) i] = placedQuadOf (*list.sprites[(size_t) i]);
}

SpriteRendererWetOilBrush::DabQuad SpriteRendererWetOilBrush::placedQuadOf (const Sprite& dab) const
{
    // The corners as the dab stream places them (see drawDabs).
    const Matrix4 m = dab.modelMatrix (tileOffset);
    std::array<float, 4> edges;
    localQuadOf (dab, trimsDabQuads() ? &sheets : nullptr, edges);
    const float cornerX[4] = { edges[0], edges[2], edges[2], edges[0] }, cornerY[4] = { edges[1], edges[1], edges[3], edges[3] };
    DabQuad quad;
    for (int k = 0; k < 4; ++k)
    {
        quad.x[k] = m.m[0] * cornerX[k] + m.m[4] * cornerY[k] + m.m[12];
        quad.y[k] = m.m[1] * cornerX[k] + m.m[5] * cornerY[k] + m.m[13];
    }
    return quad;
}

bool SpriteRendererWetOilBrush::quadsMeet (const DabQuad& a, const DabQuad& b)
{
    // Separating axes: the quads are apart when, along the normal of an edge of either,
    // they lie further apart than the margin. A dab draws the pixels whose centres its
    // quad holds and picks up at those pixels (the canvas texel of the pixel itself),
    // so two dabs that share a pixel overlap; the GL moves a corner by no more than a
    // 256th of a pixel, and a pixel of margin holds that many times over. (Each pixel
    // more of margin makes the rounds a few more: three cost 70 rounds in 2,150 of a
    // 12 MP painting.) Quads with a corner that is no finite number always meet.
    constexpr float margin = 1.0f;
    for (const DabQuad* quad : { &a, &b })
        for (int k = 0; k < 4; ++k)
            if (! (std::isfinite (quad->x[k]) && std::isfinite (quad->y[k])))
                return true;
    const auto apartAlongEdgesOf = [] (const DabQuad& p, const DabQuad& q)
    {
        for (int k = 0; k < 4; ++k)
        {
            const float nx = p.y[k] - p.y[(k + 1) % 4], ny = p.x[(k + 1) % 4] - p.x[k];
            const float length = std::sqrt (nx * nx + ny * ny);
            if (! (length > 1.0e-6f))
                continue;
            float pMin = 0, pMax = 0, qMin = 0, qMax = 0;
            for (int c = 0; c < 4; ++c)
            {
                const float u = (p.x[c] * nx + p.y[c] * ny) / length, v = (q.x[c] * nx + q.y[c] * ny) / length;
                pMin = c == 0 ? u : std::min (pMin, u);
                pMax = c == 0 ? u : std::max (pMax, u);
                qMin = c == 0 ? v : std::min (qMin, v);
                qMax = c == 0 ? v : std::max (qMax, v);
            }
            if (pMax + margin < qMin || qMax + margin < pMin)
                return true;
        }
        return false;
    };
    return ! apartAlongEdgesOf (a, b) && ! apartAlongEdgesOf (b, a);
}

bool SpriteRendererWetOilBrush::batchesMeet (int first, int second, int batchLength) const
{
    // Boxes that meet and quads that meet: each test alone holds every pixel two dabs share.
    const size_t a = (size_t) first * (size_t) batchLength, b = (size_t) second * (size_t) batchLength;
    const size_t endA = std::min (a + (size_t) batchLength, dabBoxes.size()), endB = std::min (b + (size_t) batchLength, dabBoxes.size());
    for (size_t i = a; i < endA; ++i)
        for (size_t j = b; j < endB; ++j)
        {
            const PixelRect& p = dabBoxes[i];
            const PixelRect& q = dabBoxes[j];
            if (p.left <= q.right && q.left <= p.right && p.top <= q.bottom && q.top <= p.bottom
                 && quadsMeet (dabQuads[i], dabQuads[j]))
                return true;
        }
    return false;
}

void SpriteRendererWetOilBrush::copyPendingBoxes()
{
    if (pendingBoxes.empty() || ! wetCanvasReady)
        return;
    mergeOverlappingBoxes (pendingBoxes);
    glActiveTexture (GL_TEXTURE7);
    glBindTexture (GL_TEXTURE_2D, wetCanvasTexture);
    for (const auto& box : pendingBoxes)
        copyFramebufferRect (box);
    glActiveTexture (GL_TEXTURE4);
    pendingBoxes.clear();
}

void SpriteRendererWetOilBrush::mergeOverlappingBoxes (std::vector<PixelRect>& boxes)
{
    // Two boxes become their bounding box when it is no larger than both together: a
    // copy less, and no more pixels copied than the two copies would.
    const auto area = [] (const PixelRect& r) { return (double) (r.right - r.left + 1.0f) * (double) (r.bottom - r.top + 1.0f); };
    for (bool merged = true; merged;)
    {
        merged = false;
        for (size_t a = 0; a < boxes.size() && ! merged; ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
            {
                const PixelRect& p = boxes[a];
                const PixelRect& q = boxes[b];
                const PixelRect both { std::min (p.left, q.left), std::min (p.top, q.top),
                                       std::max (p.right, q.right), std::max (p.bottom, q.bottom) };
                if (area (both) <= area (p) + area (q))
                {
                    boxes[a] = both;
                    boxes.erase (boxes.begin() + (std::ptrdiff_t) b);
                    merged = true;
                    break;
                }
            }
    }
}

void SpriteRendererWetOilBrush::copyFramebufferRect (const PixelRect& rect)
{
    // The wet canvas is bound on the active unit.
    const int left = (int) rect.left, top = (int) rect.top;
    const int width = (int) (rect.right - rect.left + 1.0f), height = (int) (rect.bottom - rect.top + 1.0f);
    if (width >= 1 && height >= 1)
        glCopyTexSubImage2D (GL_TEXTURE_2D, 0, left, top, left, top, width, height);
}

void SpriteRendererWetOilBrush::copyRectToWetCanvas (const PixelRect& rect)
{
    if (! wetCanvasReady || rect.isUnset())
        return;
    glActiveTexture (GL_TEXTURE7);
    glBindTexture (GL_TEXTURE_2D, wetCanvasTexture);
    copyFramebufferRect (rect);
    glActiveTexture (GL_TEXTURE4);
    ++refreshCount;
}

//==============================================================================
void SpriteRendererWetOilBrush::preparePatternTarget (bool fresh, const SxImageRgbaBytes& target)
{
    if (! patternEnabled || crossBleed <= 0.004f || noNormalSheet || normalTexture == 0)
        return;
    GLint previousFramebuffer = 0, previousUnit = 0, previousTexture = 0;
    GLfloat previousClear[4] = {};
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv (GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture (GL_TEXTURE0);
    glGetIntegerv (GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetFloatv (GL_COLOR_CLEAR_VALUE, previousClear);

    bool created = false;
    if (patternTexture == 0 || patternWidthPixels != target.width || patternHeightPixels != target.height)
    {
        releasePatternTarget();
        patternTexture = takeOrMakeTexture (0, target.width, target.height);
        GLuint name = 0;
        glGenFramebuffers (1, &name);
        patternFramebuffer = name;
        glBindFramebuffer (GL_FRAMEBUFFER, patternFramebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, patternTexture, 0);
        if (glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        {
            patternWidthPixels = target.width;
            patternHeightPixels = target.height;
            created = true;
        }
        else
            releasePatternTarget();
    }
    if (patternFramebuffer != 0 && (created || fresh))
    {
        glBindFramebuffer (GL_FRAMEBUFFER, patternFramebuffer);
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);
    }
    glClearColor (previousClear[0], previousClear[1], previousClear[2], previousClear[3]);
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previousFramebuffer);
    glBindTexture (GL_TEXTURE_2D, (GLuint) previousTexture);
    glActiveTexture ((GLenum) previousUnit);
}

void SpriteRendererWetOilBrush::releasePatternTarget()
{
    releaseThreeTargetFramebuffer();
    deleteFramebufferName (patternFramebuffer);
    SpareTexturePool::give (patternTexture, patternWidthPixels, patternHeightPixels);
    patternWidthPixels = patternHeightPixels = 0;
    patternDrawnOtherwise = false;
}

void SpriteRendererWetOilBrush::renderPatternPass (SxImageRgbaBytes* target, SpriteList* list, const StrokePoint& offset)
{
    if (patternFramebuffer == 0 || target == nullptr || list == nullptr || list->size() == 0)
        return;
    if (patternProgram != nullptr && ! patternProgram->belongsToCurrentContext())
        patternProgram.reset();
    if (patternProgram == nullptr)
    {
        patternProgram = std::make_unique<GLProgram> (SpriteShaderBlocks::paintedVertex(), shaderFile ("Sprite/BrushPattern.frag"));
        patternProgram->addAttribute ("a_position");
        patternProgram->addAttribute ("a_tex_coords");
        addDabStreamAttributes (*patternProgram, patternStreamLayout());
        if (! patternProgram->link())
        {
            patternProgram.reset();
            releasePatternTarget();
            return;   // reported by the program; the next pass tries again
        }
    }

    GLint previousFramebuffer = 0, previousProgram = 0, previousUnit = 0, viewport[4] = {};
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv (GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv (GL_ACTIVE_TEXTURE, &previousUnit);
    glGetIntegerv (GL_VIEWPORT, viewport);
    const bool blendWasOn = glIsEnabled (GL_BLEND) == GL_TRUE;

    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, normalTexture);
    glBindFramebuffer (GL_FRAMEBUFFER, patternFramebuffer);
    // The dabs carry the tile offset, as in the colour pass: the viewport stays at the origin.
    glViewport (0, 0, target->width, target->height);
    glEnable (GL_BLEND);
    glBlendFuncSeparate (eraseMode ? GL_ZERO : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, eraseMode ? GL_ZERO : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    patternProgram->use();
    glUniform1i (patternProgram->uniformIndex ("u_brushTexture"), 4);
    glUniform1i (patternProgram->uniformIndex ("u_normalTexture"), 1);
    glUniform1f (patternProgram->uniformIndex ("u_docScale"), std::max (sizeScale, 0.001f));
    Matrix4 projection;
    mat4Orthographic (&projection, 0.0f, (float) target->width, 0.0f, (float) target->height, -1024.0f, 1024.0f);
    glUniformMatrix4fv (patternProgram->uniformIndex ("u_projection_mat"), 1, GL_FALSE, projection.m);

    sheets.uploadTextures (false);
    glActiveTexture (GL_TEXTURE4);
    // The canvas values carry each dab's position (their canvas strength is not read).
    drawDabs (*list, &sheets, *patternProgram, patternStreamLayout(), offset, {});
    endDabDraw();

    if (blendWasOn)
        glEnable (GL_BLEND);
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previousFramebuffer);
    glUseProgram ((GLuint) previousProgram);
    glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
    glActiveTexture ((GLenum) previousUnit);
}

//==============================================================================

void SpriteRendererWetOilBrush::finishPasses (SxImageRgbaBytes* image, PixelRect& rect)
{
    bleedDone = crossBleedDone = heightFieldDone = reliefFieldDone = false;
    // After a tiled render the passes run on the windows of the dual-pass finishing.
    const bool tiled = keepsTiledBuffers();
    // The wet canvas's size stays when the draw's resources go: the passes run at it.
    if (! tiled && tensorImage != nullptr && hasColorTexture && wetCanvasWidth > 0 && wetCanvasHeight > 0 && image != nullptr)
    {
        const ScopedGLContext gl;
        if (ensureColorTexture())
            runPostPasses (finishingForGood);
    }
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishPasses (image, rect);
    if (tiled)
    {
        // The last window's results light nothing else.
        const ScopedGLContext gl;
        releasePostTextures();
    }
    if (finishingForGood)
    {
        // The lit paint is read back: nothing is left to read the rest.
        finishingForGood = false;
        const ScopedGLContext gl;
        releaseGLResources();
    }
}

void SpriteRendererWetOilBrush::runPostPasses (bool releaseAsTheyGo)
{
    if (bleed > 0.01f)
        runBleedPass();
    if (crossBleed > 0.01f)
        runCrossBleedPass();
    if (releaseAsTheyGo)
        releaseColourBeforeBleeding();
    if (fieldStrength > 0.01f || (crossBleed > 0.01f && reliefDrag > 0.01f))
        runFieldPass();
    if (releaseAsTheyGo)
        releaseBuffersBeforeFields();
}

std::pair<int, int> SpriteRendererWetOilBrush::postPassSize() const noexcept
{
    if (windowWidth > 0 && windowHeight > 0)
        return { windowWidth, windowHeight };
    return { wetCanvasWidth, wetCanvasHeight };
}

void SpriteRendererWetOilBrush::finishWindowPasses (const FinishWindow& window)
{
    bleedDone = crossBleedDone = heightFieldDone = reliefFieldDone = false;
    const bool anyPass = bleed > 0.01f || crossBleed > 0.01f || fieldStrength > 0.01f;
    const auto usable = [] (const SxRef<SxImageRgbaBytes>& image)
    {
        return image == nullptr || (image->pixels != nullptr && image->width > 0 && image->height > 0);
    };
    if (! anyPass || tensorImage == nullptr || ! usable (tensorImage) || ! usable (gatingImage) || ! usable (stripeImage)
         || window.left < 0 || window.top < 0 || window.width < 1 || window.height < 1
         || window.left + window.width > window.pictureWidth || window.top + window.height > window.pictureHeight)
        return;
    const ScopedGLContext gl;
    struct WindowScope
    {
        SpriteRendererWetOilBrush& renderer;
        unsigned int tilePattern;
        ~WindowScope()
        {
            // The images' textures of the whole picture are made again when a pass needs them.
            SpriteRenderer::deleteTextureName (renderer.tensorTexture);
            SpriteRenderer::deleteTextureName (renderer.gatingTexture);
            SpriteRenderer::deleteTextureName (renderer.stripeTexture);
            renderer.tensorPlace = renderer.gatingPlace = renderer.stripePlace = { 1.0f, 1.0f, 0.0f, 0.0f };
            renderer.patternTexture = tilePattern;
            renderer.windowWidth = renderer.windowHeight = 0;
            renderer.windowOrigin = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
        }
    } scope { *this, patternTexture };
    deleteTextureName (tensorTexture);
    deleteTextureName (gatingTexture);
    deleteTextureName (stripeTexture);
    // Each image stretches over the whole picture as in one pass: the window reads the
    // part of it under the window.
    struct Guide { const SxRef<SxImageRgbaBytes>* image; unsigned int* texture; std::array<float, 4>* place; };
    const Guide guides[3] = { { &tensorImage, &tensorTexture, &tensorPlace }, { &gatingImage, &gatingTexture, &gatingPlace },
                              { &stripeImage, &stripeTexture, &stripePlace } };
    std::vector<uint32_t> rows;
    for (int unit = 1; unit <= 3; ++unit)
    {
        const Guide& guide = guides[unit - 1];
        if (*guide.image == nullptr)
            continue;
        const SxImageRgbaBytes& image = **guide.image;
        const GuidePart part = GuidePart::under (image.width, image.height, window.left, window.top, window.width,
                                                 window.height, window.pictureWidth, window.pictureHeight);
        copyPixelBlock (image.pixels, image.width, part.left, part.top, part.width, part.height, rows);
        *guide.texture = makeTexture (unit, part.width, part.height, rows.data());
        *guide.place = part.place;
        glBindTexture (GL_TEXTURE_2D, 0);
    }
    // The pattern the tiles drew, kept for the picture; the tile's own buffer is not read.
    patternTexture = window.ownBuffer;
    windowWidth = window.width;
    windowHeight = window.height;
    windowOrigin = { (float) window.left, (float) window.top, 1.0f, 0.0f, 0.0f, 0.0f };
    runPostPasses (false);
}

float SpriteRendererWetOilBrush::pullReach() const
{
    // A finger marches reachPx across the flow in six steps (Pulls.glsl, fingerMarch):
    // its length factor is at most 1.65 from the stripes and, from the pattern, at most
    // (0.35 + 0.8 + 0.5 (0.2 + 0.4 streak)) (1 + reach boost); the pattern itself is read
    // a step along the flow; one texel for the filter.
    const float docScale = std::max (sizeScale, 0.5f);
    const float across = juce::jlimit (0.0f, 1.0f, crossBleed), streakiness = juce::jlimit (0.0f, 1.0f, streak);
    const float patternLength = (1.15f + 0.5f * (0.2f + 0.4f * streakiness)) * (1.0f + patternReachBoost);
    const float reachPx = (4.0f + 14.0f * across) * docScale * std::max (1.65f, patternLength);
    return reachPx + docScale * (0.25f + 1.75f * juce::jlimit (0.0f, 1.0f, patternWidth)) + 1.0f;
}

int SpriteRendererWetOilBrush::finishPassesReach() const
{
    if (tensorImage == nullptr)
        return 0;
    const float docScale = std::max (sizeScale, 0.5f);
    float colour = 0.0f, field = 0.0f;
    // The bleed: twelve steps each way along the flow (Bleed.glsl), one texel for the filter.
    if (bleed > 0.01f)
        colour += 12.0f * docScale * (0.75f + 0.75f * juce::jlimit (0.0f, 1.0f, bleed)) + 1.0f;
    if (crossBleed > 0.01f)
        colour += pullReach();
    // The melt: four steps of 1.5 each way across the flow (Field.glsl); the drag as a pull.
    if (fieldStrength > 0.01f || (crossBleed > 0.01f && reliefDrag > 0.01f))
        field = std::max (6.0f * docScale + 1.0f, fieldDrag() > 0.0f ? pullReach() : 0.0f);
    return (int) std::ceil (std::min (std::max (colour, field), 1.0e6f));
}

FramebufferTarget SpriteRendererWetOilBrush::tileOwnBuffer() const
{
    if (patternFramebuffer == 0 || patternTexture == 0)
        return {};
    return { (int) patternFramebuffer, (int) patternTexture, patternWidthPixels, patternHeightPixels };
}

void SpriteRendererWetOilBrush::releaseColourBeforeBleeding()
{
    // Each texture leaves the framebuffers it is attached to first: the next target
    // draws into it.
    if (crossBleedDone && crossBleedTexture != 0)
    {
        spareTexture (colorTextureName, colorWidth, colorHeight);
        deleteFramebufferName (bleedFramebuffer);
        spareTexture (bleedTexture, bleedWidth, bleedHeight);
        bleedWidth = bleedHeight = 0;
        bleedDone = false;
    }
    else if (bleedDone && bleedTexture != 0)
        spareTexture (colorTextureName, colorWidth, colorHeight);
}

void SpriteRendererWetOilBrush::releaseBuffersBeforeFields()
{
    // The pattern steers only the bleeding and the fields.
    releaseThreeTargetFramebuffer();
    deleteFramebufferName (patternFramebuffer);
    spareTexture (patternTexture, patternWidthPixels, patternHeightPixels);
    patternWidthPixels = patternHeightPixels = 0;
    if (heightFieldDone && heightFieldTexture != 0)
    {
        deleteFramebufferName (heightFramebuffer);
        spareTexture (heightTextureName, heightWidth, heightHeight);
    }
    if (reliefFieldDone && reliefFieldTexture != 0)
    {
        deleteFramebufferName (reliefFramebuffer);
        spareTexture (reliefTextureName, reliefWidth, reliefHeight);
    }
}

unsigned int SpriteRendererWetOilBrush::getColorTexture() const
{
    if (crossBleedDone && crossBleedTexture != 0)
        return crossBleedTexture;
    if (bleedDone && bleedTexture != 0)
        return bleedTexture;
    return SpriteRendererMultiColorDualPassSurfaceNormalBrush::getColorTexture();
}

unsigned int SpriteRendererWetOilBrush::getHeightTexture() const
{
    return heightFieldDone && heightFieldTexture != 0 ? heightFieldTexture : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getHeightTexture();
}

unsigned int SpriteRendererWetOilBrush::getReliefTexture() const
{
    return reliefFieldDone && reliefFieldTexture != 0 ? reliefFieldTexture : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getReliefTexture();
}

void SpriteRendererWetOilBrush::releasePostTextures()
{
    deleteTextureName (tensorTexture);
    deleteTextureName (bleedTexture);
    deleteFramebufferName (bleedFramebuffer);
    deleteTextureName (gatingTexture);
    deleteTextureName (crossBleedTexture);
    deleteFramebufferName (crossBleedFramebuffer);
    deleteTextureName (heightFieldTexture);
    deleteFramebufferName (heightFieldFramebuffer);
    deleteTextureName (reliefFieldTexture);
    deleteFramebufferName (reliefFieldFramebuffer);
    deleteFramebufferName (twoFieldFramebuffer);
    twoFieldTextures[0] = twoFieldTextures[1] = 0;
    bleedWidth = bleedHeight = crossBleedWidth = crossBleedHeight = fieldWidth = fieldHeight = 0;
    bleedDone = crossBleedDone = heightFieldDone = reliefFieldDone = false;
}

void SpriteRendererWetOilBrush::releaseTextures (bool releaseAfter)
{
    if (releaseAfter)
    {
        // The height and relief textures go with the dual-pass resources.
        releaseWetCanvas();
        ditherHash.release();
    }
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseTextures (releaseAfter);
}

void SpriteRendererWetOilBrush::releaseWetCanvas()
{
    releaseThreeTargetFramebuffer();
    detachFetchedWetPaint();
    SpareTexturePool::give (wetCanvasTexture, wetCanvasWidth, wetCanvasHeight);
    SpareTexturePool::give (batchMarkTexture, wetCanvasWidth, wetCanvasHeight);
    deleteTextureName (byteValueTexture);
    wetCanvasReady = false;
    wetCanvasWidth = wetCanvasHeight = 0;
    releasePostTextures();
}

void SpriteRendererWetOilBrush::releaseGLResources()
{
    releasePatternTarget();
    releaseWetCanvas();
    deleteTextureName (stripeTexture);
    ditherHash.release();
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseGLResources();
}

void SpriteRendererWetOilBrush::releaseDabDrawResources()
{
    // The wet canvas (and the batch marks) become post passes' targets.
    detachFetchedWetPaint();
    spareTexture (batchMarkTexture, wetCanvasWidth, wetCanvasHeight);
    spareTexture (wetCanvasTexture, wetCanvasWidth, wetCanvasHeight);   // taken first
    wetCanvasReady = false;   // the next colour pass makes it again
    ditherHash.release();
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseDabDrawResources();
}

//==============================================================================
// Post passes

void SpriteRendererWetOilBrush::uploadTensorTexture()
{
    if (tensorTexture == 0 && tensorImage != nullptr)
    {
        tensorTexture = makeTexture (1, tensorImage->width, tensorImage->height, tensorImage->pixels);
        glBindTexture (GL_TEXTURE_2D, 0);
    }
}

void SpriteRendererWetOilBrush::uploadGatingTexture()
{
    if (gatingTexture == 0 && gatingImage != nullptr)
    {
        gatingTexture = makeTexture (2, gatingImage->width, gatingImage->height, gatingImage->pixels);
        glBindTexture (GL_TEXTURE_2D, 0);
    }
}

void SpriteRendererWetOilBrush::uploadStripeTexture()
{
    if (stripeTexture == 0 && stripeImage != nullptr)
    {
        stripeTexture = makeTexture (3, stripeImage->width, stripeImage->height, stripeImage->pixels);
        glBindTexture (GL_TEXTURE_2D, 0);
    }
}

bool SpriteRendererWetOilBrush::ensurePostProgram (std::unique_ptr<GLProgram>& p, const juce::String& fragment)
{
    if (p != nullptr && ! p->belongsToCurrentContext())
        p.reset();
    if (p == nullptr)
    {
        p = std::make_unique<GLProgram> (shaderFile ("WetOil/PostPass.vert"), fragment);
        p->addAttribute ("position");
        p->addAttribute ("inputTextureCoordinate");
        if (! p->link())
        {
            p.reset();   // reported by the program; tried again at the next call
            return false;
        }
    }
    return true;
}

bool SpriteRendererWetOilBrush::ensurePostTarget (unsigned int& fb, unsigned int& texture, int& width, int& height, int w, int h)
{
    if (fb != 0 && texture != 0 && width == w && height == h)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, fb);
        return true;
    }
    deleteFramebufferName (fb);
    deleteTextureName (texture);
    width = height = 0;
    if (! makePassTarget (fb, texture, w, h))
        return false;
    width = w;
    height = h;
    return true;
}

bool SpriteRendererWetOilBrush::patternPresent() const
{
    // The pattern is there once a pass that draws it has its program, or once the second
    // display or the colour pass drew it.
    return patternEnabled && patternTexture != 0
        && (patternProgram != nullptr || threeTargetProgram != nullptr || patternDrawnOtherwise);
}

juce::String SpriteRendererWetOilBrush::crossBleedShader (bool withPattern) const
{
    // The GL's threads work out both sides of a test of a uniform: the text takes the
    // pattern's presence as setPatternUniforms hands it over and leaves out the debug
    // view, which the pass always sets to 0.
    return juce::String ("#define WITHOUT_DEBUG_VIEW\n") + (withPattern ? "#define WITH_BRUSH_PATTERN\n" : "#define WITHOUT_BRUSH_PATTERN\n")
         + crossBleedWholeShader();
}

juce::String SpriteRendererWetOilBrush::crossBleedWholeShader()
{
    return shaderFile ("WetOil/ColourOrder.glsl") + shaderFile ("WetOil/Pulls.glsl") + shaderFile ("WetOil/CrossBleed.glsl");
}

void SpriteRendererWetOilBrush::setPatternUniforms (GLProgram& p)
{
    const bool present = patternPresent();
    glActiveTexture (GL_TEXTURE4);
    glBindTexture (GL_TEXTURE_2D, present ? patternTexture : tensorTexture);
    glUniform1i (p.uniformIndex ("u_brushPattern"), 4);
    glUniform1i (p.uniformIndex ("u_hasBrushPattern"), present ? 1 : 0);
    glUniform1f (p.uniformIndex ("u_patternWidth"), juce::jlimit (0.0f, 1.0f, patternWidth));
    glUniform1f (p.uniformIndex ("u_patternParticipationBoost"), patternParticipationBoost);
    glUniform1f (p.uniformIndex ("u_patternReachBoost"), patternReachBoost);
    glUniform1f (p.uniformIndex ("u_patternOverlapRelaxation"), patternOverlapRelaxation);
}

void SpriteRendererWetOilBrush::bindFlowInputs (GLProgram& p)
{
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, tensorTexture);
    glUniform1i (p.uniformIndex ("u_tensorTexture"), 1);
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, gatingTexture != 0 ? gatingTexture : tensorTexture);
    glUniform1i (p.uniformIndex ("u_gatingTexture"), 2);
    glUniform1i (p.uniformIndex ("u_hasGating"), gatingTexture != 0 ? 1 : 0);
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, stripeTexture != 0 ? stripeTexture : tensorTexture);
    glUniform1i (p.uniformIndex ("u_stripeTexture"), 3);
    glUniform1i (p.uniformIndex ("u_hasStripe"), stripeTexture != 0 ? 1 : 0);
    for (const auto& [name, place] : { std::make_pair ("u_tensorPlace", &tensorPlace), std::make_pair ("u_gatingPlace", &gatingPlace),
                                       std::make_pair ("u_stripePlace", &stripePlace) })
        glUniform4f (p.uniformIndex (name), (*place)[0], (*place)[1], (*place)[2], (*place)[3]);
}

void SpriteRendererWetOilBrush::drawPostQuad (GLProgram& p, int w, int h)
{
    static const float positions[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
    static const float coordinates[8] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };
    glUniform1f (p.uniformIndex ("texelWidth"), 1.0f / (float) w);
    glUniform1f (p.uniformIndex ("texelHeight"), 1.0f / (float) h);
    // The pixels' place in the whole picture (a finishing window's top-left; else 0, 0).
    setTileOriginUniform (p, windowOrigin);
    glDisable (GL_BLEND);
    glViewport (0, 0, w, h);
    const int position = p.attributeIndex ("position"), coordinate = p.attributeIndex ("inputTextureCoordinate");
    setClientQuadArrays (position, positions, coordinate, coordinates);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray ((GLuint) position);
    glDisableVertexAttribArray ((GLuint) coordinate);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void SpriteRendererWetOilBrush::runBleedPass()
{
    const auto [w, h] = postPassSize();
    if (w <= 0 || h <= 0)
        return;
    if (! ensurePostProgram (bleedProgram, shaderFile ("WetOil/ColourOrder.glsl") + shaderFile ("WetOil/Bleed.glsl")))
        return;
    uploadTensorTexture();
    if (tensorTexture == 0 || ! ensurePostTarget (bleedFramebuffer, bleedTexture, bleedWidth, bleedHeight, w, h))
        return;

    bleedProgram->use();
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, colorTextureName);
    glUniform1i (bleedProgram->uniformIndex ("u_colorTexture"), 0);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, tensorTexture);
    glUniform1i (bleedProgram->uniformIndex ("u_tensorTexture"), 1);
    glUniform4f (bleedProgram->uniformIndex ("u_tensorPlace"), tensorPlace[0], tensorPlace[1], tensorPlace[2], tensorPlace[3]);
    glUniform1f (bleedProgram->uniformIndex ("u_bleed"), juce::jlimit (0.0f, 1.0f, bleed));
    glUniform1f (bleedProgram->uniformIndex ("u_docScale"), std::max (sizeScale, 0.5f));
    glUniform1f (bleedProgram->uniformIndex ("u_bleedInvSigma"), std::max (bleedInvSigma, 0.0f));
    drawPostQuad (*bleedProgram, w, h);
    bleedDone = true;
}

void SpriteRendererWetOilBrush::runCrossBleedPass()
{
    const auto [w, h] = postPassSize();
    if (w <= 0 || h <= 0)
        return;
    // Built again when its text changes with the pattern's presence.
    const juce::String fragment = crossBleedShader (patternPresent());
    if (crossBleedProgram != nullptr && crossBleedProgramText != fragment)
        crossBleedProgram.reset();
    if (! ensurePostProgram (crossBleedProgram, fragment))
        return;
    crossBleedProgramText = fragment;
    uploadTensorTexture();
    uploadGatingTexture();
    uploadStripeTexture();
    if (tensorTexture == 0 || ! ensurePostTarget (crossBleedFramebuffer, crossBleedTexture, crossBleedWidth, crossBleedHeight, w, h))
        return;

    GLProgram& p = *crossBleedProgram;
    p.use();
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, bleedDone && bleedTexture != 0 ? bleedTexture : colorTextureName);
    glUniform1i (p.uniformIndex ("u_colorTexture"), 0);
    bindFlowInputs (p);
    setPatternUniforms (p);
    glUniform1f (p.uniformIndex ("u_crossBleed"), juce::jlimit (0.0f, 1.0f, crossBleed));
    glUniform1f (p.uniformIndex ("u_streak"), juce::jlimit (0.0f, 1.0f, streak));
    glUniform1f (p.uniformIndex ("u_docScale"), std::max (sizeScale, 0.5f));
    glUniform1f (p.uniformIndex ("u_debugView"), 0.0f);
    drawPostQuad (p, w, h);
    crossBleedDone = true;
}

float SpriteRendererWetOilBrush::fieldDrag() const
{
    return juce::jlimit (0.0f, 1.0f, juce::jlimit (0.0f, 1.0f, crossBleed) * reliefDrag);
}

void SpriteRendererWetOilBrush::setFieldUniforms (GLProgram& p, float amount, bool normalMap)
{
    bindFlowInputs (p);
    setPatternUniforms (p);
    glUniform1f (p.uniformIndex ("u_amount"), juce::jlimit (0.0f, 1.0f, amount));
    glUniform1f (p.uniformIndex ("u_docScale"), std::max (sizeScale, 0.5f));
    glUniform1f (p.uniformIndex ("u_reliefDrag"), fieldDrag());
    glUniform1f (p.uniformIndex ("u_furrow"), juce::jlimit (0.0f, 1.0f, furrow));
    glUniform1f (p.uniformIndex ("u_isNormalMap"), normalMap ? 1.0f : 0.0f);
    glUniform1f (p.uniformIndex ("u_crossBleed"), juce::jlimit (0.0f, 1.0f, crossBleed));
    glUniform1f (p.uniformIndex ("u_streak"), juce::jlimit (0.0f, 1.0f, streak));
}

bool SpriteRendererWetOilBrush::runFieldPassInto (unsigned int source, unsigned int& targetFramebuffer, unsigned int& targetTexture,
                                                  int width, int height, float amount, bool normalMap)
{
    if (fieldProgram == nullptr || width <= 0 || height <= 0)
        return false;
    if (targetFramebuffer == 0 && ! makePassTarget (targetFramebuffer, targetTexture, width, height))
        return false;
    glBindFramebuffer (GL_FRAMEBUFFER, targetFramebuffer);
    GLProgram& p = *fieldProgram;
    p.use();
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, source);
    glUniform1i (p.uniformIndex ("u_fieldTexture"), 0);
    setFieldUniforms (p, amount, normalMap);
    drawPostQuad (p, width, height);
    return true;
}

void SpriteRendererWetOilBrush::runFieldPass()
{
    const auto [w, h] = postPassSize();
    if (w <= 0 || h <= 0)
        return;
    // Without drag the pulls never run: the program leaves them out.
    const bool drags = fieldPassDrags();
    if (fieldProgram != nullptr && fieldProgramDrags != drags)
        fieldProgram.reset();
    const juce::String fragment = (drags ? "" : "#define WITHOUT_DRAG\n") + shaderFile ("WetOil/ColourOrder.glsl")
                                + shaderFile ("WetOil/Pulls.glsl") + shaderFile ("WetOil/Field.glsl");
    if (! ensurePostProgram (fieldProgram, fragment))
        return;
    fieldProgramDrags = drags;
    uploadTensorTexture();
    uploadGatingTexture();
    uploadStripeTexture();
    if (tensorTexture == 0)
        return;
    if (fieldWidth != w || fieldHeight != h)
    {
        deleteFramebufferName (heightFieldFramebuffer);
        deleteTextureName (heightFieldTexture);
        deleteFramebufferName (reliefFieldFramebuffer);
        deleteTextureName (reliefFieldTexture);
        deleteFramebufferName (twoFieldFramebuffer);
        twoFieldTextures[0] = twoFieldTextures[1] = 0;
        fieldWidth = w;
        fieldHeight = h;
    }
    const bool height = hasHeightBuffer && heightTextureName != 0;
    const bool relief = hasReliefBuffer && reliefTextureName != 0 && hasReliefStrength();
    if (height && relief && ! drags && fieldsTogetherByDrawBuffers() && runBothFieldPasses (w, h))
    {
        heightFieldDone = reliefFieldDone = true;
        return;
    }
    if (height)
        heightFieldDone = runFieldPassInto (heightTextureName, heightFieldFramebuffer, heightFieldTexture, w, h, fieldStrength, true);
    if (relief)
        reliefFieldDone = runFieldPassInto (reliefTextureName, reliefFieldFramebuffer, reliefFieldTexture, w, h, fieldStrength, false);
}

bool SpriteRendererWetOilBrush::runBothFieldPasses (int w, int h)
{
    // Without drag the two runs differ in their field alone: one pass melts both along the
    // flow it reads once (the gating, the flow at the pixel and at each of the eight
    // steps), each field into its own draw buffer with the expressions of its own run.
    const DrawBufferCalls* calls = drawBufferCalls (2);
    if (calls == nullptr)
        return false;
    const juce::String fragment = juce::String ("#extension GL_EXT_draw_buffers : enable\n#define WITHOUT_DRAG\n#define TWO_FIELDS\n")
                                + shaderFile ("WetOil/ColourOrder.glsl") + shaderFile ("WetOil/Pulls.glsl") + shaderFile ("WetOil/Field.glsl");
    if (! ensurePostProgram (twoFieldProgram, fragment))
        return false;
    for (auto* target : { &heightFieldFramebuffer, &reliefFieldFramebuffer })
    {
        unsigned int& texture = target == &heightFieldFramebuffer ? heightFieldTexture : reliefFieldTexture;
        if (*target == 0 && ! makePassTarget (*target, texture, w, h))
            return false;
    }
    if (twoFieldFramebuffer == 0 || twoFieldTextures[0] != heightFieldTexture || twoFieldTextures[1] != reliefFieldTexture)
    {
        deleteFramebufferName (twoFieldFramebuffer);
        GLuint name = 0;
        glGenFramebuffers (1, &name);
        if (name == 0)
            return false;
        twoFieldFramebuffer = name;
        glBindFramebuffer (GL_FRAMEBUFFER, name);
        const GLenum attachments[2] = { GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1 };
        glFramebufferTexture2D (GL_FRAMEBUFFER, attachments[0], GL_TEXTURE_2D, heightFieldTexture, 0);
        glFramebufferTexture2D (GL_FRAMEBUFFER, attachments[1], GL_TEXTURE_2D, reliefFieldTexture, 0);
        calls->drawBuffers (2, attachments);
        if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            deleteFramebufferName (twoFieldFramebuffer);
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            return false;
        }
        twoFieldTextures[0] = heightFieldTexture;
        twoFieldTextures[1] = reliefFieldTexture;
    }
    glBindFramebuffer (GL_FRAMEBUFFER, twoFieldFramebuffer);
    GLProgram& p = *twoFieldProgram;
    p.use();
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, heightTextureName);
    glUniform1i (p.uniformIndex ("u_fieldTexture"), 0);
    // Units 1 to 4 carry the flow inputs and the pattern.
    glActiveTexture (GL_TEXTURE5);
    glBindTexture (GL_TEXTURE_2D, reliefTextureName);
    glUniform1i (p.uniformIndex ("u_secondFieldTexture"), 5);
    setFieldUniforms (p, fieldStrength, true);
    drawPostQuad (p, w, h);
    return true;
}
