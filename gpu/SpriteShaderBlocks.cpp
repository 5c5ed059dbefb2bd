#include "gpu/SpriteShaderBlocks.h"
#include "gpu/ShaderText.h"

namespace SpriteShaderBlocks
{
juce::String prelude (bool withFadeVaryings)
{
    juce::String s =
        "precision highp float;\n"
        "vec4 swizzleOut (vec4 c) { return vec4 (c.a, c.r, c.g, c.b); }\n"
        "vec4 swizzleIn (vec4 c) { return vec4 (c.g, c.b, c.a, c.r); }\n"
        "float contrast (float x, float c) { return (x - 0.5) * max (c + 1.0, 0.0) + 0.5; }\n"
        "float brightness (float x, float b) { return x + b; }\n"
        "vec4 contrastPixel (vec4 p, float c) { return vec4 ((p.rgb - 0.5) * max (c + 1.0, 0.0) + 0.5, p.a) * vec4 (p.a, p.a, p.a, 1.0); }\n"
        "vec4 brightnessPixel (vec4 p, float b) { return vec4 (p.rgb + b, p.a) * vec4 (p.a, p.a, p.a, 1.0); }\n"
        "uniform sampler2D u_brushTexture;\n"
        "uniform vec2 u_resolution;\n"
        "uniform vec4 u_color;\n"
        "uniform vec4 u_color2;\n"
        "uniform vec4 u_color3;\n"
        "uniform float u_opacity;\n"
        "uniform int u_do_use_grey_scale;\n"
        "uniform vec2 u_pos;\n"
        "uniform vec3 u_options;\n"
        "uniform sampler2D u_canvasTexture;\n"
        "uniform vec2 u_canvasTextureResolution;\n"
        "uniform float u_canvasTextureScale;\n"
        "uniform float u_canvasTextureStrength;\n"
        "uniform sampler2D u_origImage;\n"
        "uniform float u_spill;\n"
        "uniform vec4 lightColor;\n"
        "uniform vec3 lightNormal;\n"
        "uniform float u_depth;\n"
        "uniform float lightAdjuster;\n"
        "uniform float shadowAdjuster;\n"
        "uniform vec2 u_brush_tex_resolution;\n"
        "uniform sampler2D u_fadeTextureID;\n"
        "uniform sampler2D u_normalTexture;\n"
        "varying vec2 tex_coord;\n";
    if (withFadeVaryings)
        s << "varying vec2 fade1_Tex_coord;\n"
             "varying vec2 fade2_Tex_coord;\n";
    return s;
}

juce::String canvasGrainFunction()
{
    return "float canvasGrain (float k)\n"
           "{\n"
           "    vec2 res = max (u_canvasTextureResolution, vec2 (1.0));\n"
           "    vec2 w = (gl_FragCoord.xy + u_pos) / max (u_canvasTextureScale, 0.0001);\n"
           "    vec2 p = mod (w, res);\n"
           "    float v = 1.0 - texture2D (u_canvasTexture, p / res).r;\n"
           "    float s = u_canvasTextureStrength;\n"
           "    float b = min (s / 0.35, 1.0);\n"
           "    return (1.0 - b) + b * min (contrast (v, s * k) * (2.0 - s * 0.5), 1.0);\n"
           "}\n";
}

juce::String spillFunction()
{
    return "float luma (vec3 x) { return sqrt (0.241 * x.r * x.r + 0.691 * x.g * x.g + 0.068 * x.b * x.b); }\n"
           "float spillFactor (vec3 q)\n"
           "{\n"
           "    if (u_spill == 0.0) return 1.0;\n"
           "    vec3 o = swizzleIn (texture2D (u_origImage, gl_FragCoord.xy / u_resolution)).rgb;\n"
           "    return 1.0 - min (abs (luma (q) - luma (o)) * 1.65 * u_spill, 1.0);\n"
           "}\n";
}

namespace
{
    const char* const greyMode =
        "    vec4 t = texture2D (u_brushTexture, tex_coord);\n"
        "    if (u_do_use_grey_scale == 0)\n"
        "    {\n"
        "        gl_FragColor = vec4 (t.r * t.a, t.r * t.a, t.r * t.a, t.a * u_opacity);\n"
        "        return;\n"
        "    }\n"
        "    vec4 c1 = vec4 (u_color.rgb, u_color.a * u_opacity * t.a);\n"
        "    vec4 c2 = vec4 (u_color2.rgb, u_color2.a * u_opacity * t.a);\n";

    juce::String bumpLightFunction()
    {
        return "float brushAlphaAt (float dx, float dy) { return texture2D (u_brushTexture, tex_coord + vec2 (dx, dy) * 1.5 / max (u_brush_tex_resolution, vec2 (1.0))).a; }\n"
               "vec3 bumpLight (vec3 rgb)\n"
               "{\n"
               "    float l = brushAlphaAt (-1.0, -1.0) + brushAlphaAt (-1.0, 0.0) + brushAlphaAt (-1.0, 1.0);\n"
               "    float r = brushAlphaAt (1.0, -1.0) + brushAlphaAt (1.0, 0.0) + brushAlphaAt (1.0, 1.0);\n"
               "    float tp = brushAlphaAt (-1.0, -1.0) + brushAlphaAt (0.0, -1.0) + brushAlphaAt (1.0, -1.0);\n"
               "    float bt = brushAlphaAt (-1.0, 1.0) + brushAlphaAt (0.0, 1.0) + brushAlphaAt (1.0, 1.0);\n"
               "    vec3 n = normalize (vec3 (l - r, tp - bt, 1.0));\n"
               "    vec3 N = normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth));\n"
               "    float d = dot (lightNormal, N);\n"
               "    if (d > lightNormal.z)\n"
               "        rgb += lightColor.rgb * (d - lightNormal.z) * lightColor.a * lightAdjuster;\n"
               "    else\n"
               "        rgb -= lightColor.rgb * (lightNormal.z - d) * lightColor.a * shadowAdjuster;\n"
               "    return rgb;\n"
               "}\n";
    }

    juce::String normalLightFunction()
    {
        return "uniform int u_hasNormals;\n"
               "vec3 normalLight (vec3 rgb)\n"
               "{\n"
               "    if (u_hasNormals == 0) return rgb;\n"
               "    vec2 px = 1.0 / max (u_brush_tex_resolution, vec2 (1.0));\n"
               "    vec4 s = vec4 (0.0);\n"
               "    for (int j = -1; j <= 1; ++j)\n"
               "        for (int i = -1; i <= 1; ++i)\n"
               "        {\n"
               "            float w = (i == 0 && j == 0) ? 0.200 : ((i == 0 || j == 0) ? 0.123 : 0.077);\n"
               "            s += w * texture2D (u_normalTexture, tex_coord + vec2 (float (i), float (j)) * px);\n"
               "        }\n"
               "    vec3 n = normalize (vec3 (s.r - 0.5, s.g - 0.5, 0.5));\n"
               "    vec3 N = normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth));\n"
               "    float f = s.a * u_options.g;\n"
               "    float d = dot (N, lightNormal);\n"
               "    if (d > lightNormal.z)\n"
               "        rgb += lightColor.rgb * (d - lightNormal.z) * lightColor.a * lightAdjuster * f;\n"
               "    else\n"
               "        rgb -= lightColor.rgb * clamp ((lightNormal.z - d) / (lightNormal.z + 1.0), 0.0, 1.0) * lightColor.a * shadowAdjuster * f;\n"
               "    return rgb;\n"
               "}\n";
    }

    juce::String grainLiteral (float k)
    {
        return juce::String (k, 4);
    }
}

juce::String canvasFragment()
{
    return prelude (false) + canvasGrainFunction() +
           "void main()\n{\n" + greyMode +
           "    vec4 colour = c1;\n"
           "    colour.a *= canvasGrain (0.125);\n"
           "    gl_FragColor = colour;\n"
           "}\n";
}

juce::String spillFragment()
{
    return prelude (false) + canvasGrainFunction() + spillFunction() + bumpLightFunction() +
           "void main()\n{\n" + greyMode +
           "    vec4 colour = c1;\n"
           "    colour.a *= canvasGrain (0.125);\n"
           "    colour.a *= spillFactor (u_color.rgb);\n"
           "    colour.rgb = bumpLight (colour.rgb);\n"
           "    gl_FragColor = colour;\n"
           "}\n";
}

juce::String twoColourFragment()
{
    return prelude (true) + canvasGrainFunction() + spillFunction() +
           "uniform int u_hasFade;\n"
           "void main()\n{\n" + greyMode +
           "    float f = u_hasFade > 0 ? texture2D (u_fadeTextureID, fade1_Tex_coord).r : 0.0;\n"
           "    vec4 colour = mix (c1, c2, f);\n"
           "    colour.a *= canvasGrain (0.125);\n"
           "    colour.a *= spillFactor (colour.rgb);\n"
           "    gl_FragColor = colour;\n"
           "}\n";
}

juce::String multiColourFragment (float grainK, bool redWeight, bool normalLight)
{
    juce::String s = prelude (false) + canvasGrainFunction() + spillFunction();
    if (normalLight)
        s << normalLightFunction();
    s << "void main()\n{\n" << greyMode
      << (redWeight ? "    float g = t.r;\n" : "    float g = dot (t.rgb, vec3 (0.299, 0.587, 0.114));\n")
      << "    vec4 colour = mix (c2, c1, g);\n"
      << "    colour.a *= canvasGrain (" << grainLiteral (grainK) << ");\n"
      << "    colour.a *= spillFactor (colour.rgb);\n";
    if (normalLight)
        s << "    colour.rgb = normalLight (colour.rgb);\n";
    s << "    gl_FragColor = colour;\n}\n";
    return s;
}

juce::String fadeVertex()
{
    return "attribute vec4 a_position;\n"
           "attribute vec2 a_tex_coords;\n"
           "attribute vec2 a_fade1_coords;\n"
           "attribute vec2 a_fade2_coords;\n"
           "uniform mat4 u_projection_mat;\n"
           "uniform mat4 u_model_mat;\n"
           "varying vec2 tex_coord;\n"
           "varying vec2 fade1_Tex_coord;\n"
           "varying vec2 fade2_Tex_coord;\n"
           "void main()\n"
           "{\n"
           "    gl_Position = u_projection_mat * u_model_mat * a_position;\n"
           "    tex_coord = a_tex_coords;\n"
           "    fade1_Tex_coord = a_fade1_coords;\n"
           "    fade2_Tex_coord = a_fade2_coords;\n"
           "}\n";
}

juce::String fullScreenVertex()
{
    return gpuImageVertexShaderText();
}
}
