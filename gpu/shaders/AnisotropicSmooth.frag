// Smoothing along the flow of the orientation image ("tensorImageTexture", written
// by the tensor-angle filter): the colour is averaged over a streamline traced
// HARD_CODED_LENGTH steps of DOC_SCALE texels each way, with weights falling
// linearly along it. The walk stops where the flow fades out, so areas without
// structure keep their pixels.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D tensorImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;

varying highp vec2 textureCoordinate;

highp vec2 flowAt(highp vec2 p)
{
    highp vec4 t = swizzleIn(texture2D(tensorImageTexture, p));
    return vec2(t.r - t.b, t.a - t.g);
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
            highp float w = 1.0 - i / (steps + 1.0);
            sum += texture2D(inputImageTexture, p) * w;
            total += w;
        }
    }
    gl_FragColor = sum / total;
}
