// CIE L*a*b* (D65, in the 8-bit encoding of the RGB-to-Lab filter) back to sRGB;
// alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;

varying highp vec2 textureCoordinate;

highp float labCurveInverse(highp float f)
{
    return f > 0.206893 ? f * f * f : (f - 16.0 / 116.0) / 7.787;
}

highp float toGamma(highp float c)
{
    c = clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * pow(c, 1.0 / 2.4) - 0.055;
}

void main()
{
    highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp float l = c.r * 100.0;
    highp float a = c.g * 255.0 - 128.0;
    highp float b = c.b * 255.0 - 128.0;
    highp float fy = (l + 16.0) / 116.0;
    highp float fx = fy + a / 500.0;
    highp float fz = fy - b / 200.0;
    highp vec3 xyz = vec3(labCurveInverse(fx) * 0.95047, labCurveInverse(fy), labCurveInverse(fz) * 1.08883);
    highp vec3 lin = vec3(dot(xyz, vec3(3.2404542, -1.5371385, -0.4985314)),
                          dot(xyz, vec3(-0.9692660, 1.8760108, 0.0415560)),
                          dot(xyz, vec3(0.0556434, -0.2040259, 1.0572252)));
    gl_FragColor = swizzleOut(vec4(toGamma(lin.r), toGamma(lin.g), toGamma(lin.b), c.a));
}
