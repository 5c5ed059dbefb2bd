float canvasGrain (float k)
{
    vec2 res = max (u_canvasTextureResolution, vec2 (1.0));
    vec2 w = (gl_FragCoord.xy + u_tileOrigin + v_dab.xy) / max (u_canvasTextureScale, 0.0001);
    vec2 p = mod (w, res);
    float v = 1.0 - texture2D (u_canvasTexture, p / res).r;
    float s = v_grain.x;
    float b = v_grain.y;
    return (1.0 - b) + b * min (contrast (v, s * k) * v_grain.z, 1.0);
}
