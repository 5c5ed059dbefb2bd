/*
 * Smooths the base renderer's colour, height and relief textures under the guidance of the source
 * picture and a form analysis grid, then offers the results in place of the originals. The
 * analysis is kept as bytes and uploaded when a pass first needs it. finishPasses handles a whole
 * picture and finishWindowPasses one window of it; both choose inputs, draw them together or one
 * by one through settleFields, and keep the texture names in settled. The texture getters return
 * those names, or the base's texture where the name is 0. Those names belong to the target sets,
 * so whatever releases the targets or changes the inputs also has to forget them.
 */
#include "optional/imaging/formflow/FormFlowRenderer.h"

#include "optional/imaging/formflow/FieldSettlePass.h"
#include "optional/imaging/formflow/FormFlowField.h"
#include "optional/imaging/formflow/FormFlowGLState.h"
#include "gpu/GuidePart.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

FormFlowRenderer::FormFlowRenderer (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvas, float canvasScale,
                                    SxImageRgbaBytes* photo, SpriteSheet* fadeSheet, SpriteSheet* normalSheet, float spill,
                                    float lightAzimuth, float lightElevation, float depth, uint32_t lightColour)
    : SpriteRendererMultiColorDualPassSurfaceNormalBrush (sheetList, canvas, canvasScale, photo, fadeSheet, normalSheet, spill,
                                                          lightAzimuth, lightElevation, depth, lightColour)
{
}

FormFlowRenderer::~FormFlowRenderer()
{
    // The targets, textures and programs are let go here, while this scope holds the context. The
    // members' own destructors run after the scope has ended.
    const ScopedGLContext gl;
    releaseSettleTargets();
    releaseGuideTextures();
    releaseWetCanvas();
    settleProgram.reset();
    for (auto& program : jointPrograms)
        program.reset();
}

//==============================================================================
void FormFlowRenderer::setFormAnalysis (const std::vector<float>& rgba, int gridWidth, int gridHeight)
{
    // Cleared before the checks, so a rejected grid leaves no analysis rather than the old one.
    // Empty bytes make settlesAnyField return false and turn the settling off.
    analysisBytes.clear();
    analysisWidth = analysisHeight = 0;
    analysisChanged = true;
    forgetSettledResults();

    if (gridWidth <= 0 || gridHeight <= 0)
        return;
    // The texture must fit the GL's limits and the bytes the address space.
    const auto cells = (uint64_t) gridWidth * (uint64_t) gridHeight;
    // The product is formed in 64 bits so it cannot wrap. The limit keeps four bytes a cell within
    // a signed 32-bit count, which is 536870911 cells at most. A longer rgba is accepted and its
    // tail ignored.
    if (cells > (uint64_t) std::numeric_limits<int32_t>::max() / 4 || rgba.size() < cells * 4)
        return;

    analysisBytes.resize ((size_t) cells * 4);
    for (size_t i = 0; i < analysisBytes.size(); ++i)
    {
        // A NaN or infinity becomes 0, since converting it to a byte would be undefined. Adding
        // 0.5 rounds to nearest: a direction component of 0 arrives as 0.5, giving 127.5 + 0.5 =
        // 128.
        const float v = std::isfinite (rgba[i]) ? std::clamp (rgba[i], 0.0f, 1.0f) : 0.0f;
        analysisBytes[i] = (uint8_t) (v * 255.0f + 0.5f);
    }
    analysisWidth = gridWidth;
    analysisHeight = gridHeight;
}

void FormFlowRenderer::setFormAnalysis (const FormFlowField& field)
{
    // An invalid field hands over an empty vector, which fails the size checks and clears the
    // analysis.
    setFormAnalysis (field.isValid() ? field.toRgbaFloats() : std::vector<float>(), field.width, field.height);
}

void FormFlowRenderer::setSettleParameters (const FormSettleSettings& s)
{
    settle.bleed = settleAmountOr (s.bleed, 0.0f);
    settle.relief = settleAmountOr (s.relief, 0.0f);
    settle.reach = settleAmountOr (s.reach, 0.0f);
    settle.protection = settleAmountOr (s.protection, 1.0f);
    settle.tolerance = settleAmountOr (s.tolerance, 0.45f);
    // At least one pass runs and at most eight: 0 becomes 1 and 20 becomes 8.
    settle.passes = std::clamp (s.passes, 1, 8);
    forgetSettledResults();
}

//==============================================================================
juce::String FormFlowRenderer::settleFragmentSource() const
{
    return optionalFragmentSource ("FormSettle.frag");
}

bool FormFlowRenderer::ensureSettleProgram()
{
    // The leading :: reaches the free function, which this method's own name would otherwise hide.
    return ::ensureSettleProgram (settleProgram, settleFragmentSource());
}

bool FormFlowRenderer::uploadGuideTextures()
{
    // During a window's settling the two names already hold the parts made by finishWindowPasses.
    // Going on would upload the whole picture's guides instead.
    if (windowGuides)
        return sourceGuideTexture != 0 && analysisTexture != 0;
    if (analysisBytes.empty() || origImage == nullptr || origImage->pixels == nullptr || origImage->width <= 0
        || origImage->height <= 0)
        return false;
    if (! FieldSettleTargets::fitsTexture (origImage->width, origImage->height) || ! FieldSettleTargets::fitsTexture (analysisWidth, analysisHeight))
        return false;

    // Rows are read without padding. This setting and the bindings on units 2 and 3 are undone by
    // the state record each caller captures beforehand.
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    // Uploaded once and kept while the name lasts, so changed pixels are picked up after
    // releaseGuideTextures.
    if (sourceGuideTexture == 0)
    {
        glActiveTexture (GL_TEXTURE2);
        glGenTextures (1, &sourceGuideTexture);
        glBindTexture (GL_TEXTURE_2D, sourceGuideTexture);
        setLinearClampSampling();
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, origImage->width, origImage->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      origImage->pixels);
    }
    glActiveTexture (GL_TEXTURE3);
    if (analysisTexture == 0)
    {
        glGenTextures (1, &analysisTexture);
        // A new name has no storage yet, so it must be filled even when the analysis itself is
        // unchanged.
        analysisChanged = true;
    }
    if (analysisChanged)
    {
        glBindTexture (GL_TEXTURE_2D, analysisTexture);
        setLinearClampSampling();
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, analysisWidth, analysisHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      analysisBytes.data());
        analysisChanged = false;
    }
    return sourceGuideTexture != 0 && analysisTexture != 0;
}

bool FormFlowRenderer::ensureSettleTargets (int width, int height, int mode)
{
    // uploadGuideTextures leaves unit 3 active; moving to unit 0 keeps binds made on the active
    // unit from displacing the analysis texture.
    glActiveTexture (GL_TEXTURE0);
    // Another size drops both target sets, while the same size lets the three fields share one set
    // across calls.
    if (width != targets.getWidth() || height != targets.getHeight())
        releaseSettleTargets();
    if (targets.ensure (width, height, mode))
        return true;
    forgetSettledResults();
    return false;
}

void FormFlowRenderer::releaseSettleTargets()
{
    targets.release();
    jointTargets.release();
    forgetSettledResults();
}

void FormFlowRenderer::releaseGuideTextures()
{
    deleteTextureName (sourceGuideTexture);
    deleteTextureName (analysisTexture);
    // The next upload creates a new analysis texture, which has to be filled again.
    analysisChanged = true;
}

FieldSettlePass FormFlowRenderer::settlePassSettings (float amount) const
{
    // Call this after uploadGuideTextures has succeeded: it copies the texture names as they are
    // now, and outside a window it reads origImage without a null check. The input's size is left
    // for the caller to fill in.
    FieldSettlePass pass;
    pass.paintGuide = colorTextureName;
    pass.sourceGuide = sourceGuideTexture;
    pass.fieldGuide = analysisTexture;
    pass.fieldGuideName = "u_formAnalysis";
    pass.radius = settleRadius();
    pass.amount = amount;
    pass.protection = settle.protection;
    pass.tolerance = settle.tolerance;
    pass.passes = settle.passes;
    pass.wholePixelTaps = true;
    pass.paintWidth = colorWidth;
    pass.paintHeight = colorHeight;
    pass.sourceWidth = windowGuides ? sourceGuideWidth : origImage->width;
    pass.sourceHeight = windowGuides ? sourceGuideHeight : origImage->height;
    pass.sourcePlace = sourcePlace;
    pass.fieldPlace = analysisPlace;
    return pass;
}

float FormFlowRenderer::settleRadius() const noexcept
{
    // The radius grows from one to six times the size scale as reach goes from 0 to 1. A scale of
    // 2 with reach 0.5 gives 2 x 3.5 = 7; a scale of 5 with reach 1 gives 30, cut to 24. The floor
    // of 0.1 keeps a zero or negative scale from giving no radius.
    return std::min (std::max (sizeScale, 0.1f) * (1.0f + 5.0f * settle.reach), 24.0f);
}

std::pair<int, int> FormFlowRenderer::fieldInputSize (unsigned int input) const noexcept
{
    // The input's size, where it is one of the base's fields (an unknown texture is read
    // filtered, as created).
    if (input == colorTextureName)
        return { colorWidth, colorHeight };
    if (input == heightTextureName)
        return { heightWidth, heightHeight };
    if (input == reliefTextureName)
        return { reliefWidth, reliefHeight };
    return { 0, 0 };
}

// Settles one field by itself. The mode is the field's slot in settleFields: 0 colour, 1 height, 2
// relief. A result of 0 means nothing was drawn, and the matching getter then falls back to the
// base's texture.
unsigned int FormFlowRenderer::runSettlePass (int width, int height, unsigned int input, int mode, float amount)
{
    if (width <= 0 || height <= 0 || mode < 0 || mode >= FieldSettleTargets::fieldCount)
        return 0;

    const auto saved = FormFlowGLState::capture();
    unsigned int result = 0;
    // The guides come before settlePassSettings, which copies their names, and a failure at any
    // step skips the rest while the state is still restored below.
    if (ensureSettleProgram() && uploadGuideTextures() && ensureSettleTargets (width, height, mode))
    {
        auto pass = settlePassSettings (amount);
        std::tie (pass.inputWidth, pass.inputHeight) = fieldInputSize (input);
        result = drawFieldSettlePasses (*settleProgram, targets, width, height, input, mode, pass);
    }
    saved.restore();
    return result;
}

//==============================================================================
juce::String FormFlowRenderer::jointSettleFragmentSource (int fieldCount, bool paintFirst) const
{
    // GLSL wants #extension ahead of any ordinary code, so these lines go before the file's text.
    // The field count and the paint flag are compiled in, which is why different sets of fields
    // need their own programs.
    return "#extension GL_EXT_draw_buffers : require\n#define FIELD_COUNT " + juce::String (fieldCount)
         + "\n#define PAINT_FIRST " + juce::String (paintFirst ? 1 : 0) + "\n"
         + optionalFragmentSource ("FormSettleFields.frag");
}

// Draws two or three fields in the same passes through several draw buffers. On false the results
// are untouched, so settleFields can go on to settle the fields separately.
bool FormFlowRenderer::runJointSettle (int width, int height, const std::array<unsigned int, 3>& inputs,
                                       const std::array<float, 3>& amounts, std::array<unsigned int, 3>& results)
{
    const DrawBufferCalls* calls = drawBufferCalls (JointSettleTargets::maxFields);
    if (calls == nullptr)
        return false;
    int mask = 0;
    std::vector<JointSettleField> fields;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i] != 0)
        {
            // The mask keeps which slots are present while the list closes the gaps. Colour and
            // relief without height give 1 + 4 = 5 and a list of two.
            mask |= 1 << i;
            JointSettleField field;
            field.input = inputs[i];
            std::tie (field.inputWidth, field.inputHeight) = fieldInputSize (inputs[i]);
            field.amount = amounts[i];
            fields.push_back (field);
        }
    const int count = (int) fields.size();
    if (count < 2)
        return false;

    auto& program = jointPrograms[(size_t) mask];
    // A program that failed to build once is not tried again for this set of fields, which saves a
    // compile on each later render.
    if (jointRefused[(size_t) mask])
        return false;
    // The guides' uploads and the targets, timed apart from the walk.
    const auto guidesAndTargetsReady = [&]
    {
        const ScopedPhase phase ("settle guides and targets");
        const bool ready = uploadGuideTextures() && jointTargets.ensure (width, height, count, *calls);
        // GL work is queued, so without this wait its cost would show up in a later phase. Untimed
        // renders skip the stall.
        if (PhaseTimes::isEnabled())
            glFinish();
        return ready;
    };
    const auto saved = FormFlowGLState::capture();
    bool drawn = false;
    if (! ::ensureSettleProgram (program, jointSettleFragmentSource (count, inputs[0] != 0)))
        jointRefused[(size_t) mask] = true;
    else if (guidesAndTargetsReady())
    {
        // The amount of 0 is a filler in the shared settings, as each field in the list carries
        // its own.
        drawJointSettlePasses (*program, jointTargets, width, height, fields, settlePassSettings (0.0f));
        int next = 0;
        for (size_t i = 0; i < inputs.size(); ++i)
            results[i] = inputs[i] != 0 ? jointTargets.texture (0, next++) : 0u;
        drawn = true;
    }
    saved.restore();
    return drawn;
}

std::array<unsigned int, 3> FormFlowRenderer::settleFields (int width, int height, const std::array<unsigned int, 3>& inputs,
                                                            const std::array<float, 3>& amounts)
{
    // Reset first, so it reads true only when this call's joint drawing succeeded.
    settledTogether = false;
    std::array<unsigned int, 3> results { 0, 0, 0 };
    if (width <= 0 || height <= 0)
        return results;
    const auto fieldCount = std::count_if (inputs.begin(), inputs.end(), [] (unsigned int t) { return t != 0; });
    if (fieldCount >= 2 && settlesFieldsTogether() && runJointSettle (width, height, inputs, amounts, results))
    {
        // The per-field targets are not needed beside the joint ones.
        targets.release();
        settledTogether = true;
        return results;
    }
    // Reached with fewer than two fields, with joint settling off or after it failed; the joint
    // targets have no use on this path.
    jointTargets.release();
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i] != 0)
            results[i] = runSettlePass (width, height, inputs[i], (int) i, amounts[i]);
    return results;
}

//==============================================================================
bool FormFlowRenderer::settlesAnyField() const noexcept
{
    // The colour texture is required even when only relief is settled, because settlePassSettings
    // gives it to each pass as the paint guide.
    return (settle.bleed > 0.0f || settle.relief > 0.0f) && ! analysisBytes.empty() && origImage != nullptr
        && hasColorTexture && colorTextureName != 0;
}

std::array<unsigned int, 3> FormFlowRenderer::settleInputs() const
{
    // The slots are colour, height and relief, matching the amounts passed beside them and the
    // order the getters read. A 0 marks a field to leave alone, so bleed governs the first slot
    // and relief the other two.
    std::array<unsigned int, 3> inputs { 0, 0, 0 };
    if (settle.bleed > 0.0f)
        inputs[0] = colorTextureName;
    if (settle.relief > 0.0f && hasHeightBuffer && heightTextureName != 0)
        inputs[1] = heightTextureName;
    if (settle.relief > 0.0f && hasReliefBuffer && reliefTextureName != 0 && hasReliefStrength())
        inputs[2] = reliefTextureName;
    return inputs;
}

void FormFlowRenderer::finishPasses (SxImageRgbaBytes* image, PixelRect&)
{
    const ScopedGLContext gl;
    // Old results go first, so if nothing is settled below the getters return the base's own
    // textures.
    forgetSettledResults();
    // After a tiled render the passes run on each window of the base's finishing.
    if (! keepsTiledBuffers() && settlesAnyField() && image != nullptr && image->width > 0 && image->height > 0)
    {
        const ScopedPhase phase ("settle passes");
        settled = settleFields (image->width, image->height, settleInputs(), { settle.bleed, settle.relief, settle.relief });
        // Timed, the phase holds the passes' drawing too (the GL draws when it must).
        if (PhaseTimes::isEnabled())
            glFinish();
    }
    // The base fills this local rectangle, and the caller's is left as it was. The base runs after
    // the settling, when the getters already give the settled textures.
    PixelRect unset;
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishPasses (image, unset);
}

void FormFlowRenderer::finishWindowPasses (const FinishWindow& window)
{
    forgetSettledResults();
    // settlesAnyField has checked origImage for null, so it must stay the first test here.
    if (! settlesAnyField() || origImage->pixels == nullptr || window.width <= 0 || window.height <= 0)
        return;
    const auto sourcePart = GuidePart::under (origImage->width, origImage->height, window.left, window.top, window.width,
                                                    window.height, window.pictureWidth, window.pictureHeight);
    const auto analysisPart = GuidePart::under (analysisWidth, analysisHeight, window.left, window.top, window.width,
                                                      window.height, window.pictureWidth, window.pictureHeight);
    // Without a part of both guides there is nothing to steer the passes, and the window keeps the
    // base's textures.
    if (sourcePart.width <= 0 || analysisPart.width <= 0)
        return;

    const ScopedGLContext gl;
    const ScopedPhase phase ("settle passes");
    // The guides of the whole picture give way to their parts under the window; those
    // go with the window (the whole ones are made again when next needed).
    struct WindowGuides
    {
        // The destructor covers each way out of the function. It is declared after the context
        // scope and so runs before it ends, while textures can still be deleted. The settled
        // results outlive it because they sit in the targets, not in the guides.
        FormFlowRenderer& renderer;
        ~WindowGuides()
        {
            renderer.releaseGuideTextures();
            renderer.windowGuides = false;
            renderer.sourceGuideWidth = renderer.sourceGuideHeight = 0;
            renderer.sourcePlace = renderer.analysisPlace = { 1.0f, 1.0f, 0.0f, 0.0f };
        }
    } scope { *this };
    // The parts go into the same two members as the whole guides, so the old names must be deleted
    // before they are overwritten.
    releaseGuideTextures();
    windowGuides = true;
    {
        // The uploads disturb the bindings, and settling captures state anew for itself. Restoring
        // here makes it record the renderer's state rather than these leftovers.
        const auto saved = FormFlowGLState::capture();
        sourceGuideTexture = sourcePart.upload (reinterpret_cast<const uint8_t*> (origImage->pixels), origImage->width, 2);
        analysisTexture = analysisPart.upload (analysisBytes.data(), analysisWidth, 3);
        saved.restore();
    }
    analysisChanged = false;
    sourceGuideWidth = sourcePart.width;
    sourceGuideHeight = sourcePart.height;
    sourcePlace = sourcePart.place;
    analysisPlace = analysisPart.place;
    // A failed upload leaves settled empty, so the window is finished from unsettled textures.
    if (sourceGuideTexture != 0 && analysisTexture != 0)
        settled = settleFields (window.width, window.height, settleInputs(), { settle.bleed, settle.relief, settle.relief });
    if (PhaseTimes::isEnabled())
        glFinish();
}

int FormFlowRenderer::finishPassesReach() const
{
    if ((settle.bleed <= 0.0f && settle.relief <= 0.0f) || analysisBytes.empty())
        return 0;
    // Each pass can draw on pixels a radius away, and the distances add up over the passes. The
    // radius is rounded up with one pixel to spare: radius 6.5 and 3 passes give 3 x (7 + 1) = 24.
    // The most possible is 8 x (24 + 1) = 200.
    return settle.passes * ((int) std::ceil (settleRadius()) + 1);
}

unsigned int FormFlowRenderer::getColorTexture() const
{
    return settled[0] != 0 ? settled[0] : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getColorTexture();
}

unsigned int FormFlowRenderer::getHeightTexture() const
{
    return settled[1] != 0 ? settled[1] : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getHeightTexture();
}

unsigned int FormFlowRenderer::getReliefTexture() const
{
    return settled[2] != 0 ? settled[2] : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getReliefTexture();
}

void FormFlowRenderer::releaseGLResources()
{
    // Unlike the destructor this opens no context scope, so the caller needs the context current.
    // The targets go first, taking the settled names with them, and the base's resources go last.
    releaseSettleTargets();
    releaseGuideTextures();
    releaseWetCanvas();
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseGLResources();
}
