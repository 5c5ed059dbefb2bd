// Built with WITHOUT_SOFTENING, WITHOUT_DAMPENING, WITHOUT_SHADOW or WITHOUT_SPECULAR
// defined the text leaves out a step that cannot change a pixel at the renderer's
// present settings (its uniform test would fail everywhere).
precision highp float;
vec4 swizzleIn (vec4 c) { return vec4 (c.g, c.b, c.a, c.r); }
uniform sampler2D u_colorTexture;
uniform sampler2D u_normalTexture;
uniform sampler2D u_shadowAOTexture;
uniform sampler2D u_reliefGuide;
uniform vec2 u_resolution;
uniform vec3 lightNormal;
uniform vec4 lightColor;
uniform float u_depth;
uniform float lightAdjuster;
uniform float shadowAdjuster;
uniform float u_softenSurfaceNormals;
uniform float u_dampenSurfaceNormals;
uniform float u_reliefDepthGain;
uniform int u_reliefGuideEnabled;
uniform float u_specularStrength;
uniform float u_shininess;
uniform float u_castShadowStrength;
uniform float u_baseCastShadowStrength;
uniform float u_aoStrength;
uniform int u_premultiplyOutput;
varying vec2 textureCoordinate;
void main()
{
    vec2 uv = gl_FragCoord.xy / u_resolution;
    vec4 colour = swizzleIn (texture2D (u_colorTexture, uv));
    vec4 sample = texture2D (u_normalTexture, uv);
#ifndef WITHOUT_SOFTENING
    if (u_softenSurfaceNormals > 0.0)
    {
        vec2 px = vec2 (u_softenSurfaceNormals, 0.0) / u_resolution, py = vec2 (0.0, u_softenSurfaceNormals) / u_resolution;
        sample = (sample + texture2D (u_normalTexture, uv + 0.5 * px) + texture2D (u_normalTexture, uv - 0.5 * px)
                  + texture2D (u_normalTexture, uv + px) + texture2D (u_normalTexture, uv - px)
                  + texture2D (u_normalTexture, uv + 0.5 * py) + texture2D (u_normalTexture, uv - 0.5 * py)
                  + texture2D (u_normalTexture, uv + py) + texture2D (u_normalTexture, uv - py)) * 0.11111;
    }
#endif
    if (sample.a > 0.001)
    {
        vec3 n = sample.rgb * 2.0 - 1.0;
#ifndef WITHOUT_DAMPENING
        if (u_dampenSurfaceNormals > 0.0) n.xy *= 1.0 - u_dampenSurfaceNormals;
#endif
        float w = u_reliefGuideEnabled > 0 ? texture2D (u_reliefGuide, uv).r : 1.0;
        n.xy *= mix (1.0, u_reliefDepthGain, w);
        vec3 N = normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth));
        vec3 L = normalize (lightNormal);
        float f = clamp (sample.a, 0.0, 1.0);
        float shadow = 0.0;
        float ao = 0.0;
#ifndef WITHOUT_SHADOW
        if (u_castShadowStrength > 0.001 || u_aoStrength > 0.001)
        {
            vec4 st = texture2D (u_shadowAOTexture, uv);
            float cs = u_reliefGuideEnabled > 0 ? mix (u_baseCastShadowStrength, u_castShadowStrength, w) : u_castShadowStrength;
            shadow = st.r * cs;
            ao = st.g * u_aoStrength;
        }
#endif
        float g = 1.0 - shadow;
        float d = dot (N, L);
        if (d > L.z)
            colour.rgb += lightColor.rgb * (d - L.z) * g * lightColor.a * lightAdjuster * f;
        else
            colour.rgb -= lightColor.rgb * clamp ((L.z - d) / (L.z + 1.0), 0.0, 1.0) * lightColor.a * shadowAdjuster * f;
#ifndef WITHOUT_SPECULAR
        if (u_specularStrength > 0.001)
        {
            vec3 halfway = normalize (L + vec3 (0.0, 0.0, 1.0));
            float flatSpec = pow (max (halfway.z, 0.0), u_shininess);
            float s = max (pow (max (dot (N, halfway), 0.0), u_shininess) - flatSpec, 0.0) * u_specularStrength * f * u_depth;
            s *= 1.0 - 0.5 * s;
            colour.rgb += lightColor.rgb * s * lightColor.a * g;
        }
#endif
        colour.rgb *= 1.0 - 0.35 * shadow - 0.5 * ao;
    }
    colour = clamp (colour, 0.0, 1.0);
    gl_FragColor = u_premultiplyOutput > 0 ? vec4 (colour.rgb * colour.a, colour.a) : colour;
}
