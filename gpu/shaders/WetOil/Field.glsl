// Field pass: the height (normal) or relief buffer melted along the flow and dragged
// with the same finger pulls as the paint. The field is read as stored. Built with
// WITHOUT_DRAG defined (a drag strength of 0) the text leaves the pulls out; built with
// TWO_FIELDS defined as well (after the draw-buffers extension's directive) it melts a
// second field (u_secondFieldTexture) into the second draw buffer along the same flow,
// each field the very expressions of its own run.
#ifdef TWO_FIELDS
#define FIELD_OUT gl_FragData[0]
uniform sampler2D u_secondFieldTexture;
#else
#define FIELD_OUT gl_FragColor
#endif
uniform sampler2D u_fieldTexture;
uniform float u_amount;
uniform float u_reliefDrag;
uniform float u_furrow;
uniform float u_isNormalMap;
varying vec2 textureCoordinate;

void main()
{
    vec2 uv = textureCoordinate;
    vec2 texel = vec2 (texelWidth, texelHeight);
    vec2 fragPx = uv / texel + u_tileOrigin;
    vec4 centre = texture2D (u_fieldTexture, uv);
#ifdef TWO_FIELDS
    vec4 centre2 = texture2D (u_secondFieldTexture, uv);
#endif
    float gate = 1.0;
    if (u_hasGating != 0)
    {
        vec4 g = swizzleIn (gatingAt (uv));
        gate = smoothstep (0.12, 0.45, g.r) * (1.0 - smoothstep (0.55, 0.85, g.g));
    }
    float melt = u_amount * gate;
    float drag = u_reliefDrag * gate;
    if (melt < 0.004 && drag < 0.004)
    {
        FIELD_OUT = centre;
#ifdef TWO_FIELDS
        gl_FragData[1] = centre2;
#endif
        return;
    }

    vec2 flow0 = flowOr (uv, vec2 (1.0, 0.0));
    vec4 result = centre;
#ifdef TWO_FIELDS
    vec4 result2 = centre2;
#endif
    if (melt >= 0.004)
    {
        vec2 d = vec2 (-flow0.y, flow0.x) * u_docScale * 1.5 * texel;
        vec4 sum = centre;
#ifdef TWO_FIELDS
        vec4 sum2 = centre2;
#endif
        float count = 1.0;
        for (int side = 0; side < 2; side++)
        {
            vec2 pos = uv;
            vec2 stepVector = side == 0 ? d : -d;
            for (int i = 0; i < 4; i++)
            {
                pos += stepVector;
                vec2 flowS = flowOr (pos, flow0);
                float matchW = smoothstep (0.70, 0.92, abs (dot (flow0, flowS)));
                sum += texture2D (u_fieldTexture, pos) * matchW;
#ifdef TWO_FIELDS
                sum2 += texture2D (u_secondFieldTexture, pos) * matchW;
#endif
                count += matchW;
            }
        }
        result = mix (centre, sum / count, melt);
#ifdef TWO_FIELDS
        result2 = mix (centre2, sum2 / count, melt);
#endif
    }

#ifndef WITHOUT_DRAG
    if ((u_hasStripe != 0 || HAS_BRUSH_PATTERN) && drag >= 0.004)
    {
        vec4 stripe = swizzleIn (stripeAt (uv));
        vec4 fp = pullParameters (stripe, fragPx, uv, flow0);
        float participation = participationOf (fp, stripe);
        float core = coreOf (fp);
        float reachPx = (4.0 + 14.0 * u_crossBleed) * u_docScale * fp.z;
        vec2 half_;
        vec4 march = fingerMarch (uv, flow0, fp.y, reachPx / 6.0, half_);
        float reachW = smoothstep (0.5, 2.0, march.z);
        vec4 dragged = texture2D (u_fieldTexture, march.xy);
        float rw = drag * participation * core * fp.w * reachW;
        result.rgb = mix (result.rgb, dragged.rgb, min (rw, 0.9));
        if (u_isNormalMap > 0.5)
        {
            float f = HAS_BRUSH_PATTERN ? patternAt (uv, flow0).g - 0.5
                                             : 0.5 * (stripe.g - 0.5) + 0.25 * sin (stripe.r * 60.0);
            result.xy += flow0 * f * u_furrow * rw * 0.5;
        }
    }
#endif
    FIELD_OUT = result;
#ifdef TWO_FIELDS
    gl_FragData[1] = result2;
#endif
}
