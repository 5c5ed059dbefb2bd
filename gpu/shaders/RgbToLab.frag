// sRGB to CIE L*a*b* (D65). Encoding in 8-bit channels: R = L / 100,
// G = a / 255 + 128 / 255, B = b / 255 + 128 / 255 (a, b in -128 ... 127); alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;

varying highp vec2 textureCoordinate;

highp float toLinear(highp float c)
{
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

highp float labCurve(highp float t)
{
    return t > 0.008856 ? pow(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0;
}

void main()
{
    highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec3 lin = vec3(toLinear(c.r), toLinear(c.g), toLinear(c.b));
    highp float x = dot(lin, vec3(0.4124564, 0.3575761, 0.1804375)) / 0.95047;
    highp float y = dot(lin, vec3(0.2126729, 0.7151522, 0.0721750));
    highp float z = dot(lin, vec3(0.0193339, 0.1191920, 0.9503041)) / 1.08883;
    highp float fx = labCurve(x);
    highp float fy = labCurve(y);
    highp float fz = labCurve(z);
    highp float l = 116.0 * fy - 16.0;
    highp float a = 500.0 * (fx - fy);
    highp float b = 200.0 * (fy - fz);
    gl_FragColor = swizzleOut(vec4(l / 100.0, (a + 128.0) / 255.0, (b + 128.0) / 255.0, c.a));
}
