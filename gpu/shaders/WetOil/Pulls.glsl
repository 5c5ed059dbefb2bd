// Finger pulls shared by the cross-bleed and the field pass: where paint is pulled
// sideways across the flow, how far and how strongly, from the stripe image or from
// the brush pattern.
uniform sampler2D u_tensorTexture;
uniform sampler2D u_gatingTexture;
uniform sampler2D u_stripeTexture;
uniform sampler2D u_brushPattern;
uniform int u_hasGating;
uniform int u_hasStripe;
uniform int u_hasBrushPattern;
// Built with WITH_BRUSH_PATTERN or WITHOUT_BRUSH_PATTERN defined the text takes the
// pattern's presence as given instead of testing its uniform, both sides of whose
// tests the GL's threads work out.
#if defined (WITH_BRUSH_PATTERN)
#define HAS_BRUSH_PATTERN true
#elif defined (WITHOUT_BRUSH_PATTERN)
#define HAS_BRUSH_PATTERN false
#else
#define HAS_BRUSH_PATTERN (u_hasBrushPattern != 0)
#endif
uniform float u_patternWidth;
uniform float u_patternParticipationBoost;
uniform float u_patternReachBoost;
uniform float u_patternOverlapRelaxation;
uniform float u_crossBleed;
uniform float u_streak;
uniform float u_docScale;
uniform float texelWidth;
uniform float texelHeight;
uniform vec2 u_tileOrigin;   // where the pass's pixel (0, 0) lies in the whole picture (a finishing window's top-left)
// Where the pass's texture coordinates fall in the flow, gating and stripe textures
// (xy times the coordinates plus zw): a finishing window reads its part of them.
uniform vec4 u_tensorPlace;
uniform vec4 u_gatingPlace;
uniform vec4 u_stripePlace;

vec4 tensorAt (vec2 p) { return texture2D (u_tensorTexture, p * u_tensorPlace.xy + u_tensorPlace.zw); }
vec4 gatingAt (vec2 p) { return texture2D (u_gatingTexture, p * u_gatingPlace.xy + u_gatingPlace.zw); }
vec4 stripeAt (vec2 p) { return texture2D (u_stripeTexture, p * u_stripePlace.xy + u_stripePlace.zw); }

float hash (float n) { return fract (sin (n) * 43758.5453); }

vec2 rawFlowAt (vec2 p)
{
    vec4 t = swizzleIn (tensorAt (p));
    return vec2 (t.r - t.b, t.g - t.a);
}

vec2 flowOr (vec2 p, vec2 fallback)
{
    vec2 f = rawFlowAt (p);
    return dot (f, f) < 0.0001 ? fallback : normalize (f);
}

float sameHeading (vec2 d, vec2 n)
{
    float s = sign (abs (d.x + n.x) + abs (d.y + n.y) - abs (d.x - n.x) - abs (d.y - n.y));
    return s == 0.0 ? 1.0 : s;
}

vec4 fingerParameters (vec4 stripe, vec2 fragPx)
{
    float phase = stripe.r * 3.0;
    float band = floor (phase);
    float rowFrac = clamp (fract (phase) + (hash (dot (fragPx, vec2 (0.9898, 0.7873))) - 0.5) * 0.16, 0.0, 1.0);
    float side = mod (band, 2.0) < 0.5 ? -1.0 : 1.0;
    float lengthFactor = mix (0.9, 0.35 + 1.3 * stripe.b, u_streak);
    float fingerOpacity = mix (1.0, 0.55 + 0.6 * fract (stripe.b * 4.73), u_streak * 0.8);
    return vec4 (rowFrac, side, lengthFactor, fingerOpacity);
}

vec4 patternAt (vec2 uv, vec2 flow)
{
    vec2 offset = flow * vec2 (texelWidth, texelHeight) * u_docScale * (0.25 + 1.75 * u_patternWidth);
    vec4 p = 0.5 * texture2D (u_brushPattern, uv) + 0.25 * texture2D (u_brushPattern, uv - offset)
           + 0.25 * texture2D (u_brushPattern, uv + offset);
    return vec4 (p.rgb / max (p.a, 0.001), p.a);
}

vec4 pullParameters (vec4 stripe, vec2 fragPx, vec2 uv, vec2 flow0)
{
    if (! HAS_BRUSH_PATTERN)
        return fingerParameters (stripe, fragPx);
    vec4 p = patternAt (uv, flow0);
    float mask = min (smoothstep (0.15 + 0.2 * u_streak, 0.85, p.r) * (1.0 + u_patternParticipationBoost), 1.0);
    float side = p.b < 0.5 ? -1.0 : 1.0;
    float reach = (0.35 + 0.8 * p.r + (p.b - 0.5) * (0.2 + 0.4 * u_streak)) * (1.0 + u_patternReachBoost);
    float o = 1.0 - u_patternOverlapRelaxation;
    float weight = smoothstep (0.03 * o, 0.18 * o, abs (p.b - 0.5)) * smoothstep (0.08, 0.6, p.a);
    return vec4 (mask, side, reach, weight);
}

float participationOf (vec4 fp, vec4 stripe)
{
    if (HAS_BRUSH_PATTERN)
        return smoothstep (0.0, 0.25, fp.x - (1.0 - u_crossBleed) * 0.6);
    return step (fract (stripe.b * 5.13), 0.25 + 0.75 * u_crossBleed);
}

float coreOf (vec4 fp)
{
    if (HAS_BRUSH_PATTERN)
        return fp.x;
    float feather = 0.10 + 0.22 * u_streak;
    return smoothstep (0.0, feather, fp.x) * (1.0 - smoothstep (1.0 - feather, 1.0, fp.x));
}

// Six steps across the flow from start; stops for good at the first step whose flow
// turns away or (with gating) that meets an edge. xy = end, z = travel, w unused;
// half receives the point after the third step.
vec4 fingerMarch (vec2 start, vec2 flow0, float side, float stepPx, out vec2 half_)
{
    vec2 texel = vec2 (texelWidth, texelHeight);
    vec2 d = vec2 (-flow0.y, flow0.x) * side;
    vec2 pos = start;
    half_ = start;
    float live = 1.0;
    float travel = 0.0;
    for (int i = 0; i < 6; i++)
    {
        vec2 next = pos + d * stepPx * texel;
        vec2 flowS = flowOr (next, flow0);
        float ok = abs (dot (flow0, flowS)) >= 0.55 ? 1.0 : 0.0;
        if (u_hasGating != 0 && swizzleIn (gatingAt (next)).g >= 0.80)
            ok = 0.0;
        live *= ok;
        pos = mix (pos, next, live);
        travel += live;
        if (i == 2)
            half_ = pos;
        vec2 nD = vec2 (-flowS.y, flowS.x) * side;
        d = mix (d, nD * sameHeading (d, nD), live);
    }
    return vec4 (pos, travel, 0.0);
}
