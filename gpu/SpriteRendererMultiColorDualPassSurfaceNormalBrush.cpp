#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/geometry/VectorMath.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpriteSheet.h"
#include "shading/SxLight.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace
{
    // Wetness of a dab from its options' third value: continuation >= 0.0005, single >= 0.0001.
    const char* const wetnessFunction =
        "uniform float u_depthFusion;\n"
        "uniform float u_singleDabReliefFusion;\n"
        "float wetness()\n"
        "{\n"
        "    float z = u_options.z;\n"
        "    float continuation = step (0.0005, z);\n"
        "    float single = step (0.0001, z) * (1.0 - continuation);\n"
        "    return min ((continuation + single * u_singleDabReliefFusion) * u_depthFusion, 0.9);\n"
        "}\n";

    const char* const reliefFragment =
        "precision highp float;\n"
        "uniform sampler2D u_brushTexture;\n"
        "uniform float u_opacity;\n"
        "uniform vec3 u_options;\n"
        "uniform float u_heightCrown;\n"
        "varying vec2 tex_coord;\n"
        "%WETNESS%"
        "void main()\n"
        "{\n"
        "    float a = texture2D (u_brushTexture, tex_coord).a;\n"
        "    float crown = smoothstep (0.0, 0.6, a);\n"
        "    float h = (0.35 + 0.65 * u_options.y) * (1.0 - u_heightCrown * (1.0 - crown));\n"
        "    gl_FragColor = vec4 (h, h, h, a * u_opacity * (1.0 - wetness() * 0.8));\n"
        "}\n";

    const char* const shadowFragment =
        "precision highp float;\n"
        "uniform sampler2D u_heightTexture;\n"
        "uniform sampler2D u_reliefGuide;\n"
        "uniform vec2 u_resolution;\n"
        "uniform float u_reliefDepthGain;\n"
        "uniform int u_reliefGuideEnabled;\n"
        "uniform vec2 u_lightDir;\n"
        "uniform float u_lightSlope;\n"
        "uniform float u_reliefScale;\n"
        "uniform float u_stepPx;\n"
        "uniform int u_steps;\n"
        "uniform float u_shadowSoftness;\n"
        "uniform float u_aoRadius;\n"
        "uniform float u_heightSoften;\n"
        "varying vec2 textureCoordinate;\n"
        "float H (vec2 uv)\n"
        "{\n"
        "    float gain = u_reliefDepthGain;\n"
        "    if (u_reliefGuideEnabled > 0) gain = mix (1.0, u_reliefDepthGain, texture2D (u_reliefGuide, uv).r);\n"
        "    return texture2D (u_heightTexture, uv).r * gain;\n"
        "}\n"
        "void main()\n"
        "{\n"
        "    vec2 uv = textureCoordinate;\n"
        "    vec2 texel = 1.0 / u_resolution;\n"
        "    float h0 = H (uv);\n"
        "    if (u_heightSoften > 0.01)\n"
        "    {\n"
        "        vec2 sx = vec2 (u_heightSoften, 0.0) * texel, sy = vec2 (0.0, u_heightSoften) * texel;\n"
        "        h0 = (h0 + H (uv + sx) + H (uv - sx) + H (uv + sy) + H (uv - sy)) / 5.0;\n"
        "    }\n"
        "    float steps = float (u_steps);\n"
        "    float occ = 0.0;\n"
        "    float occDist = steps * u_stepPx;\n"
        "    for (int i = 1; i <= 24; ++i)\n"
        "    {\n"
        "        if (i > u_steps) break;\n"
        "        float t = float (i - 1) / steps;\n"
        "        float d = float (i) * u_stepPx * mix (0.5, 1.25, t);\n"
        "        float h = H (uv + u_lightDir * d * texel);\n"
        "        float s = ((h - h0) * u_reliefScale - u_lightSlope * d) / d;\n"
        "        if (s > occ) { occ = s; occDist = d; }\n"
        "    }\n"
        "    float distT = clamp (occDist / max (steps * u_stepPx, 0.0001), 0.0, 1.0);\n"
        "    float knee = (0.15 + 0.9 * u_shadowSoftness) * (1.0 + 2.0 * distT);\n"
        "    float shadow = occ / (occ + knee) * (1.0 - 0.6 * distT);\n"
        "    vec2 ax = vec2 (u_aoRadius, 0.0) * texel, ay = vec2 (0.0, u_aoRadius) * texel;\n"
        "    float m = (h0 + H (uv + 0.5 * ax) + H (uv - 0.5 * ax) + H (uv + ax) + H (uv - ax)\n"
        "                  + H (uv + 0.5 * ay) + H (uv - 0.5 * ay) + H (uv + ay) + H (uv - ay)) * 0.11111;\n"
        "    float a = max ((m - h0) * u_reliefScale, 0.0);\n"
        "    float ao = a * a / (a * a + 1.0);\n"
        "    float dither = (fract (sin (dot (gl_FragCoord.xy, vec2 (12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;\n"
        "    gl_FragColor = vec4 (clamp (shadow + dither, 0.0, 1.0), clamp (ao + dither, 0.0, 1.0), 0.0, 1.0);\n"
        "}\n";

    const char* const shadingFragment =
        "precision highp float;\n"
        "vec4 swizzleIn (vec4 c) { return vec4 (c.g, c.b, c.a, c.r); }\n"
        "uniform sampler2D u_colorTexture;\n"
        "uniform sampler2D u_normalTexture;\n"
        "uniform sampler2D u_shadowAOTexture;\n"
        "uniform sampler2D u_reliefGuide;\n"
        "uniform vec2 u_resolution;\n"
        "uniform vec3 lightNormal;\n"
        "uniform vec4 lightColor;\n"
        "uniform float u_depth;\n"
        "uniform float lightAdjuster;\n"
        "uniform float shadowAdjuster;\n"
        "uniform float u_softenSurfaceNormals;\n"
        "uniform float u_dampenSurfaceNormals;\n"
        "uniform float u_reliefDepthGain;\n"
        "uniform int u_reliefGuideEnabled;\n"
        "uniform float u_specularStrength;\n"
        "uniform float u_shininess;\n"
        "uniform float u_castShadowStrength;\n"
        "uniform float u_baseCastShadowStrength;\n"
        "uniform float u_aoStrength;\n"
        "uniform int u_premultiplyOutput;\n"
        "varying vec2 textureCoordinate;\n"
        "void main()\n"
        "{\n"
        "    vec2 uv = gl_FragCoord.xy / u_resolution;\n"
        "    vec4 colour = swizzleIn (texture2D (u_colorTexture, uv));\n"
        "    vec4 sample = texture2D (u_normalTexture, uv);\n"
        "    if (u_softenSurfaceNormals > 0.0)\n"
        "    {\n"
        "        vec2 px = vec2 (u_softenSurfaceNormals, 0.0) / u_resolution, py = vec2 (0.0, u_softenSurfaceNormals) / u_resolution;\n"
        "        sample = (sample + texture2D (u_normalTexture, uv + 0.5 * px) + texture2D (u_normalTexture, uv - 0.5 * px)\n"
        "                  + texture2D (u_normalTexture, uv + px) + texture2D (u_normalTexture, uv - px)\n"
        "                  + texture2D (u_normalTexture, uv + 0.5 * py) + texture2D (u_normalTexture, uv - 0.5 * py)\n"
        "                  + texture2D (u_normalTexture, uv + py) + texture2D (u_normalTexture, uv - py)) * 0.11111;\n"
        "    }\n"
        "    if (sample.a > 0.001)\n"
        "    {\n"
        "        vec3 n = sample.rgb * 2.0 - 1.0;\n"
        "        if (u_dampenSurfaceNormals > 0.0) n.xy *= 1.0 - u_dampenSurfaceNormals;\n"
        "        float w = u_reliefGuideEnabled > 0 ? texture2D (u_reliefGuide, uv).r : 1.0;\n"
        "        n.xy *= mix (1.0, u_reliefDepthGain, w);\n"
        "        vec3 N = normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth));\n"
        "        vec3 L = normalize (lightNormal);\n"
        "        float f = clamp (sample.a, 0.0, 1.0);\n"
        "        float shadow = 0.0;\n"
        "        float ao = 0.0;\n"
        "        if (u_castShadowStrength > 0.001 || u_aoStrength > 0.001)\n"
        "        {\n"
        "            vec4 st = texture2D (u_shadowAOTexture, uv);\n"
        "            float cs = u_reliefGuideEnabled > 0 ? mix (u_baseCastShadowStrength, u_castShadowStrength, w) : u_castShadowStrength;\n"
        "            shadow = st.r * cs;\n"
        "            ao = st.g * u_aoStrength;\n"
        "        }\n"
        "        float g = 1.0 - shadow;\n"
        "        float d = dot (N, L);\n"
        "        if (d > L.z)\n"
        "            colour.rgb += lightColor.rgb * (d - L.z) * g * lightColor.a * lightAdjuster * f;\n"
        "        else\n"
        "            colour.rgb -= lightColor.rgb * clamp ((L.z - d) / (L.z + 1.0), 0.0, 1.0) * lightColor.a * shadowAdjuster * f;\n"
        "        if (u_specularStrength > 0.001)\n"
        "        {\n"
        "            vec3 halfway = normalize (L + vec3 (0.0, 0.0, 1.0));\n"
        "            float flatSpec = pow (max (halfway.z, 0.0), u_shininess);\n"
        "            float s = max (pow (max (dot (N, halfway), 0.0), u_shininess) - flatSpec, 0.0) * u_specularStrength * f * u_depth;\n"
        "            s *= 1.0 - 0.5 * s;\n"
        "            colour.rgb += lightColor.rgb * s * lightColor.a * g;\n"
        "        }\n"
        "        colour.rgb *= 1.0 - 0.35 * shadow - 0.5 * ao;\n"
        "    }\n"
        "    colour = clamp (colour, 0.0, 1.0);\n"
        "    gl_FragColor = u_premultiplyOutput > 0 ? vec4 (colour.rgb * colour.a, colour.a) : colour;\n"
        "}\n";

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

    std::array<float, 3> reliefLightDirection (float azimuth, float elevation)
    {
        const SxLight light (0.25f - azimuth, elevation, PackedArgb::fromArgb (255, 255, 255, 255));
        return light.direction();
    }

    // Creates a framebuffer with a cleared RGBA texture of the size on texture unit 0.
    void createClearedBuffer (unsigned int& framebuffer, unsigned int& texture, int w, int h, float r, float g, float b, float a)
    {
        glActiveTexture (GL_TEXTURE0);
        createFramebufferTexture (framebuffer, texture, w, h);
        glClearColor (r, g, b, a);
        glClear (GL_COLOR_BUFFER_BIT);
    }

    void clearBuffer (unsigned int framebuffer, float r, float g, float b, float a)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glClearColor (r, g, b, a);
        glClear (GL_COLOR_BUFFER_BIT);
    }

    /** Sets each dab's canvas strength on the extra-pass program (the colour pass's hooks
        address the colour program's locations and are not run here). */
    struct CanvasStrengthHooks : SpriteDabHooks
    {
        int location = -1;
        void beforeDab (Sprite& dab, const SpriteUniformTable&) override
        {
            if (location >= 0)
                glUniform1f (location, dab.canvasStrength());
        }
    };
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
    GPUImageOpenGLESContext::acquire();
    releaseGLResources();
    heightProgram.reset();
    shadingProgram.reset();
    reliefProgram.reset();
    shadowProgram.reset();
    GPUImageOpenGLESContext::release();
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::fragmentShader() const
{
    return SpriteShaderBlocks::multiColourFragment (0.0625f, noNormalSheet, false);
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::heightPassShader() const
{
    juce::String s = SpriteShaderBlocks::prelude (false) + SpriteShaderBlocks::canvasGrainFunction() + wetnessFunction +
                     "uniform float u_canvasNormalStrength;\n"
                     "float canvasFactor()\n"
                     "{\n"
                     "    if (u_canvasTextureStrength <= 0.0) return 1.0;\n"
                     "    return pow (max (canvasGrain (0.0625), 0.0), u_canvasNormalStrength);\n"
                     "}\n"
                     "void main()\n"
                     "{\n"
                     "    vec4 t = texture2D (u_brushTexture, tex_coord);\n"
                     "    float wet = wetness();\n";
    if (noNormalSheet)
        s << "    gl_FragColor = vec4 (t.rgb, t.a * u_opacity * 0.5 * canvasFactor() * (1.0 - wet * 0.8));\n";
    else
        s << "    vec4 nt = texture2D (u_normalTexture, tex_coord);\n"
             "    vec3 n = nt.rgb * 2.0 - 1.0;\n"
             "    n.xy *= 1.0 - wet * 0.6;\n"
             "    gl_FragColor = vec4 (n * 0.5 + 0.5, nt.a * t.a * u_opacity * canvasFactor() * (1.0 - wet * 0.8));\n";
    s << "}\n";
    return s;
}

juce::String SpriteRendererMultiColorDualPassSurfaceNormalBrush::shadingShader() const
{
    return shadingFragment;
}

//==============================================================================
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::render (SxImageRgbaBytes* target, SpriteList* list, bool colourMode,
                                                                 SxImageRgbaBytes* startImage, bool fresh, bool releaseAfter,
                                                                 bool erase, bool unused)
{
    SpriteRenderer::render (target, list, colourMode, startImage, fresh, releaseAfter, erase, unused);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderTile (SxImageRgbaBytes* target, SpriteList* list,
                                                                     bool colourMode, SxImageRgbaBytes* startImage,
                                                                     PixelRect& dirty, bool fresh, bool releaseAfter,
                                                                     bool erase, StrokePoint tileOffset)
{
    SpriteRenderer::renderTile (target, list, colourMode, startImage, dirty, fresh, releaseAfter, erase, tileOffset);
    if (hasHeightBuffer)
        renderHeightPass (target, list, tileOffset);
    if (hasReliefBuffer)
        renderReliefPass (target, list, tileOffset);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::setupUniforms (SxImageRgbaBytes& target, bool fresh,
                                                                        SpriteUniformTable&)
{
    setupSpill (fresh);
    setupNormals (fresh);
    if (! fresh)
        return;

    const int w = target.width, h = target.height;
    if (! hasColorTexture)
    {
        colorTextureName = makeTexture (0, w, h, nullptr);
        hasColorTexture = colorTextureName != 0;
    }
    if (hasHeightBuffer)
        clearBuffer (heightFramebuffer, 0.5f, 0.5f, 1.0f, 0.0f);
    if (hasReliefBuffer)
        clearBuffer (reliefFramebuffer, 0.0f, 0.0f, 0.0f, 0.0f);
    if (! hasHeightBuffer)
    {
        createClearedBuffer (heightFramebuffer, heightTextureName, w, h, 0.5f, 0.5f, 1.0f, 0.0f);
        hasHeightBuffer = heightFramebuffer != 0 && heightTextureName != 0;
    }
    if (! hasReliefBuffer && hasReliefStrength())
    {
        createClearedBuffer (reliefFramebuffer, reliefTextureName, w, h, 0.0f, 0.0f, 0.0f, 0.0f);
        reliefWidth = w;
        reliefHeight = h;
        hasReliefBuffer = reliefFramebuffer != 0 && reliefTextureName != 0;
    }
    glBindTexture (GL_TEXTURE_2D, 0);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
}

//==============================================================================
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderHeightPass (SxImageRgbaBytes* target, SpriteList* list,
                                                                           StrokePoint tileOffset)
{
    drawExtraPass (target, list, tileOffset, true);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::renderReliefPass (SxImageRgbaBytes* target, SpriteList* list,
                                                                           StrokePoint tileOffset)
{
    drawExtraPass (target, list, tileOffset, false);
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::drawExtraPass (SxImageRgbaBytes* target, SpriteList* list,
                                                                        const StrokePoint& tileOffset, bool heightPass)
{
    if (target == nullptr || list == nullptr || list->size() == 0 || (heightPass ? ! hasHeightBuffer : ! hasReliefBuffer))
        return;
    GPUImageOpenGLESContext::acquire();

    GLint previous = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer (GL_FRAMEBUFFER, heightPass ? heightFramebuffer : reliefFramebuffer);
    // The buffers have the target's size and the dabs carry the tile offset, as in the colour pass.
    glViewport (0, 0, target->width, target->height);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    std::unique_ptr<GLProgram>& prog = heightPass ? heightProgram : reliefProgram;
    ensureProgramOf (prog);
    if (prog == nullptr)
    {
        const juce::String fragment = heightPass ? heightPassShader()
                                                 : juce::String (reliefFragment).replace ("%WETNESS%", wetnessFunction);
        prog = buildProgram (baseVertexShader(), fragment, { "a_position", "a_tex_coords" });
        if (prog == nullptr)
        {
            glDisable (GL_BLEND);
            glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
            GPUImageOpenGLESContext::release();
            return;
        }
    }
    prog->use();
    Matrix4 projection;
    mat4Orthographic (&projection, 0.0f, (float) target->width, 0.0f, (float) target->height, -1024.0f, 1024.0f);
    glUniformMatrix4fv (prog->uniformIndex ("u_projection_mat"), 1, GL_FALSE, projection.m);

    // Sheet textures are bound per dab through the list; forget which one is bound.
    sheets.uploadTextures (false);
    glActiveTexture (GL_TEXTURE4);
    glUniform1i (prog->uniformIndex ("u_brushTexture"), 4);

    CanvasStrengthHooks hooks;
    if (heightPass)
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
            hooks.location = prog->uniformIndex ("u_canvasTextureStrength");
        }
        glActiveTexture (GL_TEXTURE4);
    }
    else
        glUniform1f (prog->uniformIndex ("u_heightCrown"), std::clamp (heightCrown, 0.0f, 1.0f));
    glUniform1f (prog->uniformIndex ("u_depthFusion"), depthFusion);
    glUniform1f (prog->uniformIndex ("u_singleDabReliefFusion"), singleDabReliefFusion());

    SpriteUniformTable table;
    table.set ("a_pos", prog->attributeIndex ("a_position"));
    table.set ("a_tc", prog->attributeIndex ("a_tex_coords"));
    table.set ("u_model_matrix", prog->uniformIndex ("u_model_mat"));
    for (const char* key : { "u_opacity", "u_pos", "u_options", "u_brushTexture" })
        table.set (key, prog->uniformIndex (key));
    for (const char* key : { "u_color", "u_color2", "u_color3" })
        table.set (key, -1);

    drawDabs (*list, &sheets, table, tileOffset, &hooks);
    endDabDraw (table);
    // The upload of this pass is not kept.
    deleteBufferName (vertexBuffer);
    deleteBufferName (indexBuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
    GPUImageOpenGLESContext::release();
}

//==============================================================================
void SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishPasses (SxImageRgbaBytes* image, PixelRect&)
{
    GPUImageOpenGLESContext::acquire();
    hasShadowAO = false;
    if (hasReliefBuffer && hasReliefStrength())
        runShadowStep();
    if (hasHeightBuffer && hasColorTexture && image != nullptr)
        runShadingStep (*image, true);
    GPUImageOpenGLESContext::release();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::runShadowStep()
{
    if (! hasReliefBuffer || reliefWidth <= 0 || reliefHeight <= 0)
        return;
    ensureProgramOf (shadowProgram);
    if (shadowProgram == nullptr)
        shadowProgram = buildProgram (SpriteShaderBlocks::fullScreenVertex(), shadowFragment, { "position", "inputTextureCoordinate" });
    if (shadowProgram == nullptr)
        return;

    if (shadowFramebuffer == 0)
    {
        glActiveTexture (GL_TEXTURE0);
        if (! createFramebufferTexture (shadowFramebuffer, shadowTextureName, reliefWidth, reliefHeight))
        {
            deleteTextureName (shadowTextureName);
            deleteFramebufferName (shadowFramebuffer);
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
    const unsigned int guide = reliefGuideTexture (scale, reliefDepth, dampenSurfaceNormals);

    GLProgram& p = *shadowProgram;
    p.use();
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, reliefTextureName);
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
    glUniform1i (p.uniformIndex ("u_steps"), 16);
    glUniform1f (p.uniformIndex ("u_shadowSoftness"), std::clamp (shadowSoftness, 0.0f, 1.0f));
    glUniform1f (p.uniformIndex ("u_aoRadius"), 3.0f * D);
    glUniform1f (p.uniformIndex ("u_heightSoften"), softenSurfaceNormals);

    glDisable (GL_BLEND);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    glViewport (0, 0, reliefWidth, reliefHeight);
    drawFullScreenQuad();
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    hasShadowAO = true;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::runShadingStep (SxImageRgbaBytes& image, bool gpuReadBack)
{
    if (! hasHeightBuffer || image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    const int W = image.width, H = image.height;
    ensureProgramOf (shadingProgram);
    if (shadingProgram == nullptr)
        shadingProgram = buildProgram (SpriteShaderBlocks::fullScreenVertex(), shadingFragment, { "position", "inputTextureCoordinate" });
    if (shadingProgram == nullptr)
        return;

    const auto L = reliefLightDirection (reliefLightAzimuth, reliefLightElevation);
    glActiveTexture (GL_TEXTURE0);
    if (! ensureFramebuffer (shadingTarget, W, H))
        return;

    GLProgram& p = *shadingProgram;
    p.use();
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, colorTextureName);
    glUniform1i (p.uniformIndex ("u_colorTexture"), 0);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, heightTextureName);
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

    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) shadingTarget.framebuffer);
    glDisable (GL_BLEND);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    glViewport (0, 0, W, H);
    drawFullScreenQuad();

    if (gpuReadBack)
    {
        glActiveTexture (GL_TEXTURE0);
        if (ensureFramebuffer (readBackTarget, W, H))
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
    if (! hasColorTexture || image == nullptr || image->pixels == nullptr || image->width < 1 || image->height < 1)
        return;
    GPUImageOpenGLESContext::acquire();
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
            std::vector<uint32_t> rows ((size_t) w * (size_t) h);
            for (int y = 0; y < h; ++y)
                std::copy_n (image->pixels + (size_t) (top + y) * (size_t) image->width + (size_t) left, (size_t) w,
                             rows.data() + (size_t) y * (size_t) w);
            glTexSubImage2D (GL_TEXTURE_2D, 0, left, top, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        }
    }
    glBindTexture (GL_TEXTURE_2D, 0);
    GPUImageOpenGLESContext::release();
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
    const bool complete = createFramebufferTexture (fb, tex, width, height);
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

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseFramebuffer (FramebufferTarget& target)
{
    unsigned int fb = (unsigned int) target.framebuffer, tex = (unsigned int) target.texture;
    deleteTextureName (tex);
    deleteFramebufferName (fb);
    target = FramebufferTarget();
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::freeDualPassResources()
{
    releaseFramebuffer (shadingTarget);
    releaseFramebuffer (readBackTarget);
    deleteFramebufferName (heightFramebuffer);
    deleteTextureName (heightTextureName);
    deleteTextureName (colorTextureName);
    deleteFramebufferName (reliefFramebuffer);
    deleteTextureName (reliefTextureName);
    deleteFramebufferName (shadowFramebuffer);
    deleteTextureName (shadowTextureName);
    hasHeightBuffer = hasColorTexture = hasReliefBuffer = hasShadowAO = false;
    reliefWidth = reliefHeight = 0;
}

void SpriteRendererMultiColorDualPassSurfaceNormalBrush::releaseTextures (bool releaseAfter)
{
    if (! releaseAfter)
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
