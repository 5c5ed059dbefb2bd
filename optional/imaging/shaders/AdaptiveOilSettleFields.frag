// Adaptive settling of several fields of a wet-oil render at once (see
// AdaptiveOilSettle.frag, which settles one): the walk along the flow, its gates and its
// weights depend on the guides alone, so one walk serves every field, each written to a
// draw buffer of its own. Each field keeps the single pass's arithmetic to the bit: its
// own early results, its own amount, and (normals and height) its own end of the walk
// where its coverage runs out. The fields present are defined before this text:
// FIELD_COLOUR, FIELD_NORMALS, FIELD_HEIGHT, each with the draw buffer it goes to
// (OUT_COLOUR, OUT_NORMALS, OUT_HEIGHT).
#if ! defined (FIELD_COLOUR) && ! defined (FIELD_NORMALS) && ! defined (FIELD_HEIGHT)
// Checked on its own (no field named): all three, into the one buffer every GL has.
#define FIELD_COLOUR
#define FIELD_NORMALS
#define FIELD_HEIGHT
#define OUT_COLOUR 0
#define OUT_NORMALS 0
#define OUT_HEIGHT 0
#endif
precision highp float;

uniform sampler2D u_colourField;   // painted colour, premultiplied, stored byte order
uniform sampler2D u_normalField;   // surface normals, coverage in alpha
uniform sampler2D u_heightField;   // relief height, strength in alpha
uniform sampler2D u_paintGuide;    // painted colour, premultiplied, stored byte order
uniform sampler2D u_sourceGuide;   // the photo, stored byte order
uniform sampler2D u_tensors;       // the flow (r - b, g - a), stored byte order
uniform vec2 u_texel;
uniform vec4 u_sourcePlace;      // where the texture coordinates fall in the photo: xy times them plus zw
uniform vec4 u_fieldPlace;       // the same for the flow
uniform vec2 u_edgeStep;
uniform float u_radius;
uniform float u_colourAmount;
uniform float u_reliefAmount;      // normals and height
uniform float u_protection;
uniform float u_tolerance;

varying highp vec2 textureCoordinate;

vec4 paintAt (vec2 p) { return swizzleIn (texture2D (u_paintGuide, p)); }
vec3 sourceAt (vec2 p) { return swizzleIn (texture2D (u_sourceGuide, p * u_sourcePlace.xy + u_sourcePlace.zw)).rgb; }
vec3 straight (vec4 c) { return c.rgb / max (c.a, 0.001); }

float colourDistance (vec3 a, vec3 b)
{
    vec3 d = abs (a - b);
    return max (d.r, max (d.g, d.b));
}

float compatible (float d, float t) { return 1.0 - smoothstep (0.35 * t, t, d); }

vec2 flowAt (vec2 p, vec2 fallback)
{
    vec4 t = swizzleIn (texture2D (u_tensors, p * u_fieldPlace.xy + u_fieldPlace.zw));
    vec2 v = vec2 (t.r - t.b, t.g - t.a);
    return dot (v, v) > 0.0001 ? normalize (v) : fallback;
}

void main()
{
    vec2 uv = textureCoordinate;
    vec4 B = paintAt (uv);

    // Each field's result where it does not settle, and whether it walks.
#ifdef FIELD_COLOUR
    vec4 centreC = swizzleIn (texture2D (u_colourField, uv));
    vec4 outC = swizzleOut (B);
    bool walkC = false;
    float aC = 0.0;
#endif
#ifdef FIELD_NORMALS
    vec4 centreN = texture2D (u_normalField, uv);
    vec4 outN = centreN;
    bool walkN = false;
    float aN = 0.0;
#endif
#ifdef FIELD_HEIGHT
    vec4 centreH = texture2D (u_heightField, uv);
    vec4 outH = centreH;
    bool walkH = false;
    float aH = 0.0;
#endif

    if (B.a > 0.001)
    {
        vec2 ex = vec2 (u_edgeStep.x, 0.0), ey = vec2 (0.0, u_edgeStep.y);
        float e = max (colourDistance (sourceAt (uv - ex), sourceAt (uv + ex)),
                       colourDistance (sourceAt (uv - ey), sourceAt (uv + ey)));
        float T = mix (0.035, 0.35, u_tolerance);
        float edgeGate = 1.0 - u_protection * smoothstep (0.5 * T, T, e);
        float cover = smoothstep (0.04, 0.6, B.a);
#ifdef FIELD_COLOUR
        if (! (u_colourAmount <= 0.0))
        {
            aC = u_colourAmount * edgeGate * cover;
            walkC = aC > 0.0001;
            if (! walkC)
                outC = swizzleOut (centreC);
        }
#endif
#ifdef FIELD_NORMALS
        if (! (u_reliefAmount <= 0.0) && centreN.a > 0.001)
        {
            aN = u_reliefAmount * edgeGate * cover;
            walkN = aN > 0.0001;
        }
#endif
#ifdef FIELD_HEIGHT
        if (! (u_reliefAmount <= 0.0) && centreH.a > 0.001)
        {
            aH = u_reliefAmount * edgeGate * cover;
            walkH = aH > 0.0001;
        }
#endif
    }

    bool walks = false;
#ifdef FIELD_COLOUR
    walks = walks || walkC;
    vec3 cC = straight (centreC);
    vec3 dC = vec3 (0.0);
    float tC = 1.0;
#endif
#ifdef FIELD_NORMALS
    walks = walks || walkN;
    vec3 cN = centreN.rgb;
    vec3 dN = vec3 (0.0);
    float tN = 1.0;
#endif
#ifdef FIELD_HEIGHT
    walks = walks || walkH;
    vec3 cH = centreH.rgb;
    vec3 dH = vec3 (0.0);
    float tH = 1.0;
#endif

    if (walks)
    {
        vec3 P = straight (B);
        vec3 S = sourceAt (uv);
        float T = mix (0.035, 0.35, u_tolerance);
        vec2 initial = flowAt (uv, vec2 (1.0, 0.0));
        float stepLength = min (1.0, u_radius);
        vec2 halfTexel = 0.5 * u_texel;

        for (int side = 0; side < 2; ++side)
        {
            vec2 direction = side == 0 ? initial : -initial;
            vec2 p = uv;
            vec3 previousSource = S;
            float pathGate = 1.0;
#ifdef FIELD_NORMALS
            bool liveN = walkN;
#endif
#ifdef FIELD_HEIGHT
            bool liveH = walkH;
#endif
            for (int k = 0; k < 64; ++k)
            {
                float d = float (k + 1) * stepLength;
                if (d > u_radius + 0.001)
                    break;
                p += direction * u_texel * stepLength;
                if (p.x < halfTexel.x || p.y < halfTexel.y || p.x > 1.0 - halfTexel.x || p.y > 1.0 - halfTexel.y)
                    break;
                vec4 guide = paintAt (p);
                vec3 source = sourceAt (p);
                if (u_protection > 0.001)
                    pathGate = min (pathGate, compatible (max (colourDistance (source, S), colourDistance (source, previousSource)),
                                                          T * mix (3.0, 0.65, u_protection)));
                pathGate = min (pathGate, compatible (colourDistance (straight (guide), P), mix (0.08, 0.65, u_tolerance)));
                pathGate = min (pathGate, smoothstep (0.001, 0.12, guide.a));
                if (pathGate < 0.001)
                    break;

                // A field of coverage stops where its coverage runs out; the walk goes
                // on while any field still takes from it.
                bool any = false;
#ifdef FIELD_COLOUR
                any = any || walkC;
#endif
#ifdef FIELD_NORMALS
                vec4 VN = texture2D (u_normalField, p);
                liveN = liveN && VN.a > 0.001;
                any = any || liveN;
#endif
#ifdef FIELD_HEIGHT
                vec4 VH = texture2D (u_heightField, p);
                liveH = liveH && VH.a > 0.001;
                any = any || liveH;
#endif
                if (! any)
                    break;

                float weight = pathGate * exp (-2.0 * d * d / max (u_radius * u_radius, 0.001)) * smoothstep (0.04, 0.6, guide.a);
#ifdef FIELD_COLOUR
                if (walkC)
                {
                    vec4 VC = swizzleIn (texture2D (u_colourField, p));
                    dC += (straight (VC) - cC) * weight;
                    tC += weight;
                }
#endif
#ifdef FIELD_NORMALS
                if (liveN)
                {
                    dN += (VN.rgb - cN) * weight;
                    tN += weight;
                }
#endif
#ifdef FIELD_HEIGHT
                if (liveH)
                {
                    dH += (VH.rgb - cH) * weight;
                    tH += weight;
                }
#endif
                previousSource = source;
                // The turn only steers the next tap: none follows past the reach.
                if (k == 63 || float (k + 2) * stepLength > u_radius + 0.001)
                    break;
                vec2 next = flowAt (p, direction);
                if (dot (next, direction) < 0.0)
                    next = -next;
                direction = next;
            }
        }
    }

#ifdef FIELD_COLOUR
    if (walkC)
        outC = swizzleOut (vec4 ((cC + aC * dC / tC) * B.a, B.a));
    gl_FragData[OUT_COLOUR] = outC;
#endif
#ifdef FIELD_NORMALS
    if (walkN)
        outN = vec4 (cN + aN * dN / tN, centreN.a);
    gl_FragData[OUT_NORMALS] = outN;
#endif
#ifdef FIELD_HEIGHT
    if (walkH)
        outH = vec4 (cH + aH * dH / tH, centreH.a);
    gl_FragData[OUT_HEIGHT] = outH;
#endif
}
