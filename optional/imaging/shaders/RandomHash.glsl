// Repeatable per-pixel random numbers: the same pixel of the whole image, seed and
// pass always give the same values, whatever tile draws it.
uniform highp vec2 tileOffset;

highp vec2 imagePixel()
{
    return tileOffset + floor(gl_FragCoord.xy);
}

highp float hash12(highp vec2 p, highp float salt)
{
    highp vec3 q = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973) + salt * 0.6180339);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

highp vec2 hash22(highp vec2 p, highp float salt)
{
    return vec2(hash12(p, salt), hash12(p + vec2(57.0, 113.0), salt + 0.5));
}
