// Wet pickup of the form-flow dabs: a fresh dab mixes in the wet paint under it (the
// canvas as it was before this dab, on u_formWetCanvas, premultiplied) where the photo's
// colours between the dab's centre and the pixel allow, never more than three quarters.
// Read by the dab text after the colour's grain and spill; alpha is never changed.
uniform sampler2D u_formWetCanvas;
uniform vec2 u_origImageTextureResolution;
uniform float u_formWetness;
uniform float u_formProtection;
uniform float u_formTolerance;
uniform vec2 u_formSourceCenter;     // the dab's centre, 0..1 of the whole image
uniform vec2 u_formFullResolution;   // the whole image's size
uniform vec2 u_formSpriteOffset;     // the tile's offset: image position = fragment - offset

vec3 formSource (vec2 p, vec2 R) { return swizzleIn (texture2D (u_origImage, (p + 0.5) / R)).rgb; }

float formDistance (vec3 a, vec3 b)
{
    vec3 d = abs (a - b);
    return max (d.r, max (d.g, d.b));
}

float formSourceGate (vec2 p, vec2 R, vec3 load, float tau)
{
    return 1.0 - smoothstep (0.35 * tau, tau, formDistance (formSource (p, R), load));
}

// 1 where the photo keeps the colour of the dab's centre all the way to the source
// position u (0..1), falling to 0 at the first edge; 0 beyond 64 source pixels. A
// diagonal step also tests its two corner pixels, so a one-pixel diagonal line blocks.
float formPickupGate (vec2 u)
{
    if (u_formProtection <= 0.001)
        return 1.0;
    vec2 R = max (u_origImageTextureResolution, vec2 (1.0));
    vec2 L = clamp (floor (u_formSourceCenter * R), vec2 (0.0), R - 1.0);
    vec2 T = clamp (floor (u * R), vec2 (0.0), R - 1.0);
    vec3 load = formSource (L, R);
    vec2 d = T - L;
    float len = length (d);
    if (len > 64.0)
        return 0.0;
    float tau = mix (0.035, 0.35, u_formTolerance) * mix (3.0, 0.65, u_formProtection);
    vec2 dir = d / max (len, 0.001);
    vec2 previous = L;
    float gate = 1.0;
    for (int k = 0; k < 64; ++k)
    {
        float travel = min (float (k + 1), len);
        vec2 P = clamp (floor (L + 0.5 + dir * travel), vec2 (0.0), R - 1.0);
        gate = min (gate, formSourceGate (P, R, load, tau));
        if (abs (P.x - previous.x) > 0.5 && abs (P.y - previous.y) > 0.5)
            gate = min (gate, max (formSourceGate (vec2 (P.x, previous.y), R, load, tau),
                                   formSourceGate (vec2 (previous.x, P.y), R, load, tau)));
        if (gate <= 0.001 || travel >= len)
            break;
        previous = P;
    }
    return gate;
}

vec3 formPickup (vec3 colour, float alpha)
{
    if (u_formWetness <= 0.0 || alpha <= 0.001)
        return colour;
    vec4 W = texture2D (u_formWetCanvas, gl_FragCoord.xy / u_resolution);
    float coverage = smoothstep (0.04, 0.60, W.a);
    if (coverage <= 0.001)
        return colour;
    vec3 wet = W.rgb / max (W.a, 0.02);
    vec2 position = (gl_FragCoord.xy - u_formSpriteOffset) / max (u_formFullResolution, vec2 (1.0));
    float gate = formPickupGate (position);
    float agreement = 1.0 - smoothstep (0.35, 1.0, formDistance (wet, colour));
    float pickup = min (u_formWetness * coverage * gate * mix (0.35, 1.0, agreement), 0.75);
    return mix (colour, wet, pickup);
}
