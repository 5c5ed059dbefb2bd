float luma (vec3 x) { return sqrt (0.241 * x.r * x.r + 0.691 * x.g * x.g + 0.068 * x.b * x.b); }
float spillFactor (vec3 q)
{
    if (u_spill == 0.0) return 1.0;
    vec3 o = swizzleIn (texture2D (u_origImage, (gl_FragCoord.xy + u_tileOrigin - u_photoOrigin) / u_photoResolution)).rgb;
    return 1.0 - min (abs (luma (q) - luma (o)) * 1.65 * u_spill, 1.0);
}
