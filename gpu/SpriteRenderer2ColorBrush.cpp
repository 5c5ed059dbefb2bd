/*
 * Gives the dab renderer its painted modes: depending on the colour mode, dabs are drawn with
 * canvas grain, a photo comparison (spill), a light, a second colour faded through an atlas, or
 * normal-map light. The choice of shader text, the vertex layout and the uniforms are all derived
 * from the same settings, so they have to change together. In a pass setupUniforms uploads and
 * binds the textures, prepareDabBatch resets the carried fade coordinates, and writeDabValues then
 * fills in each dab. For tiled renders, random canvas offsets are drawn once for all tiles, and a
 * photo too large for one texture is resampled into a cut per tile. Textures keep their names
 * between passes until a releasing pass or releaseGLResources deletes them.
 */
#include "gpu/SpriteRenderer2ColorBrush.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "shading/SxLight.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    using Colour = SpritePaintSettings::Colour;

    // Texture coordinates of a frame of the sheet in corner order; false when the sheet
    // has no picture or no such frame.
    bool frameTexCoords (const SpriteSheet& sheet, int i, std::array<float, 8>& out)
    {
        // Corners run left-top, right-top, right-bottom, left-bottom. A frame from x 64 to 128 in
        // a sheet 256 wide gets 0.25 and 0.5. On false, out keeps what it held.
        const SxImageRgbaBytes* image = sheet.getImage();
        if (image == nullptr || image->width < 1 || image->height < 1 || ! juce::isPositiveAndBelow (i, sheet.getNumFrames()))
            return false;
        const SpriteFrame& f = sheet.frame (i);
        const float W = (float) image->width, H = (float) image->height;
        out = { f.x0 / W, f.y0 / H, f.x1 / W, f.y0 / H, f.x1 / W, f.y1 / H, f.x0 / W, f.y1 / H };
        return true;
    }

    // Stricter than the test in frameTexCoords: the pixels must be there too, because callers go
    // on to upload them.
    bool hasPicture (const SpriteSheet* sheet)
    {
        const SxImageRgbaBytes* image = sheet != nullptr ? sheet->getImage() : nullptr;
        return image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0;
    }

    /** The two texels a linear read at texel coordinate t (texel centres at i + 0.5)
        blends, clamped to the edge, and the second one's weight. */
    struct TexelPair { int first, second; float weight; };
    // With size 4, t = 2.0 gives u = 1.5, so texels 1 and 2 at weight 0.5. At the edge t = 0.25
    // gives u = -0.25 and index -1; both indices clamp to 0, so the weight of 0.75 no longer
    // matters.
    TexelPair linearTexels (float t, int size)
    {
        const float u = t - 0.5f;
        const float f = std::floor (u);
        const int i = (int) f;
        return { std::clamp (i, 0, size - 1), std::clamp (i + 1, 0, size - 1), u - f };
    }

    // Blends a with b and c with d by wx, then the two results by wy, one byte at a time, so the
    // order of the channels in the word makes no difference. Bytes 0, 100, 100, 200 at weights 0.5
    // and 0.5 give 50 and 150, then 100. Adding 0.5 before the cast rounds to the nearest value.
    std::uint32_t mixTexels (std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, float wx, float wy)
    {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const float pa = (float) ((a >> shift) & 255u), pb = (float) ((b >> shift) & 255u);
            const float pc = (float) ((c >> shift) & 255u), pd = (float) ((d >> shift) & 255u);
            const float top = pa + (pb - pa) * wx, bottom = pc + (pd - pc) * wx;
            const float v = top + (bottom - top) * wy;
            out |= (std::uint32_t) std::clamp ((int) (v + 0.5f), 0, 255) << shift;
        }
        return out;
    }
}

//==============================================================================
SpriteRenderer2ColorBrush::SpriteRenderer2ColorBrush (const SpriteSheetList& sheetList, const SpritePaintSettings& settings)
    : SpriteRenderer (sheetList),
      spill (settings.spill), lightAzimuth (settings.lightAzimuth), lightElevation (settings.lightElevation),
      depth (settings.depth), lightColour (settings.lightColour), origImage (settings.photo),
      colour (settings.colour), normalMapLight (settings.normalMapLight), canvasScale (settings.canvasScale),
      fadeSheet (settings.fadeSheet), normalSheet (settings.normalSheet), noNormalSheet (settings.normalSheet == nullptr)
{
    // An empty image counts as no canvas, which later switches the grain and spill modes to the
    // base texts. The renderer holds a clone of its own and releases it in the destructor.
    const SxImageAlphaByte* canvasImage = settings.canvas;
    if (canvasImage != nullptr && canvasImage->width > 0 && canvasImage->height > 0 && canvasImage->pixels != nullptr)
    {
        canvas = canvasImage->clone();
        canvasWidth = canvas->width;
        canvasHeight = canvas->height;
    }
}

// Shorthand for the fade mode: it forwards to the settings constructor and passes no normal sheet.
SpriteRenderer2ColorBrush::SpriteRenderer2ColorBrush (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage,
                                                      float scale, SxImageRgbaBytes* photo, SpriteSheet* fade,
                                                      float spillAmount, float azimuth, float elevation, float bumpDepth,
                                                      uint32_t lightWord)
    : SpriteRenderer2ColorBrush (sheetList, SpritePaintSettings()
                                                .painting (Colour::fade)
                                                .withCanvas (canvasImage, scale)
                                                .withPhoto (photo, spillAmount)
                                                .withLight (azimuth, elevation, bumpDepth, lightWord)
                                                .withFadeSheet (fade))
{
}

SpriteRenderer2ColorBrush::~SpriteRenderer2ColorBrush()
{
    {
        // Deleting textures needs the shared context, and a destructor can run outside a pass, so
        // it is acquired here for the length of this block.
        const ScopedGLContext gl;
        releaseNormalTexture();
        deleteTextureName (fadeTexture);
        deleteTextureName (origTexture);
        deleteTextureName (canvasTexture);
    }
    if (canvas != nullptr)
        canvas->release();
}

//==============================================================================
juce::String SpriteRenderer2ColorBrush::vertexShader() const
{
    // This canvas test has to match the one in fragmentShader: both texts are linked into one
    // program, so they must fall back to the base pair together.
    if (colour == Colour::grain || colour == Colour::spill)
        return canvas != nullptr ? SpriteShaderBlocks::paintedVertex() : baseVertexShader();
    return SpriteShaderBlocks::paintedVertex();
}

juce::String SpriteRenderer2ColorBrush::fragmentShader() const
{
    // The steps are part of the text itself, so a change of photo, spill, fade or normal sheet can
    // yield another text, and ensureProgram then switches to another program.
    switch (colour)
    {
        case Colour::grain:    return canvas != nullptr ? SpriteShaderBlocks::canvasFragment() : baseFragmentShader();
        case Colour::spill:    return canvas != nullptr ? SpriteShaderBlocks::spillFragment (paintedSteps()) : baseFragmentShader();
        case Colour::fade:     return SpriteShaderBlocks::twoColourFragment (paintedSteps());
        case Colour::brushMix: return SpriteShaderBlocks::multiColourFragment (0.25f, false, paintedSteps());
    }
    return baseFragmentShader();
}

// A spill of exactly 0 counts as off, as does a photo without pixels.
bool SpriteRenderer2ColorBrush::spillIsActive() const noexcept
{
    return origImage != nullptr && origImage->pixels != nullptr && origImage->width > 0 && origImage->height > 0
        && spill != 0.0f;
}

// Decides which optional parts the fragment text contains. fragmentShader, brushChannels and
// trimsDabQuads all call it and compare the resulting texts, so it must depend on nothing that
// changes between those calls within a pass. Swapping the photo for a tile's cut keeps the answer,
// since both have pixels.
SpriteShaderBlocks::Steps SpriteRenderer2ColorBrush::paintedSteps() const
{
    SpriteShaderBlocks::Steps steps;
    steps.canvasGrain = canvas != nullptr;
    steps.spill = spillIsActive();
    steps.fade = (colour == Colour::fade || colour == Colour::brushMix) && hasPicture (fadeSheet.get());
    steps.normalLight = normalMapLight && hasPicture (normalSheet.get());
    return steps;
}

SpriteSheetList::Channels SpriteRenderer2ColorBrush::brushChannels (bool colourMode) const
{
    // The texts of this renderer's modes; a subclass drawing a text of its own is asked of the base.
    const juce::String text = fragmentShader();
    // Compares whole texts rather than the mode alone, so that an overridden fragmentShader is
    // noticed. The brushMix text is not among those compared and goes to the base as well. The >=
    // tests rely on the order in which Colour declares its values.
    const bool ownText = (colour >= Colour::fade && text == SpriteShaderBlocks::twoColourFragment (paintedSteps()))
                      || (colour >= Colour::spill && canvas != nullptr && text == SpriteShaderBlocks::spillFragment (paintedSteps()))
                      || (canvas != nullptr && text == SpriteShaderBlocks::canvasFragment());
    if (! ownText)
        return SpriteRenderer::brushChannels (colourMode);
    // The colour pass needs just the brush's alpha; the grey pass also reads its red.
    return colourMode ? SpriteSheetList::Channels::alphaOnly : SpriteSheetList::Channels::redAndAlpha;
}

// The mode is tested first, so grain and spill return without building any text. brushMix passes
// that test, but its text differs from the two-colour one, so it keeps whole quads too.
bool SpriteRenderer2ColorBrush::trimsDabQuads() const
{
    // The two-colour text drops the fragments where the brush's alpha is 0 (grey and colour
    // alike); the other texts, and a subclass's own, keep their whole quads.
    return colour >= Colour::fade && fragmentShader() == SpriteShaderBlocks::twoColourFragment (paintedSteps());
}

// Must agree with dabStreamLayout, which streams fade coordinates in the fade mode only. The
// layout has no entry for a_fade2_coords.
void SpriteRenderer2ColorBrush::bindAttributes (GLProgram& p)
{
    if (colour != Colour::fade)
        return;
    p.addAttribute ("a_fade1_coords");
    p.addAttribute ("a_fade2_coords");
}

//==============================================================================
void SpriteRenderer2ColorBrush::setupUniforms (SxImageRgbaBytes&, bool fresh, SpriteUniformTable&)
{
    // The grain text needs nothing beyond the canvas. The other modes go through setupSpill, which
    // sets up the canvas itself as well as the light.
    if (colour == Colour::grain)
    {
        setupCanvas (fresh);
        return;
    }
    setupSpill (fresh);
    if (colour == Colour::fade)
        setupFade (fresh);
    if (normalMapLight)
        setupNormals (fresh);
}

void SpriteRenderer2ColorBrush::setupCanvas (bool fresh)
{
    if (canvas == nullptr || program == nullptr)
        return;
    // A pass that is not fresh reuses the texture left by the one before; a fresh pass deletes
    // that texture first, so the old name is not lost.
    if (fresh || canvasTexture == 0)
    {
        deleteTextureName (canvasTexture);
        // The texts read the grain from red alone: the canvas bytes themselves serve.
        canvasTexture = makeLuminanceTexture (2, canvasWidth, canvasHeight, canvas->pixels);
    }
    // Bound again even when the texture is kept, since other GL work may have left something else
    // on unit 2.
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, canvasTexture);
    glUniform1i (program->uniformIndex ("u_canvasTexture"), 2);
    glUniform2f (program->uniformIndex ("u_canvasTextureResolution"), (float) canvasWidth, (float) canvasHeight);
    glUniform1f (program->uniformIndex ("u_canvasTextureScale"), canvasScale);
    canvasStrengthLocation = program->uniformIndex ("u_canvasTextureStrength");
}

std::array<float, 3> SpriteRenderer2ColorBrush::lightDirection() const
{
    // The azimuth is turned back by pi/4 and the elevation negated before the direction is worked
    // out. The white given here is only a placeholder for this calculation; the real light colour
    // reaches the text as lightColor.
    const SxLight light (lightAzimuth - 0.7853981633974483f, -lightElevation, PackedArgb::fromArgb (255, 255, 255, 255));
    return light.direction();
}

void SpriteRenderer2ColorBrush::setupSpill (bool fresh)
{
    setupCanvas (fresh);
    if (program == nullptr)
        return;
    if (tilePhoto != nullptr && origImage == tilePhoto)
    {
        // The photo is the tile's own cut of it.
        glUniform2f (program->uniformIndex ("u_photoOrigin"), tileOrigin.x, tileOrigin.y);
        // With the resolution equal to the cut's own size, readsPhotoAtTexelCentres answers true
        // further down and nearest filtering is chosen. These uniforms therefore have to be set
        // before that call.
        glUniform2f (program->uniformIndex ("u_photoResolution"), (float) tilePhoto->width, (float) tilePhoto->height);
    }
    const auto d = lightDirection();
    // Colour bytes become fractions of 1: a byte of 51 is passed as 0.2.
    glUniform4f (program->uniformIndex ("lightColor"), PackedArgb::getRed (lightColour) / 255.0f,
                 PackedArgb::getGreen (lightColour) / 255.0f, PackedArgb::getBlue (lightColour) / 255.0f,
                 PackedArgb::getAlpha (lightColour) / 255.0f);
    glUniform3f (program->uniformIndex ("lightNormal"), d[0], d[1], d[2]);
    glUniform1f (program->uniformIndex ("u_depth"), std::clamp (depth, 0.0f, 1.0f));
    glUniform1f (program->uniformIndex ("lightAdjuster"), lightAdjuster);
    glUniform1f (program->uniformIndex ("shadowAdjuster"), shadowAdjuster);
    // The brush resolution comes from the first sheet alone; without a picture there it is 1 x 1,
    // which avoids a zero size.
    const SpriteSheet* first = sheets[0];
    const SxImageRgbaBytes* firstImage = first != nullptr ? first->getImage() : nullptr;
    glUniform2f (program->uniformIndex ("u_brush_tex_resolution"), firstImage != nullptr ? (float) firstImage->width : 1.0f,
                 firstImage != nullptr ? (float) firstImage->height : 1.0f);

    const bool hasPhoto = origImage != nullptr && origImage->pixels != nullptr && origImage->width > 0 && origImage->height > 0;
    // The tiling driver makes each tile's pass fresh, so the current tile's cut is uploaded here
    // and never the cut of the tile before.
    if (hasPhoto && (fresh || origTexture == 0))
    {
        deleteTextureName (origTexture);
        origTexture = makeTexture (5, origImage->width, origImage->height, origImage->pixels);
    }
    if (hasPhoto)
    {
        glActiveTexture (GL_TEXTURE5);
        glBindTexture (GL_TEXTURE_2D, origTexture);
        // The filter is set on each pass because a kept texture may last have been read at another
        // scale. When pixels and texels match one to one, nearest returns the stored texel without
        // any blending.
        const GLint filter = readsPhotoAtTexelCentres() ? GL_NEAREST : GL_LINEAR;
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glUniform1i (program->uniformIndex ("u_origImage"), 5);
        glUniform2f (program->uniformIndex ("u_origImageTextureResolution"), (float) origImage->width, (float) origImage->height);
    }
    // Without a canvas no canvas strength is streamed: it reads as 0, which keeps the grain
    // (and its texture unit) out of the pass.
    canvasStrengthLocation = program->uniformIndex ("u_canvasTextureStrength");
    // Without a photo there is nothing to compare with: the test is off.
    glUniform1f (program->uniformIndex ("u_spill"), hasPhoto ? spill : 0.0f);
}

bool SpriteRenderer2ColorBrush::readsPhotoAtTexelCentres() const
{
    if (program == nullptr || origImage == nullptr)
        return false;
    // Reads the uniform back from the program, so the answer follows what the text will really
    // use. A location below 0 means the text has no such uniform, and the photo is then read
    // linearly.
    const int location = program->uniformIndex ("u_photoResolution");
    if (location < 0)
        return false;
    GLfloat resolution[2] = { 0.0f, 0.0f };
    glGetUniformfv (program->programName(), location, resolution);
    // Exact comparison of floats works here because whole numbers of the size of a texture side
    // are held exactly.
    return resolution[0] == (float) origImage->width && resolution[1] == (float) origImage->height;
}

void SpriteRenderer2ColorBrush::setupFade (bool fresh)
{
    if (program == nullptr)
        return;
    const SxImageRgbaBytes* image = fadeSheet != nullptr ? fadeSheet->getImage() : nullptr;
    const bool hasFade = hasPicture (fadeSheet.get());
    if (hasFade)
    {
        if (fresh || fadeTexture == 0)
        {
            deleteTextureName (fadeTexture);
            // The text reads the fade from red alone, the first byte of each pixel as
            // uploaded: those bytes make a texture of a quarter of the size.
            std::vector<std::uint8_t> red ((size_t) image->width * (size_t) image->height);
            // Takes every fourth byte, so a 512 x 512 atlas shrinks from 1,048,576 to 262,144
            // bytes. The vector may go once the texture has been made, since GL copies the data
            // during the upload.
            const auto* bytes = reinterpret_cast<const std::uint8_t*> (image->pixels);
            for (size_t i = 0; i < red.size(); ++i)
                red[i] = bytes[i * 4];
            fadeTexture = makeLuminanceTexture (3, image->width, image->height, red.data());
        }
        glActiveTexture (GL_TEXTURE3);
        glBindTexture (GL_TEXTURE_2D, fadeTexture);
        glUniform1i (program->uniformIndex ("u_fadeTextureID"), 3);
    }
    // Without a fade atlas the dabs are painted in colour 1.
    glUniform1i (program->uniformIndex ("u_hasFade"), hasFade ? 1 : 0);

    fade1Attribute = program->attributeIndex ("a_fade1_coords");
    fade2Attribute = program->attributeIndex ("a_fade2_coords");
}

// Deletes the texture only when this renderer made it; a name that is not owned is merely
// forgotten. Both fields are reset either way, so calling it twice does no harm.
void SpriteRenderer2ColorBrush::releaseNormalTexture()
{
    if (normalTextureOwned)
        deleteTextureName (normalTexture);
    normalTexture = 0;
    normalTextureOwned = false;
}

void SpriteRenderer2ColorBrush::setupNormals (bool fresh)
{
    const SxImageRgbaBytes* image = normalSheet != nullptr ? normalSheet->getImage() : nullptr;
    const bool hasNormals = hasPicture (normalSheet.get());
    // Without normal frames the normal-map light is off (it would read whatever unit 6 holds).
    if (program != nullptr)
        glUniform1i (program->uniformIndex ("u_hasNormals"), hasNormals ? 1 : 0);
    if (! hasNormals || program == nullptr)
    {
        if (normalSheet == nullptr)
        {
            normalTexture = 0;
            normalTextureOwned = false;
        }
        return;
    }
    // Going through releaseNormalTexture respects ownership before the name is overwritten; the
    // texture made here is then marked as owned so that it is deleted later.
    if (fresh || normalTexture == 0)
    {
        releaseNormalTexture();
        normalTexture = makeTexture (6, image->width, image->height, image->pixels);
        normalTextureOwned = true;
    }
    glActiveTexture (GL_TEXTURE6);
    glBindTexture (GL_TEXTURE_2D, normalTexture);
    glUniform1i (program->uniformIndex ("u_normalTexture"), 6);
}

//==============================================================================
SpriteRenderer::DabStreamLayout SpriteRenderer2ColorBrush::dabStreamLayout() const
{
    // Each flag mirrors what the chosen text reads: colour 2 for fade and brushMix, fade
    // coordinates for fade alone. Without a canvas its attribute is left out and reads as 0, which
    // means no grain.
    DabStreamLayout layout;
    layout.colour2 = colour >= Colour::fade;
    layout.canvas = canvas != nullptr;
    layout.fade = colour == Colour::fade;
    layout.options = normalMapLight;
    return layout;
}

// Called before each colour pass's dab loop, so coordinates carried over in lastFade1 never reach
// from one pass or tile into the next.
void SpriteRenderer2ColorBrush::prepareDabBatch (SpriteList&)
{
    // A plain Sprite drawn before any Sprite3Color reads zeros.
    lastFade1.fill (0.0f);
}

void SpriteRenderer2ColorBrush::writeDabValues (Sprite& dab, DabValues& values)
{
    if (canvas != nullptr)
    {
        values.canvasStrength = dab.canvasStrength();
        // The counter runs on across tiles and the modulo brings it back to the start of the list:
        // with 3 dabs the second tile begins at count 3, which is index 0 again. This holds only
        // while each pass asks for every dab once, in list order; otherwise the grain would jump
        // at tile borders.
        if (randomCanvasOffset && ! tiledCanvasOffsets.empty())
        {
            // Each tile's pass makes the values of the whole list in list order.
            const auto& offset = tiledCanvasOffsets[nextTiledCanvasOffset++ % tiledCanvasOffsets.size()];
            values.canvasOffset[0] = offset[0];
            values.canvasOffset[1] = offset[1];
        }
        else if (randomCanvasOffset)
        {
            // Two separate statements fix the order of the draws, x before y. Scaling by the whole
            // target rather than the tile spreads the offsets over the full picture.
            const float r1 = sharedRandomFloat();
            const float r2 = sharedRandomFloat();
            values.canvasOffset[0] = r1 * wholeTargetSize.x;
            values.canvasOffset[1] = r2 * wholeTargetSize.y;
        }
    }
    if (colour != Colour::fade)
        return;
    // The coordinates are stored in the dab itself, and a frame the sheet does not have leaves the
    // dab's earlier ones in place. Only the first set is streamed.
    if (auto* d = dynamic_cast<Sprite3Color*> (&dab))
    {
        if (fadeSheet != nullptr)
        {
            frameTexCoords (*fadeSheet, d->fadeFrame1(), d->fade1TexCoords);
            frameTexCoords (*fadeSheet, d->fadeFrame2(), d->fade2TexCoords);
        }
        lastFade1 = d->fade1TexCoords;
    }
    // A dab that is not a Sprite3Color repeats the coordinates of the last one that was, so the
    // result depends on list order.
    values.fade1 = lastFade1;
}

//==============================================================================
void SpriteRenderer2ColorBrush::releaseTextures (bool releaseAfter)
{
    // Without a release the textures stay for the next pass, which reuses them unless it is fresh.
    if (! releaseAfter)
        return;
    deleteTextureName (canvasTexture);
    deleteTextureName (origTexture);
    deleteTextureName (fadeTexture);
    releaseNormalTexture();
}

void SpriteRenderer2ColorBrush::releaseDabDrawResources()
{
    // The photo is read only while dabs are drawn. Its name becomes 0, so setupSpill uploads it
    // again if another pass needs it; the canvas, fade and normal textures stay.
    deleteTextureName (origTexture);
    SpriteRenderer::releaseDabDrawResources();
}

void SpriteRenderer2ColorBrush::releaseGLResources()
{
    releaseNormalTexture();
    deleteTextureName (fadeTexture);
    deleteTextureName (origTexture);
    deleteTextureName (canvasTexture);
    SpriteRenderer::releaseGLResources();
}

//==============================================================================
void SpriteRenderer2ColorBrush::render (SxImageRgbaBytes* target, SpriteList* list, SxImageRgbaBytes* startImage,
                                        const SpriteRenderOptions& options)
{
    const int edge = tileEdge();
    // With a texture limit of 4096 the edge is 4000, so a target 5000 wide is tiled. A photo 4096
    // wide still goes up whole, while one 5000 wide has to be cut for each tile.
    const bool tiled = target != nullptr && (target->width > edge || target->height > edge);
    // A photo the GL takes whole is read by every tile at the whole picture's
    // coordinates, as one pass reads it; each tile of a larger one gets the photo's
    // colours under its pixels, read as the one pass reads them.
    const bool photoFits = origImage != nullptr && origImage->width <= maxTextureSize && origImage->height <= maxTextureSize;
    if (! tiled || origImage == nullptr || origImage->pixels == nullptr || photoFits)
    {
        SpriteRenderer::render (target, list, startImage, options);
        return;
    }
    // A constructedPhoto that is not null is the signal for tilePassStarting to cut the photo. It
    // stays null on the direct path above, where the tile hooks leave the photo alone.
    constructedPhoto = origImage;
    cutPictureWidth = target->width;
    cutPictureHeight = target->height;
    SpriteRenderer::render (target, list, startImage, options);
    // Puts the full photo back and clears the signal, so that a later render decides afresh.
    origImage = constructedPhoto;
    constructedPhoto = nullptr;
}

void SpriteRenderer2ColorBrush::tiledRenderStarting (SpriteList& list)
{
    tiledCanvasOffsets.clear();
    nextTiledCanvasOffset = 0;
    if (canvas == nullptr || ! randomCanvasOffset)
        return;
    // One offset for each dab, drawn x then y in list order just as writeDabValues does in an
    // untiled pass, so tiling takes the same count of random numbers in the same order.
    tiledCanvasOffsets.resize ((size_t) list.size());
    for (auto& offset : tiledCanvasOffsets)
    {
        const float r1 = sharedRandomFloat();
        const float r2 = sharedRandomFloat();
        offset = { r1 * wholeTargetSize.x, r2 * wholeTargetSize.y };
    }
}

void SpriteRenderer2ColorBrush::tiledRenderEnded()
{
    // An empty vector sends writeDabValues back to drawing its own random offsets, as an untiled
    // pass requires.
    tiledCanvasOffsets.clear();
    nextTiledCanvasOffset = 0;
}

void SpriteRenderer2ColorBrush::tilePassStarting (const SxImageRgbaBytes&, const PixelRect& tile)
{
    if (constructedPhoto == nullptr)
        return;
    // The tile's right and bottom are inclusive, hence the + 1: columns 0 to 3999 make a width of
    // 4000.
    const int w = (int) tile.right - (int) tile.left + 1, h = (int) tile.bottom - (int) tile.top + 1;
    tilePhoto = SxImageRgbaBytes::tryCreateUncleared (w, h);
    if (tilePhoto == nullptr)
        return;
    // One pass samples the photo linearly (clamped to its edge) at each pixel's centre
    // in the picture mapped onto the photo: the tile's photo holds those samples, one per
    // pixel, and is read at its texel centres.
    const SxImageRgbaBytes& photo = *constructedPhoto;
    // Photo texels per picture pixel. With a photo 10000 wide and a picture 5000 wide kx is 2:
    // pixel 100 has its centre at 201, which blends texels 200 and 201 equally.
    const float kx = (float) photo.width / (float) cutPictureWidth, ky = (float) photo.height / (float) cutPictureHeight;
    const int left = (int) tile.left, top = (int) tile.top;
    SxImageRgbaBytes& cut = *tilePhoto;
    // Each band writes only its own rows of the cut and just reads the photo, so the bands do not
    // depend on one another or on their order.
    runRowBands (h, w, [&] (int first, int end)
    {
        for (int j = first; j < end; ++j)
        {
            // Adding the tile's top gives the row in the whole picture, so neighbouring tiles
            // sample one continuous grid and meet without a seam.
            const auto ys = linearTexels (((float) (top + j) + 0.5f) * ky, photo.height);
            const std::uint32_t* upper = getImageRow (photo, ys.first);
            const std::uint32_t* lower = getImageRow (photo, ys.second);
            auto* row = getImageRow (cut, j);
            for (int i = 0; i < w; ++i)
            {
                const auto xs = linearTexels (((float) (left + i) + 0.5f) * kx, photo.width);
                row[i] = mixTexels (upper[xs.first], upper[xs.second], lower[xs.first], lower[xs.second], xs.weight, ys.weight);
            }
        }
    });
    // From here on setupSpill sees the cut as the photo and passes its origin and size to the
    // text.
    origImage = tilePhoto;
}

void SpriteRenderer2ColorBrush::tilePassEnded()
{
    // No cut was made for this tile, so origImage was not swapped and there is nothing to undo.
    if (tilePhoto == nullptr)
        return;
    // The pointer is moved back before the cut is released, so origImage never refers to a
    // released image.
    origImage = constructedPhoto;
    tilePhoto->release();
    tilePhoto = nullptr;
}
