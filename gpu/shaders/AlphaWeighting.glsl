// Straight and premultiplied colour for alpha-weighted kernels. A transparent
// texel has no colour to recover: it comes out black (it carries no weight).
highp vec4 deMultiplyAlpha(highp vec4 c)
{
    if (c.a <= 0.0)
        return vec4(0.0);
    return vec4(c.rgb / c.a, c.a);
}

highp vec4 preMultiplyAlpha(highp vec4 c)
{
    return vec4(c.rgb * c.a, c.a);
}
