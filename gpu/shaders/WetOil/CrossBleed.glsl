// Cross-bleed: colour pulled sideways across the flow in finger-like strokes. Built
// with WITHOUT_DEBUG_VIEW defined (a debug view of 0) the text leaves the view out.
uniform sampler2D u_colorTexture;
uniform float u_debugView;
varying vec2 textureCoordinate;

void main()
{
    vec2 uv = textureCoordinate;
    vec2 texel = vec2 (texelWidth, texelHeight);
    vec2 fragPx = uv / texel + u_tileOrigin;
    vec4 centre = swizzleIn (texture2D (u_colorTexture, uv));
    float cover = smoothstep (0.2, 0.9, centre.a);
    float coherence = 1.0;
    float edge = 1.0;
    if (u_hasGating != 0)
    {
        vec4 gate = swizzleIn (gatingAt (uv));
        coherence = smoothstep (0.10, 0.35, gate.r);
        edge = 1.0 - smoothstep (0.60, 0.90, gate.g);
    }
    float where = cover * coherence * edge;
#ifndef WITHOUT_DEBUG_VIEW
    if (u_debugView > 0.5)
    {
        gl_FragColor = swizzleOut (vec4 (cover, coherence, edge, 1.0) * max (centre.a, 0.5));
        return;
    }
#endif
    if (where < 0.004 || (u_hasStripe == 0 && ! HAS_BRUSH_PATTERN) || u_crossBleed < 0.004)
    {
        gl_FragColor = swizzleOut (centre);
        return;
    }

    vec2 flow0 = flowOr (uv, vec2 (1.0, 0.0));
    vec4 stripe = swizzleIn (stripeAt (uv));
    vec4 fp = pullParameters (stripe, fragPx, uv, flow0);
    float participation = participationOf (fp, stripe);
    float core = coreOf (fp);
    float reachPx = (4.0 + 14.0 * u_crossBleed) * u_docScale * fp.z;
    vec2 half_;
    vec4 march = fingerMarch (uv, flow0, fp.y, reachPx / 6.0, half_);

    float reachW = smoothstep (0.5, 2.0, march.z);
    vec4 cEnd = swizzleIn (texture2D (u_colorTexture, march.xy));
    vec4 cMid = swizzleIn (texture2D (u_colorTexture, half_));
    float endCov = smoothstep (0.04, 0.60, cEnd.a);
    float midCov = smoothstep (0.04, 0.60, cMid.a);
    vec3 centreColour = centre.rgb / max (centre.a, 0.02);
    vec3 source = mix (cMid.rgb / max (cMid.a, 0.02), cEnd.rgb / max (cEnd.a, 0.02), endCov);
    float sourceCoverage = max (endCov, midCov * 0.8);
    float diff = dot (abs (source - centreColour), vec3 (0.333));
    float guard = 1.0 - smoothstep (0.80, 1.20, diff);

    float w = where * participation * core * fp.w * sourceCoverage * guard * reachW * (0.75 + 0.25 * u_crossBleed);
    vec3 result = mix (centreColour, source, min (w, 0.97));
    // The dither repeats every 512 pixels, keeping the sine's argument below 2^16 (see the dab text).
    result += vec3 ((fract (sin (dot (mod (floor (fragPx), 512.0) + 0.5, vec2 (12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0)
            * (HAS_BRUSH_PATTERN ? min (w, 1.0) : 1.0);
    gl_FragColor = swizzleOut (vec4 (result * centre.a, centre.a));
}
