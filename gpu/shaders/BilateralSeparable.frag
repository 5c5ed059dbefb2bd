// One axis of a separable bilateral filter: taps -radius ... radius along the
// stage's axis, each channel weighted by a spatial Gaussian (domain sigma 18) and a
// range Gaussian of its difference from the centre. Alpha becomes 1. A range sigma
// below 0.005 (nothing set yet) counts as 0.005.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float radius;
uniform highp float blurMultiply;
uniform highp float range_sigma;

varying lowp vec2 textureCoordinate;

void main()
{
    const highp float domainSigma = 18.0;
    const highp float pi = 3.14159;
    highp float rangeSigma = max(range_sigma, 0.005);
    highp vec2 texelStep = vec2(texelWidthOffset, texelHeightOffset) * blurMultiply;
    highp vec3 centre = swizzleIn(texture2D(inputImageTexture, textureCoordinate)).rgb;

    highp vec3 sum = vec3(0.0);
    highp vec3 weightSum = vec3(0.0);
    for (float i = -32.0; i <= 32.0; i += 1.0)
    {
        if (abs(i) > radius)
            continue;
        highp vec3 tap = swizzleIn(texture2D(inputImageTexture, textureCoordinate + texelStep * i)).rgb;
        highp vec3 d = centre - tap;
        highp vec3 w = exp(-(i * i) / (2.0 * domainSigma * domainSigma)) / (2.0 * pi * domainSigma * domainSigma)
                     * exp(-(d * d) / (rangeSigma * rangeSigma));
        weightSum += w;
        sum += w * tap;
    }
    gl_FragColor = swizzleOut(vec4(sum / weightSum, 1.0));
}
