// Built with WITHOUT_OCCLUSION, WITHOUT_SOFTENING or WITHOUT_GUIDE defined the text
// leaves out a step that cannot change a pixel at the renderer's present strengths;
// built with SHADOW_STEPS defined (the value u_steps holds) the march takes that many
// steps as a constant.
precision highp float;
uniform sampler2D u_heightTexture;
uniform sampler2D u_reliefGuide;
uniform vec2 u_resolution;
uniform float u_reliefDepthGain;
uniform int u_reliefGuideEnabled;
uniform vec2 u_lightDir;
uniform float u_lightSlope;
uniform float u_reliefScale;
uniform float u_stepPx;
uniform int u_steps;
uniform float u_shadowSoftness;
uniform float u_aoRadius;
uniform float u_heightSoften;
uniform mediump vec2 u_tileOrigin;   // where the pass's pixel (0, 0) lies in the whole picture (a window's top-left)
varying vec2 textureCoordinate;
float H (vec2 uv)
{
#ifdef WITHOUT_GUIDE
    return texture2D (u_heightTexture, uv).r * u_reliefDepthGain;
#else
    float gain = u_reliefDepthGain;
    if (u_reliefGuideEnabled > 0) gain = mix (1.0, u_reliefDepthGain, texture2D (u_reliefGuide, uv).r);
    return texture2D (u_heightTexture, uv).r * gain;
#endif
}
void main()
{
    vec2 uv = textureCoordinate;
    vec2 texel = 1.0 / u_resolution;
    float h0 = H (uv);
#ifndef WITHOUT_SOFTENING
    if (u_heightSoften > 0.01)
    {
        vec2 sx = vec2 (u_heightSoften, 0.0) * texel, sy = vec2 (0.0, u_heightSoften) * texel;
        h0 = (h0 + H (uv + sx) + H (uv - sx) + H (uv + sy) + H (uv - sy)) / 5.0;
    }
#endif
#ifdef SHADOW_STEPS
    float steps = float (SHADOW_STEPS);
#else
    float steps = float (u_steps);
#endif
    float occ = 0.0;
    float occDist = steps * u_stepPx;
#ifdef SHADOW_STEPS
    for (int i = 1; i <= SHADOW_STEPS; ++i)
    {
#else
    for (int i = 1; i <= 24; ++i)
    {
        if (i > u_steps) break;
#endif
        float t = float (i - 1) / steps;
        float d = float (i) * u_stepPx * mix (0.5, 1.25, t);
        float h = H (uv + u_lightDir * d * texel);
        float s = ((h - h0) * u_reliefScale - u_lightSlope * d) / d;
        if (s > occ) { occ = s; occDist = d; }
    }
    float distT = clamp (occDist / max (steps * u_stepPx, 0.0001), 0.0, 1.0);
    float knee = (0.15 + 0.9 * u_shadowSoftness) * (1.0 + 2.0 * distT);
    float shadow = occ / (occ + knee) * (1.0 - 0.6 * distT);
#ifdef WITHOUT_OCCLUSION
    // No occlusion strength: the shading step multiplies the green by 0, whatever it holds.
    float ao = 0.0;
#else
    vec2 ax = vec2 (u_aoRadius, 0.0) * texel, ay = vec2 (0.0, u_aoRadius) * texel;
    float m = (h0 + H (uv + 0.5 * ax) + H (uv - 0.5 * ax) + H (uv + ax) + H (uv - ax)
                  + H (uv + 0.5 * ay) + H (uv - 0.5 * ay) + H (uv + ay) + H (uv - ay)) * 0.11111;
    float a = max ((m - h0) * u_reliefScale, 0.0);
    float ao = a * a / (a * a + 1.0);
#endif
    // The hash repeats every 512 pixels of the whole picture: its sine argument stays
    // below 2^16, past which the GL's sine is not a number (and the clamp would drop
    // shadow and occlusion).
    float dither = (fract (sin (dot (mod (gl_FragCoord.xy + u_tileOrigin, 512.0), vec2 (12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
    gl_FragColor = vec4 (clamp (shadow + dither, 0.0, 1.0), clamp (ao + dither, 0.0, 1.0), 0.0, 1.0);
}
