// Settles two or three fields of a thick-paint render in one walk: the rays, taps,
// guide gates and turns of FormSettle.frag are computed once and every field takes
// them with its own path gate, its own stop where its texels are empty and its own
// sums, so each output holds the bytes FormSettle.frag writes for that field alone.
// The fields are read from u_field0, u_field1 (and u_field2) and written to the draw
// buffers of the same index: the program is built with GL_EXT_draw_buffers, and with
// FIELD_COUNT (2 or 3) and PAINT_FIRST (1 when field 0 is the paint colour, whose
// texels are stored premultiplied in stored byte order; the others are normals or
// heights, raw texels whose alpha 0 marks a hole).
precision highp float;

#ifndef FIELD_COUNT
#define FIELD_COUNT 3
#endif
#ifndef PAINT_FIRST
#define PAINT_FIRST 1
#endif

uniform sampler2D u_field0;
uniform sampler2D u_field1;
uniform sampler2D u_field2;
uniform sampler2D u_paintGuide;    // painted colour, premultiplied, stored byte order
uniform sampler2D u_sourceGuide;   // the photo, stored byte order
uniform sampler2D u_formAnalysis;  // direction (rg, 0..1), confidence (b), flatness (a)
uniform vec2 u_texel;
uniform vec4 u_sourcePlace;      // where the texture coordinates fall in the photo: xy times them plus zw
uniform vec4 u_fieldPlace;       // the same for the form analysis
uniform float u_radius;
uniform vec3 u_amounts;            // each field's amount, in field order
uniform float u_protection;
uniform float u_tolerance;

varying highp vec2 textureCoordinate;

vec4 paintAt (vec2 p) { return swizzleIn (texture2D (u_paintGuide, p)); }
vec3 sourceAt (vec2 p) { return swizzleIn (texture2D (u_sourceGuide, p * u_sourcePlace.xy + u_sourcePlace.zw)).rgb; }
vec3 straight (vec4 c) { return c.rgb / max (c.a, 0.001); }

vec4 fieldTexel (sampler2D field, bool paint, vec2 p)
{
    vec4 t = texture2D (field, p);
    return paint ? swizzleIn (t) : t;
}

vec3 valueOf (vec4 f, bool paint) { return paint ? straight (f) : f.rgb; }

vec4 written (vec3 v, float a, bool paint) { return paint ? swizzleOut (vec4 (v * a, a)) : vec4 (v, a); }

float colourDistance (vec3 a, vec3 b)
{
    vec3 d = abs (a - b);
    return max (d.r, max (d.g, d.b));
}

float compatible (float d, float t) { return 1.0 - smoothstep (0.35 * t, t, d); }

float guideGate (vec4 P, vec3 s, vec3 S, vec3 previousSource, vec3 C)
{
    float gate = 1.0;
    if (u_protection > 0.001)
        gate = compatible (max (colourDistance (s, S), colourDistance (s, previousSource)),
                           mix (0.035, 0.35, u_tolerance) * mix (3.0, 0.65, u_protection));
    gate *= mix (0.35, 1.0, compatible (colourDistance (straight (P), C), mix (0.08, 0.65, u_tolerance)));
    return min (gate, smoothstep (0.001, 0.12, P.a));
}

float confidenceOf (vec4 A) { return clamp (A.b * length (A.rg * 2.0 - 1.0), 0.0, 1.0); }

vec2 tangentOf (vec4 A, vec2 fallback)
{
    vec2 axial = A.rg * 2.0 - 1.0;
    if (dot (axial, axial) < 0.0001)
        return fallback;
    float phi = 0.5 * atan (axial.y, axial.x);
    return vec2 (cos (phi), sin (phi));
}

vec2 compassRay (int ray)
{
    if (ray == 2) return vec2 (1.0, 0.0);
    if (ray == 3) return vec2 (-1.0, 0.0);
    if (ray == 4) return vec2 (0.0, 1.0);
    if (ray == 5) return vec2 (0.0, -1.0);
    if (ray == 6) return vec2 (0.70710678, 0.70710678);
    if (ray == 7) return vec2 (-0.70710678, -0.70710678);
    if (ray == 8) return vec2 (-0.70710678, 0.70710678);
    return vec2 (0.70710678, -0.70710678);
}

// One field's walk: its centre, the sums of its taps, and its ray's path gate.
struct FieldWalk
{
    vec4 centre;
    vec3 z;
    vec3 delta;
    float total;
    bool settles;  // the field settles at this pixel
    bool open;     // the ray being walked still runs for this field
    float gate;
};

FieldWalk startField (sampler2D field, bool paint, float amount, vec2 uv, float paintAlpha)
{
    FieldWalk w;
    w.centre = fieldTexel (field, paint, uv);
    w.settles = amount > 0.0 && paintAlpha > 0.001 && (paint || w.centre.a > 0.001);
    w.z = valueOf (w.centre, paint);
    w.delta = vec3 (0.0);
    w.total = 1.0;
    w.open = false;
    w.gate = 1.0;
    return w;
}

// A corner route is closed where the field's own texel is empty (never for paint).
float cornerGate (sampler2D field, bool paint, vec2 p, float guide)
{
    return (! paint && fieldTexel (field, paint, p).a <= 0.001) ? 0.0 : guide;
}

// One tap of the ray for one field: the path gate takes the tap's guide gate and, on a
// diagonal step, the better of the two corner routes; the ray ends for the field when
// the gate closes or (outside paint) the tap's texel is empty, else the tap is summed.
void takeTap (inout FieldWalk w, sampler2D field, bool paint, vec2 samplePoint, float guide, bool diagonal,
              vec2 cornerA, float guideA, vec2 cornerB, float guideB, float rayWeight, float falloff, float cover)
{
    w.gate = min (w.gate, guide);
    if (diagonal)
        w.gate = min (w.gate, max (cornerGate (field, paint, cornerA, guideA), cornerGate (field, paint, cornerB, guideB)));
    if (w.gate < 0.001)
    {
        w.open = false;
        return;
    }
    vec4 V = fieldTexel (field, paint, samplePoint);
    if (! paint && V.a <= 0.001)
    {
        w.open = false;
        return;
    }
    float weight = w.gate * rayWeight * falloff * cover;
    w.delta += (valueOf (V, paint) - w.z) * weight;
    w.total += weight;
}

vec4 settled (FieldWalk w, bool paint, float amount, float strength, float cover, float paintAlpha)
{
    if (! w.settles)
        return paint ? swizzleOut (w.centre) : w.centre;
    float a = amount * strength * cover;
    vec3 result = w.z + a * w.delta / w.total;
    return written (result, paint ? paintAlpha : w.centre.a, paint);
}

void main()
{
    const bool paint0 = PAINT_FIRST == 1;
    vec2 uv = textureCoordinate;
    vec4 O = paintAt (uv);
    FieldWalk f0 = startField (u_field0, paint0, u_amounts.x, uv, O.a);
    FieldWalk f1 = startField (u_field1, false, u_amounts.y, uv, O.a);
#if FIELD_COUNT > 2
    FieldWalk f2 = startField (u_field2, false, u_amounts.z, uv, O.a);
#else
    FieldWalk f2 = f1;
    f2.settles = false;
#endif
    if (! f0.settles && ! f1.settles && ! f2.settles)
    {
        gl_FragData[0] = paint0 ? swizzleOut (f0.centre) : f0.centre;
        gl_FragData[1] = f1.centre;
#if FIELD_COUNT > 2
        gl_FragData[2] = f2.centre;
#endif
        return;
    }

    vec4 A = texture2D (u_formAnalysis, uv * u_fieldPlace.xy + u_fieldPlace.zw);
    float c = smoothstep (0.12, 0.7, confidenceOf (A));
    float f = clamp (A.a, 0.0, 1.0);
    float reliability = max (c, f);
    float strength = mix (0.15, 1.0, reliability);
    float centreCover = smoothstep (0.04, 0.6, O.a);
    vec2 t = tangentOf (A, vec2 (1.0, 0.0));
    vec3 C = straight (O);
    vec3 S = sourceAt (uv);
    vec2 halfTexel = 0.5 * u_texel;

    for (int ray = 0; ray < 10; ++ray)
    {
        bool alongForm = ray < 2;
        float rayWeight = alongForm ? c : (1.0 - c) * 0.25;
        if (rayWeight <= 0.001)
            continue;
        float radius = alongForm ? u_radius : mix (min (u_radius, 1.0), 0.75 * u_radius, f);
        radius = clamp (radius, 0.1, 24.0);
        float stepLength = min (1.0, radius);
        vec2 direction = ray == 0 ? t : (ray == 1 ? -t : compassRay (ray));

        f0.open = f0.settles;
        f0.gate = 1.0;
        f1.open = f1.settles;
        f1.gate = 1.0;
        f2.open = f2.settles;
        f2.gate = 1.0;
        vec2 p = uv;
        vec2 previous = uv;
        vec3 previousSource = S;
        for (int tap = 0; tap < 24; ++tap)
        {
            float d = float (tap + 1) * stepLength;
            if (d > radius + 0.001)
                break;
            p += direction * u_texel * stepLength;
            if (p.x < halfTexel.x || p.y < halfTexel.y || p.x > 1.0 - halfTexel.x || p.y > 1.0 - halfTexel.y)
                break;
            vec2 samplePoint = (floor (p / u_texel) + 0.5) * u_texel;
            vec4 G = paintAt (samplePoint);
            vec3 s = sourceAt (samplePoint);
            float guide = guideGate (G, s, S, previousSource, C);
            vec2 moved = abs (samplePoint - previous);
            bool diagonal = moved.x > halfTexel.x && moved.y > halfTexel.y;
            vec2 cornerA = vec2 (samplePoint.x, previous.y);
            vec2 cornerB = vec2 (previous.x, samplePoint.y);
            float guideA = 0.0;
            float guideB = 0.0;
            if (diagonal)
            {
                guideA = guideGate (paintAt (cornerA), sourceAt (cornerA), S, previousSource, C);
                guideB = guideGate (paintAt (cornerB), sourceAt (cornerB), S, previousSource, C);
            }
            float falloff = exp (-2.0 * d * d / max (radius * radius, 0.001));
            float cover = smoothstep (0.04, 0.6, G.a);
            if (f0.open)
                takeTap (f0, u_field0, paint0, samplePoint, guide, diagonal, cornerA, guideA, cornerB, guideB, rayWeight, falloff, cover);
            if (f1.open)
                takeTap (f1, u_field1, false, samplePoint, guide, diagonal, cornerA, guideA, cornerB, guideB, rayWeight, falloff, cover);
#if FIELD_COUNT > 2
            if (f2.open)
                takeTap (f2, u_field2, false, samplePoint, guide, diagonal, cornerA, guideA, cornerB, guideB, rayWeight, falloff, cover);
#endif
            if (! f0.open && ! f1.open && ! f2.open)
                break;
            previousSource = s;
            previous = samplePoint;
            // The turn only steers the next tap: none follows past the reach.
            if (tap == 23 || float (tap + 2) * stepLength > radius + 0.001)
                break;
            if (alongForm)
            {
                vec4 nextA = texture2D (u_formAnalysis, p * u_fieldPlace.xy + u_fieldPlace.zw);
                vec2 next = tangentOf (nextA, direction);
                if (dot (next, direction) < 0.0)
                    next = -next;
                direction = normalize (mix (direction, next, smoothstep (0.12, 0.7, confidenceOf (nextA))));
            }
        }
    }

    gl_FragData[0] = settled (f0, paint0, u_amounts.x, strength, centreCover, O.a);
    gl_FragData[1] = settled (f1, false, u_amounts.y, strength, centreCover, O.a);
#if FIELD_COUNT > 2
    gl_FragData[2] = settled (f2, false, u_amounts.z, strength, centreCover, O.a);
#endif
}
