/*
 * Finishes a painted picture by mixing its paint along the photo's flow and then handing the
 * result to the inherited lighting. The settings must be in place first; a finishing then makes
 * the relief guide, settles the fields into separate target textures and records their names. The
 * base's shadow and shading steps pick those up through the overridden texture getters, so a field
 * with no settled result falls back to the painted one. A tiled finish takes the same path window
 * by window, with parts of the photo and flow standing in for the whole textures.
 */
#include "optional/imaging/adaptiveoil/AdaptiveOilRenderer.h"

#include "optional/imaging/formflow/FieldSettlePass.h"
#include "optional/imaging/formflow/FormFlowGLState.h"
#include "gpu/GuidePart.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/RowBands.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The follow amount is doubled and its upper half stretched to 0..1, then eased with a smooth step
// and scaled by the larger of bleed and relief. A follow of 0.375 gives d = 0.5 and an eased 0.5,
// so a strength of 1 yields 1 + 0.5625 * 0.5 = 1.28125. A gain of exactly 1 is what the guide
// builders test for to skip their work.
float adaptiveDepthGain (float follow, float bleed, float relief)
{
    // A NaN would pass through the clamps below, so a non-finite follow counts as 0, which gives
    // no gain.
    const float f = std::isfinite (follow) ? follow : 0.0f;
    const float d = std::clamp ((std::clamp (2.0f * f, 0.0f, 1.0f) - 0.5f) * 2.0f, 0.0f, 1.0f);
    const float strength = std::max (settleAmountOr (bleed, 0.0f), settleAmountOr (relief, 0.0f));
    return 1.0f + 0.5625f * d * d * (3.0f - 2.0f * d) * strength;
}

//==============================================================================
AdaptiveOilRenderer::AdaptiveOilRenderer (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvas,
                                          float canvasScale, SxImageRgbaBytes* photo, SpriteSheet* fadeSheet,
                                          SpriteSheet* normalSheet, float spill, float lightAzimuth,
                                          float lightElevation, float reliefDepthArgument, uint32_t lightColour)
    : SpriteRendererWetOilBrush (sheetList, canvas, canvasScale, photo, fadeSheet, normalSheet, spill, lightAzimuth,
                                 lightElevation, reliefDepthArgument, lightColour)
{
}

// The program is reset by hand because members are destroyed after this body, when the scoped
// context has already ended.
AdaptiveOilRenderer::~AdaptiveOilRenderer()
{
    const ScopedGLContext gl;
    releasePassTargets();
    joint.release();
    deleteTextureName (sourceTexture);
    deleteTextureName (reliefGuide);
    deleteTextureName (windowReliefGuide);
    adaptiveProgram.reset();
}

// Results settled with the previous settings are forgotten at the end, so the getters return the
// painted textures until the next finishing. The flow pointer is kept beside the base's because a
// tiled finish cuts window parts straight from its pixels.
void AdaptiveOilRenderer::setAdaptiveParameters (SxImageRgbaBytes* flow, const AdaptiveOilSettings& s)
{
    setTensorField (flow, 0.0f);
    flowImage = flow;
    adaptive.bleed = settleAmountOr (s.bleed, 0.0f);
    adaptive.reach = settleAmountOr (s.reach, 0.0f);
    adaptive.protection = settleAmountOr (s.protection, 1.0f);
    adaptive.tolerance = settleAmountOr (s.tolerance, 0.45f);
    adaptive.passes = std::clamp (s.passes, 1, 8);
    forgetSettledResults();
}

//==============================================================================
juce::String AdaptiveOilRenderer::adaptiveFragmentSource() const
{
    return optionalFragmentSource ("AdaptiveOilSettle.frag");
}

bool AdaptiveOilRenderer::ensureAdaptiveProgram()
{
    return ensureSettleProgram (adaptiveProgram, adaptiveFragmentSource());
}

// A change of size drops the targets of every field, not just the one asked for, since they share
// one width and height. Recorded results name textures in those targets, so they are forgotten
// along with them, and also when the allocation fails.
bool AdaptiveOilRenderer::ensurePassTargets (int width, int height, int field)
{
    glActiveTexture (GL_TEXTURE0);
    if (width != targets.getWidth() || height != targets.getHeight())
        releasePassTargets();
    if (targets.ensure (width, height, field))
        return true;
    forgetSettledResults();
    return false;
}

// The two steps belong together: a settled name left behind would make the getters hand a deleted
// texture to the lighting.
void AdaptiveOilRenderer::releasePassTargets()
{
    targets.release();
    forgetSettledResults();
}

// In a window the caller has already uploaded both parts, so this only checks that they exist;
// uploading here would put the whole photo in their place. Otherwise the textures are kept for
// later calls. It changes texture bindings and unpack state, which its callers capture and
// restore.
bool AdaptiveOilRenderer::ensureGuideTextures()
{
    if (windowGuides)
        return windowFlowTexture != 0 && sourceTexture != 0;
    uploadTensorTexture();
    if (sourceTexture == 0)
    {
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glActiveTexture (GL_TEXTURE2);
        glGenTextures (1, &sourceTexture);
        glBindTexture (GL_TEXTURE_2D, sourceTexture);
        setLinearClampSampling();
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, origImage->width, origImage->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      origImage->pixels);
    }
    return getTensorTexture() != 0 && sourceTexture != 0;
}

// The photo's size is checked against the texture limit only outside a window, because a window
// uploads just the part beneath it. The state is captured before the program and textures are
// made, so the failing paths restore it as well.
unsigned int AdaptiveOilRenderer::runAdaptivePasses (int width, int height, unsigned int input, int field, float amount)
{
    if (width <= 0 || height <= 0 || field < 0 || field >= FieldSettleTargets::fieldCount || ! hasTensorImage()
        || origImage == nullptr || origImage->pixels == nullptr
        || (! windowGuides && ! FieldSettleTargets::fitsTexture (origImage->width, origImage->height)))
        return 0;

    const auto saved = FormFlowGLState::capture();
    unsigned int result = 0;
    if (ensureAdaptiveProgram())
    {
        if (ensureGuideTextures() && ensurePassTargets (width, height, field))
        {
            // The floor of 0.1 keeps the edge step above zero at very small scales. The step is in
            // texture coordinates: a scale of 2 on a width of 1000 gives 0.002.
            const float s = std::max (sizeScale, 0.1f);
            FieldSettlePass pass;
            pass.paintGuide = colorTextureName;
            pass.sourceGuide = sourceTexture;
            pass.fieldGuide = windowGuides ? windowFlowTexture : getTensorTexture();
            pass.fieldGuideName = "u_tensors";
            pass.radius = adaptiveRadius();
            pass.sourcePlace = sourcePlace;
            pass.fieldPlace = flowPlace;
            pass.amount = amount;
            pass.protection = adaptive.protection;
            pass.tolerance = adaptive.tolerance;
            pass.passes = adaptive.passes;
            result = drawFieldSettlePasses (*adaptiveProgram, targets, width, height, input, field, pass, [&] (GLProgram& p)
            {
                glUniform2f (p.uniformIndex ("u_edgeStep"), s / (float) width, s / (float) height);
            });
        }
    }
    saved.restore();
    return result;
}

// A false return sends settleFields to the field-by-field route, so the values gathered here must
// stay equal to those of runAdaptivePasses for both routes to give the same picture.
bool AdaptiveOilRenderer::settleFieldsTogether (int width, int height, const std::array<unsigned int, 3>& inputs,
                                                std::array<unsigned int, 3>& results)
{
    results = { 0, 0, 0 };
    if (! settlesFieldsTogether || width <= 0 || height <= 0 || ! hasTensorImage() || origImage == nullptr
        || origImage->pixels == nullptr
        || (! windowGuides && ! FieldSettleTargets::fitsTexture (origImage->width, origImage->height)))
        return false;

    // The values of runAdaptivePasses, for every field at once.
    const float s = std::max (sizeScale, 0.1f);
    JointFieldSettle::Run run;
    run.inputs = inputs;
    run.width = width;
    run.height = height;
    run.radius = adaptiveRadius();
    run.sourcePlace = sourcePlace;
    run.flowPlace = flowPlace;
    run.colourAmount = adaptive.bleed;
    run.reliefAmount = std::min (reliefBlend, 1.0f);
    run.protection = adaptive.protection;
    run.tolerance = adaptive.tolerance;
    run.edgeStepX = s / (float) width;
    run.edgeStepY = s / (float) height;
    run.passes = adaptive.passes;
    // This is asked before the state is captured and the guides are uploaded, so a refusal costs
    // little.
    if (! JointFieldSettle::canSettleTogether (run))
        return false;

    const auto saved = FormFlowGLState::capture();
    bool done = false;
    if (ensureGuideTextures())
    {
        run.paintGuide = colorTextureName;
        run.sourceGuide = sourceTexture;
        run.flow = windowGuides ? windowFlowTexture : getTensorTexture();
        done = joint.settle (run, results);
    }
    saved.restore();
    if (done)
        ++jointSettles;
    return done;
}

//==============================================================================
float AdaptiveOilRenderer::reliefGuideValue (int x, int y) const
{
    if (origImage == nullptr || origImage->pixels == nullptr || x < 0 || y < 0 || x >= origImage->width
        || y >= origImage->height)
        return 0.0f;
    const int w = origImage->width, h = origImage->height;
    auto pixel = [&] (int px, int py) { return origImage->pixels[(size_t) py * (size_t) w + (size_t) px]; };
    const uint32_t centre = pixel (x, y);
    // Of the 8-bit alphas only 0 falls under this limit, as 1/255 is about 0.0039.
    if ((float) PackedArgb::getAlpha (centre) / 255.0f <= 0.001f)
        return 0.0f;

    float largest = 0.0f;
    // Steps of 2 visit a ring of eight pixels two away, skipping the centre and whatever lies
    // outside the photo. A corner pixel therefore compares with three neighbours at most.
    for (int dy = -2; dy <= 2; dy += 2)
        for (int dx = -2; dx <= 2; dx += 2)
        {
            const int nx = x + dx, ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            const uint32_t n = pixel (nx, ny);
            if ((float) PackedArgb::getAlpha (n) / 255.0f <= 0.001f)
                continue;
            // The strongest single channel decides, so a change in hue counts even where the
            // brightness stays alike.
            const int d = std::max ({ std::abs ((int) PackedArgb::getRed (n) - (int) PackedArgb::getRed (centre)),
                                      std::abs ((int) PackedArgb::getGreen (n) - (int) PackedArgb::getGreen (centre)),
                                      std::abs ((int) PackedArgb::getBlue (n) - (int) PackedArgb::getBlue (centre)) });
            largest = std::max (largest, (float) d / 255.0f);
        }
    // A channel difference of 15 is 0.0588, which maps to about 0.485 and eases to about 0.478,
    // stored as the byte 122. Differences up to 5 give 0 and those from 26 give 1.
    const float h01 = std::clamp ((largest - 0.02f) / 0.08f, 0.0f, 1.0f);
    return h01 * h01 * (3.0f - 2.0f * h01);
}

// The guide is kept once made, as it depends on the photo alone; the settings only decide whether
// it is needed. Leaving it at 0 makes reliefDepthGain return 1, so the relief is then lit without
// deepening.
void AdaptiveOilRenderer::buildReliefGuide()
{
    // A tiled finish makes each window's part of it (buildWindowReliefGuide).
    if (reliefGuide != 0 || keepsTiledBuffers() || origImage == nullptr || origImage->pixels == nullptr
        || ! FieldSettleTargets::fitsTexture (origImage->width, origImage->height) || adaptiveDepthGain (followAmount, adaptive.bleed, reliefBlend) <= 1.0f)
        return;

    const int w = origImage->width, h = origImage->height;
    std::vector<uint8_t> bytes ((size_t) w * (size_t) h * 4);
    // Every row reads only the photo and writes its own bytes: bands of rows in parallel.
    runRowBands (h, w, [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Adding 0.5 rounds to the nearest byte, and the same value goes into all four
                // channels, so a shader may read any of them.
                const auto g = (uint8_t) (255.0f * reliefGuideValue (x, y) + 0.5f);
                std::fill_n (bytes.data() + ((size_t) y * (size_t) w + (size_t) x) * 4, 4, g);
            }
    });

    // The glGetError call takes out an earlier error, which the check after the upload would
    // otherwise blame on this texture.
    const auto saved = FormFlowGLState::capture();
    (void) glGetError();
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture (GL_TEXTURE0);
    glGenTextures (1, &reliefGuide);
    glBindTexture (GL_TEXTURE_2D, reliefGuide);
    setLinearClampSampling();
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    if (glGetError() != GL_NO_ERROR)
        deleteTextureName (reliefGuide);
    saved.restore();
}

// The previous window's guide goes first, so a window that fails the checks is not lit with its
// neighbour's. The photo must match the picture's size because window positions are used directly
// as photo positions.
void AdaptiveOilRenderer::buildWindowReliefGuide (const FinishWindow& window)
{
    deleteTextureName (windowReliefGuide);
    if (origImage == nullptr || origImage->pixels == nullptr || origImage->width != window.pictureWidth
        || origImage->height != window.pictureHeight || window.left < 0 || window.top < 0 || window.width <= 0
        || window.height <= 0 || window.left + window.width > window.pictureWidth || window.top + window.height > window.pictureHeight
        || adaptiveDepthGain (followAmount, adaptive.bleed, reliefBlend) <= 1.0f)
        return;

    // The bytes buildReliefGuide makes at the window's pixels.
    const int w = window.width, h = window.height;
    std::vector<uint8_t> bytes ((size_t) w * (size_t) h * 4);
    runRowBands (h, w, [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Neighbours are looked up in the whole photo, not just in the window, so values
                // at a window's border agree with those of the next window and no seam appears.
                const auto g = (uint8_t) (255.0f * reliefGuideValue (window.left + x, window.top + y) + 0.5f);
                std::fill_n (bytes.data() + ((size_t) y * (size_t) w + (size_t) x) * 4, 4, g);
            }
    });
    const GuidePart whole { 0, 0, w, h };
    const auto saved = FormFlowGLState::capture();
    windowReliefGuide = whole.upload (bytes.data(), w, 0);
    saved.restore();
}

//==============================================================================
float AdaptiveOilRenderer::adaptiveRadius() const noexcept
{
    return std::min ((adaptive.reach * 5.0f + 1.0f) * std::max (sizeScale, 0.1f), 64.0f);
}

// The painted colour is required even when only the relief settles, because it guides the passes
// of every field.
bool AdaptiveOilRenderer::settlesAnyField() const noexcept
{
    return (adaptive.bleed > 0.0f || reliefBlend > 0.0f) && hasTensorImage() && origImage != nullptr && hasColorTexture
        && colorTextureName != 0;
}

// The position in these arrays is the field number: 0 colour, 1 normals, 2 relief height. An input
// of 0 marks a field to skip. The results are stored only at the end, since making the targets may
// itself clear the recorded ones.
void AdaptiveOilRenderer::settleFields (int w, int h)
{
    const ScopedPhase phase ("adaptive settling");
    // The fields that settle: the colour with a bleed, the normals and the relief
    // height with a relief blend (the height only where the relief is lit).
    const std::array<unsigned int, 3> inputs {
        adaptive.bleed > 0.0f ? colorTextureName : 0u,
        reliefBlend > 0.0f && hasHeightBuffer ? heightTextureName : 0u,
        reliefBlend > 0.0f && hasReliefBuffer && hasReliefStrength() ? reliefTextureName : 0u,
    };
    std::array<unsigned int, 3> results { 0, 0, 0 };
    if (! settleFieldsTogether (w, h, inputs, results))
    {
        const float amounts[] { adaptive.bleed, std::min (reliefBlend, 1.0f), std::min (reliefBlend, 1.0f) };
        for (int f = 0; f < 3; ++f)
            if (inputs[(size_t) f] != 0)
                results[(size_t) f] = runAdaptivePasses (w, h, inputs[(size_t) f], f, amounts[f]);
    }
    settled = results;
    // Timed, the phase holds the passes' drawing too (the GL draws when it must).
    if (PhaseTimes::isEnabled())
        glFinish();
}

// The guide must exist before the base runs, as the lighting asks for it and for the gain. Old
// results are dropped even if nothing settles now, so the lighting cannot show an earlier
// painting.
void AdaptiveOilRenderer::finishPasses (SxImageRgbaBytes* image, PixelRect&)
{
    const ScopedGLContext gl;
    {
        const ScopedPhase phase ("relief guide");
        buildReliefGuide();
    }
    forgetSettledResults();
    // After a tiled render the passes run on each window of the base's finishing.
    if (! keepsTiledBuffers() && settlesAnyField() && image != nullptr && image->width > 0 && image->height > 0)
        settleFields (image->width, image->height);
    // The base gets its own rectangle, so the caller's stays unchanged. Naming the base class
    // explicitly steps over the wet-oil renderer's finishing and its passes.
    PixelRect unset;
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishPasses (image, unset);
    // The last window's relief guide lights nothing else.
    deleteTextureName (windowReliefGuide);
}

// The relief guide is made before the early returns because its own conditions differ from those
// of the settling. Returning early leaves the results empty, so this window is lit from the
// painted textures.
void AdaptiveOilRenderer::finishWindowPasses (const FinishWindow& window)
{
    forgetSettledResults();
    {
        const ScopedGLContext gl;
        const ScopedPhase phase ("relief guide");
        buildWindowReliefGuide (window);
    }
    if (! settlesAnyField() || flowImage == nullptr || flowImage->pixels == nullptr || origImage->pixels == nullptr
        || window.width <= 0 || window.height <= 0)
        return;
    // The part is found from the image's size and the picture's, so the photo and the flow may
    // each have a size of their own.
    const auto sourcePart = GuidePart::under (origImage->width, origImage->height, window.left, window.top, window.width,
                                                    window.height, window.pictureWidth, window.pictureHeight);
    const auto flowPart = GuidePart::under (flowImage->width, flowImage->height, window.left, window.top, window.width,
                                                  window.height, window.pictureWidth, window.pictureHeight);
    if (sourcePart.width <= 0 || flowPart.width <= 0)
        return;

    // The context is declared before the guard below and so outlives it; the guard's texture
    // deletions need it current on every way out.
    const ScopedGLContext gl;
    // The photo's and the flow's textures of the whole picture give way to their parts
    // under the window; those go with the window (the whole ones are made again when
    // next needed).
    struct WindowGuides
    {
        AdaptiveOilRenderer& renderer;
        ~WindowGuides()
        {
            deleteTextureName (renderer.sourceTexture);
            deleteTextureName (renderer.windowFlowTexture);
            renderer.windowGuides = false;
            renderer.sourcePlace = renderer.flowPlace = { 1.0f, 1.0f, 0.0f, 0.0f };
        }
    } scope { *this };
    // The whole photo's texture is deleted before its name is reused for the part, or it would be
    // lost without being freed.
    deleteTextureName (sourceTexture);
    windowGuides = true;
    {
        const auto saved = FormFlowGLState::capture();
        sourceTexture = sourcePart.upload (reinterpret_cast<const uint8_t*> (origImage->pixels), origImage->width, 2);
        windowFlowTexture = flowPart.upload (reinterpret_cast<const uint8_t*> (flowImage->pixels), flowImage->width, 3);
        saved.restore();
    }
    sourcePlace = sourcePart.place;
    flowPlace = flowPart.place;
    // If either upload fails the window is left unsettled, and the guard still puts the
    // whole-picture state back.
    if (sourceTexture != 0 && windowFlowTexture != 0)
        settleFields (window.width, window.height);
}

// Reaches add up over the passes, since each reads what the one before wrote. With reach 1, scale
// 1 and four passes this is 4 * (6 + 1) + 1 + 1 = 30 pixels. Too small a value would let window
// borders show.
int AdaptiveOilRenderer::finishPassesReach() const
{
    if ((adaptive.bleed <= 0.0f && reliefBlend <= 0.0f) || ! hasTensorImage())
        return 0;
    const float edgeStep = std::max (sizeScale, 0.1f);
    return adaptive.passes * ((int) std::ceil (adaptiveRadius()) + 1) + (int) std::ceil (edgeStep) + 1;
}

unsigned int AdaptiveOilRenderer::getColorTexture() const
{
    return settled[0] != 0 ? settled[0] : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getColorTexture();
}

unsigned int AdaptiveOilRenderer::getHeightTexture() const
{
    return settled[1] != 0 ? settled[1] : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getHeightTexture();
}

unsigned int AdaptiveOilRenderer::getReliefTexture() const
{
    return settled[2] != 0 ? settled[2] : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getReliefTexture();
}

// The gain is worked out from the current settings at each call, but it applies only while a guide
// texture exists to say where the relief deepens.
float AdaptiveOilRenderer::reliefDepthGain() const
{
    return reliefGuide != 0 || windowReliefGuide != 0 ? adaptiveDepthGain (followAmount, adaptive.bleed, reliefBlend) : 1.0f;
}

float AdaptiveOilRenderer::getCastShadowStrength() const
{
    const float g = reliefDepthGain();
    const float s = castShadowStrength;
    if (g <= 1.0f || depth <= 0.0f || s <= 0.001f)
        return s;
    return std::clamp ((1.0f + (g - 1.0f) * 0.4f * std::clamp (depth, 0.0f, 1.0f)) * s, 0.0f, 1.0f);
}

unsigned int AdaptiveOilRenderer::reliefGuideTexture (float, float, float)
{
    return keepsTiledBuffers() ? windowReliefGuide : reliefGuide;
}

// The settled names go with the pass targets, so the getters fall back to the base before its own
// textures are released. The guides are built again by a later finishing that needs them.
void AdaptiveOilRenderer::releaseGLResources()
{
    releasePassTargets();
    joint.release();
    deleteTextureName (reliefGuide);
    deleteTextureName (windowReliefGuide);
    deleteTextureName (sourceTexture);
    SpriteRendererWetOilBrush::releaseGLResources();
}
