// The charcoal grain: anchored at the renderer's fixed canvas offset rather than at each
// dab, so neighbouring dabs show one continuous grain; even at strength 0 a tenth of it
// stays.
uniform vec2 canvasOffset;
float canvasGrain (float k)
{
    vec2 res = max (u_canvasTextureResolution, vec2 (1.0));
    vec2 w = (gl_FragCoord.xy + canvasOffset) / max (u_canvasTextureScale, 0.0001);
    float t = 1.0 - texture2D (u_canvasTexture, mod (w, res) / res).r;
    float blend = (0.1 + 0.9 * v_grain.x) / 0.35;
    return min (t * blend, 1.0);
}
