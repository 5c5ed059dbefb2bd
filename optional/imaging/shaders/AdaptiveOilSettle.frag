// Adaptive settling of one field of a wet-oil render (paint colour, surface normals or
// relief height): every painted pixel averages the paint of compatible neighbours along
// the flow, both ways, while source edges and colour changes act as barriers. Only
// differences to the centre are summed, so a constant field stays exactly constant.
precision highp float;

uniform sampler2D u_color;         // the field being settled
uniform sampler2D u_paintGuide;    // painted colour, premultiplied, stored byte order
uniform sampler2D u_sourceGuide;   // the photo, stored byte order
uniform sampler2D u_tensors;       // the flow (r - b, g - a), stored byte order
uniform vec2 u_texel;
uniform vec4 u_sourcePlace;      // where the texture coordinates fall in the photo: xy times them plus zw
uniform vec4 u_fieldPlace;       // the same for the flow
uniform vec2 u_edgeStep;
uniform float u_radius;
uniform float u_amount;
uniform float u_protection;
uniform float u_tolerance;
uniform float u_fieldMode;         // 0 colour, 1 normals, 2 height

varying highp vec2 textureCoordinate;

bool colourMode() { return u_fieldMode < 0.5; }

vec4 paintAt (vec2 p) { return swizzleIn (texture2D (u_paintGuide, p)); }
vec3 sourceAt (vec2 p) { return swizzleIn (texture2D (u_sourceGuide, p * u_sourcePlace.xy + u_sourcePlace.zw)).rgb; }
vec3 straight (vec4 c) { return c.rgb / max (c.a, 0.001); }

vec4 fieldAt (vec2 p)
{
    vec4 t = texture2D (u_color, p);
    return colourMode() ? swizzleIn (t) : t;
}

vec3 valueOf (vec4 f) { return colourMode() ? straight (f) : f.rgb; }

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
    vec4 centre = fieldAt (uv);
    vec4 unchanged = colourMode() ? swizzleOut (B) : centre;
    if (u_amount <= 0.0 || B.a <= 0.001 || (! colourMode() && centre.a <= 0.001))
    {
        gl_FragColor = unchanged;
        return;
    }

    vec2 ex = vec2 (u_edgeStep.x, 0.0), ey = vec2 (0.0, u_edgeStep.y);
    float e = max (colourDistance (sourceAt (uv - ex), sourceAt (uv + ex)),
                   colourDistance (sourceAt (uv - ey), sourceAt (uv + ey)));
    float T = mix (0.035, 0.35, u_tolerance);
    float edgeGate = 1.0 - u_protection * smoothstep (0.5 * T, T, e);
    float a = u_amount * edgeGate * smoothstep (0.04, 0.6, B.a);
    if (a <= 0.0001)
    {
        gl_FragColor = colourMode() ? swizzleOut (centre) : centre;
        return;
    }

    vec3 c = valueOf (centre);
    vec3 P = straight (B);
    vec3 S = sourceAt (uv);
    vec3 delta = vec3 (0.0);
    float total = 1.0;
    vec2 initial = flowAt (uv, vec2 (1.0, 0.0));
    float stepLength = min (1.0, u_radius);
    vec2 halfTexel = 0.5 * u_texel;

    for (int side = 0; side < 2; ++side)
    {
        vec2 direction = side == 0 ? initial : -initial;
        vec2 p = uv;
        vec3 previousSource = S;
        float pathGate = 1.0;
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
            vec4 V = fieldAt (p);
            if (! colourMode() && V.a <= 0.001)
                break;
            float weight = pathGate * exp (-2.0 * d * d / max (u_radius * u_radius, 0.001)) * smoothstep (0.04, 0.6, guide.a);
            delta += (valueOf (V) - c) * weight;
            total += weight;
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

    vec3 result = c + a * delta / total;
    gl_FragColor = colourMode() ? swizzleOut (vec4 (result * B.a, B.a)) : vec4 (result, centre.a);
}
