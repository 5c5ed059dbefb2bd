// Settles one field of a thick-paint render (paint colour, surface normals or relief
// height) along the reliable form directions of the picture. Up to ten rays leave each
// pixel: two along the form (turning with it), eight compass rays where the form is
// unsure. Taps are whole pixels; a tap counts only while the path to it stays on
// compatible source colour and compatible paint, and only differences to the centre
// are summed, so a constant field stays exactly constant.
precision highp float;

uniform sampler2D u_color;         // the field being settled
uniform sampler2D u_paintGuide;    // painted colour, premultiplied, stored byte order
uniform sampler2D u_sourceGuide;   // the photo, stored byte order
uniform sampler2D u_formAnalysis;  // direction (rg, 0..1), confidence (b), flatness (a)
uniform vec2 u_texel;
uniform vec4 u_sourcePlace;      // where the texture coordinates fall in the photo: xy times them plus zw
uniform vec4 u_fieldPlace;       // the same for the form analysis
uniform float u_radius;
uniform float u_amount;
uniform float u_protection;
uniform float u_tolerance;
uniform float u_fieldMode;         // 0 paint, 1 normals, 2 height

varying highp vec2 textureCoordinate;

bool paintMode() { return u_fieldMode < 0.5; }

vec4 paintAt (vec2 p) { return swizzleIn (texture2D (u_paintGuide, p)); }
vec3 sourceAt (vec2 p) { return swizzleIn (texture2D (u_sourceGuide, p * u_sourcePlace.xy + u_sourcePlace.zw)).rgb; }
vec3 straight (vec4 c) { return c.rgb / max (c.a, 0.001); }

vec4 fieldAt (vec2 p)
{
    vec4 t = texture2D (u_color, p);
    return paintMode() ? swizzleIn (t) : t;
}

vec3 valueOf (vec4 f) { return paintMode() ? straight (f) : f.rgb; }

vec4 written (vec3 v, float a) { return paintMode() ? swizzleOut (vec4 (v * a, a)) : vec4 (v, a); }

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

float cornerGate (vec2 p, vec3 S, vec3 previousSource, vec3 C)
{
    if (! paintMode() && fieldAt (p).a <= 0.001)
        return 0.0;
    return guideGate (paintAt (p), sourceAt (p), S, previousSource, C);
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

void main()
{
    vec2 uv = textureCoordinate;
    vec4 O = paintAt (uv);
    vec4 centre = fieldAt (uv);
    if (u_amount <= 0.0 || O.a <= 0.001 || (! paintMode() && centre.a <= 0.001))
    {
        gl_FragColor = paintMode() ? swizzleOut (centre) : centre;
        return;
    }

    vec4 A = texture2D (u_formAnalysis, uv * u_fieldPlace.xy + u_fieldPlace.zw);
    float c = smoothstep (0.12, 0.7, confidenceOf (A));
    float f = clamp (A.a, 0.0, 1.0);
    float reliability = max (c, f);
    float a = u_amount * mix (0.15, 1.0, reliability) * smoothstep (0.04, 0.6, O.a);
    vec2 t = tangentOf (A, vec2 (1.0, 0.0));
    vec3 C = straight (O);
    vec3 S = sourceAt (uv);
    vec3 z = valueOf (centre);
    vec3 delta = vec3 (0.0);
    float total = 1.0;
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

        vec2 p = uv;
        vec2 previous = uv;
        vec3 previousSource = S;
        float pathGate = 1.0;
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
            pathGate = min (pathGate, guideGate (G, s, S, previousSource, C));
            vec2 moved = abs (samplePoint - previous);
            if (moved.x > halfTexel.x && moved.y > halfTexel.y)
                pathGate = min (pathGate, max (cornerGate (vec2 (samplePoint.x, previous.y), S, previousSource, C),
                                               cornerGate (vec2 (previous.x, samplePoint.y), S, previousSource, C)));
            if (pathGate < 0.001)
                break;
            vec4 V = fieldAt (samplePoint);
            if (! paintMode() && V.a <= 0.001)
                break;
            float weight = pathGate * rayWeight * exp (-2.0 * d * d / max (radius * radius, 0.001))
                           * smoothstep (0.04, 0.6, G.a);
            delta += (valueOf (V) - z) * weight;
            total += weight;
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

    vec3 result = z + a * delta / total;
    gl_FragColor = written (result, paintMode() ? O.a : centre.a);
}
