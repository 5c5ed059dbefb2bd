// Edge-aware smoothing along the flow: as the anisotropic smoothing, but every
// sample along the streamline is weighted down by the edge map ("edgeMap", grey)
// with a Gaussian of width SIGMA, so the smoothing does not carry colour over
// edges. The flow is read as the mean of the 2 x 2 tensor texels around the point
// (tensorWidth x tensorHeight texels), which steadies the streamline.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D tensorImageTexture;
uniform sampler2D edgeMap;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float tensorWidth;
uniform highp float tensorHeight;
uniform highp float SIGMA;

varying highp vec2 textureCoordinate;

highp vec2 flowAt(highp vec2 p)
{
    highp vec2 half_ = 0.5 / vec2(max(tensorWidth, 1.0), max(tensorHeight, 1.0));
    highp vec4 t = swizzleIn(texture2D(tensorImageTexture, p + vec2(-half_.x, -half_.y)))
                 + swizzleIn(texture2D(tensorImageTexture, p + vec2(half_.x, -half_.y)))
                 + swizzleIn(texture2D(tensorImageTexture, p + vec2(-half_.x, half_.y)))
                 + swizzleIn(texture2D(tensorImageTexture, p + vec2(half_.x, half_.y)));
    return vec2(t.r - t.b, t.a - t.g) * 0.25;
}

highp float edgeWeight(highp vec2 p)
{
    highp float edge = swizzleIn(texture2D(edgeMap, p)).r;
    highp float s = max(SIGMA, 1.0e-3);
    return exp(-(edge * edge) / (2.0 * s * s));
}

void main()
{
    const highp float steps = float(HARD_CODED_LENGTH);
    highp vec2 stepSize = vec2(texelWidth, texelHeight) * DOC_SCALE;
    highp vec4 sum = texture2D(inputImageTexture, textureCoordinate);
    highp float total = 1.0;
    highp vec2 start = flowAt(textureCoordinate);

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
            p += f * stepSize;
            highp float w = (1.0 - i / (steps + 1.0)) * edgeWeight(p);
            sum += texture2D(inputImageTexture, p) * w;
            total += w;
        }
    }
    gl_FragColor = sum / total;
}
