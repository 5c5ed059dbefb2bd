float canvasGrain (float k)
{
    vec2 res = max (u_canvasTextureResolution, vec2 (1.0));
    vec2 w = (gl_FragCoord.xy + u_pos) / max (u_canvasTextureScale, 0.0001);
    vec2 p = mod (w, res);
    float v = 1.0 - texture2D (u_canvasTexture, p / res).r;
    float s = u_canvasTextureStrength;
    float b = min (s / 0.35, 1.0);
    return (1.0 - b) + b * min (contrast (v, s * k) * (2.0 - s * 0.5), 1.0);
}
