// Wet pass: the paint runs along the flow of the tensor image ((r - b, g - a) of
// unit 3), HARD_CODED_LENGTH steps of DOC_SCALE pixels each way, but only within its
// own region (green of the region tile on unit 4, which the paint carries in its
// alpha since the first fill pass) and only between similar colours
// (a range weight of width SIGMA), so washes soften and granulate while region
// rims stay put.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D tensorImageTexture;
uniform sampler2D regionTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float DOC_SCALE;
uniform highp float SIGMA;
uniform int filterPass;

varying highp vec2 textureCoordinate;

highp vec2 flowAt(highp vec2 p)
{
    highp vec4 t = swizzleIn(texture2D(tensorImageTexture, p));
    return vec2(t.r - t.b, t.g - t.a);
}

void main()
{
    highp vec2 texel = vec2(texelWidth, texelHeight);
    highp vec4 centre = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp float ownRegion = swizzleIn(texture2D(regionTexture, textureCoordinate)).g;
    highp vec2 start = flowAt(textureCoordinate);
    if (length(start) < 0.004)
        start = (filterPass - (filterPass / 2) * 2) == 0 ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    const highp float steps = float(HARD_CODED_LENGTH);
    highp float range = max(SIGMA, 1.0 / 255.0);
    highp vec3 sum = centre.rgb;
    highp float total = 1.0;
    // The walk reads whole texels: it keeps its way from the start pixel apart and
    // reads the texel that way rounds to, so it reads the same pixels in any tile.
    highp vec2 startPixel = floor(gl_FragCoord.xy);
    for (int side = 0; side < 2; side++)
    {
        highp vec2 way = vec2(0.0);
        highp vec2 q = textureCoordinate;
        highp vec2 heading = side == 0 ? start : -start;
        for (float i = 1.0; i <= steps; i += 1.0)
        {
            highp vec2 f = flowAt(q);
            highp float len = length(f);
            f = len < 0.004 ? heading : f / len;
            if (dot(f, heading) < 0.0)
                f = -f;
            heading = f;
            way += f * DOC_SCALE;
            q = (startPixel + floor(way + 0.5) + 0.5) * texel;
            highp vec4 there = swizzleIn(texture2D(inputImageTexture, q));
            if (abs(there.a - ownRegion) >= 0.0025)
                break;
            highp vec3 c = there.rgb;
            highp vec3 d = c - centre.rgb;
            highp float w = exp(-dot(d, d) / (2.0 * range * range)) * (1.0 - i / (steps + 1.0));
            sum += c * w;
            total += w;
        }
    }
    gl_FragColor = swizzleOut(vec4(sum / total, ownRegion));
}
