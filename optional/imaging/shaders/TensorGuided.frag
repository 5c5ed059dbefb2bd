// Tensor-guided smoothing: every pass averages the pixel along the streamline of the
// tensor image's flow (r - b, g - a), HARD_CODED_LENGTH steps of Scale pixels each
// way, weighted by a Gaussian of width SIGMA x the walk's length; "seed" shifts the
// first step by a random fraction so repeated passes do not band.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

#include "RandomHash.glsl"

uniform sampler2D inputImageTexture;
uniform sampler2D tensors;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float seed;
uniform highp float SIGMA;
uniform highp float tensorWidth;
uniform highp float tensorHeight;
uniform highp float Scale;
uniform int filterPass;

varying highp vec2 textureCoordinate;

highp vec2 flowAt(highp vec2 p)
{
    highp vec4 t = swizzleIn(texture2D(tensors, p));
    return vec2(t.r - t.b, t.g - t.a);
}

void main()
{
    highp vec2 texel = vec2(texelWidth, texelHeight);
    highp vec4 centre = texture2D(inputImageTexture, textureCoordinate);
    highp vec2 start = flowAt(textureCoordinate);
    const highp float steps = float(HARD_CODED_LENGTH);
    highp float spread = max(SIGMA, 0.05) * steps;
    highp float jitter = 0.5 + 0.5 * hash12(imagePixel(), seed + float(filterPass) * 0.29);
    highp vec4 sum = centre;
    highp float total = 1.0;
    for (int side = 0; side < 2; side++)
    {
        highp vec2 p = textureCoordinate;
        highp vec2 heading = side == 0 ? start : -start;
        for (float i = 1.0; i <= steps; i += 1.0)
        {
            highp vec2 f = flowAt(p);
            highp float len = length(f);
            if (len < 0.004)
                break;
            f /= len;
            if (dot(f, heading) < 0.0)
                f = -f;
            heading = f;
            p += f * texel * Scale * (i == 1.0 ? jitter : 1.0);
            highp float w = exp(-(i * i) / (2.0 * spread * spread));
            sum += texture2D(inputImageTexture, p) * w;
            total += w;
        }
    }
    gl_FragColor = sum / total;
}
