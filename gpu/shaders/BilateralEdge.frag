// Alpha-guided darkening: a 26 x 26 blur whose range weight compares alpha values,
// so edges of the alpha channel stop it; each colour channel then takes the
// smaller of the blur and the centre (the filter only darkens). Alpha is kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float radius;
uniform highp float blurMultiply;
uniform highp float range_sigma;
uniform int filterPass;

varying lowp vec2 textureCoordinate;

#define SIGMA 10.0

highp float normpdf(highp float x, highp float sigma)
{
    return 0.39894 * exp(-0.5 * x * x / (sigma * sigma)) / sigma;
}

void main()
{
    highp float rangeSigma = max(range_sigma, 0.005);
    highp vec2 texelStep = vec2(texelWidth, texelHeight) * blurMultiply;
    highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp float bZ = 1.0 / normpdf(0.0, rangeSigma);

    highp vec3 acc = vec3(0.0);
    highp float z = 0.0;
    for (float j = -12.5; j <= 12.5; j += 1.0)
    {
        for (float i = -12.5; i <= 12.5; i += 1.0)
        {
            highp vec4 cc = swizzleIn(texture2D(inputImageTexture, textureCoordinate + texelStep * vec2(i, j)));
            highp float factor = normpdf(cc.a - c.a, rangeSigma) * bZ * normpdf(j, SIGMA) * normpdf(i, SIGMA);
            z += factor;
            acc += factor * cc.rgb;
        }
    }
    highp vec3 blurred = z > 0.0 ? acc / z : c.rgb;
    gl_FragColor = swizzleOut(vec4(min(blurred, c.rgb), c.a));
}
