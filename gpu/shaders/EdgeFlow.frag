// Edge flow: even passes smooth along the flow of the orientation image (as the
// anisotropic smoothing does, HARD_CODED_LENGTH steps of DOC_SCALE texels each
// way); odd passes sharpen across it with a shock step that moves each pixel
// towards the darker or the lighter of its two neighbours across the flow.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D tensorImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform int filterPass;

varying highp vec2 textureCoordinate;

highp vec2 flowAt(highp vec2 p)
{
    highp vec4 t = swizzleIn(texture2D(tensorImageTexture, p));
    return vec2(t.r - t.b, t.a - t.g);
}

highp float lightness(highp vec4 texel)
{
    highp vec4 c = swizzleIn(texel);
    return dot(c.rgb, vec3(0.299, 0.587, 0.114));
}

void main()
{
    highp vec2 texel = vec2(texelWidth, texelHeight);
    highp vec4 centre = texture2D(inputImageTexture, textureCoordinate);
    highp vec2 start = flowAt(textureCoordinate);

    if (filterPass - (filterPass / 2) * 2 == 1)
    {
        highp float len = length(start);
        if (len < 0.004)
        {
            gl_FragColor = centre;
            return;
        }
        highp vec2 across = vec2(-start.y, start.x) / len * texel * DOC_SCALE;
        highp vec4 a = texture2D(inputImageTexture, textureCoordinate + across);
        highp vec4 b = texture2D(inputImageTexture, textureCoordinate - across);
        highp float la = lightness(a);
        highp float lb = lightness(b);
        highp float lc = lightness(centre);
        highp float laplacian = la + lb - 2.0 * lc;
        highp vec4 darker = la < lb ? a : b;
        highp vec4 lighter = la < lb ? b : a;
        gl_FragColor = laplacian > 0.0 ? mix(centre, darker, 0.5) : (laplacian < 0.0 ? mix(centre, lighter, 0.5) : centre);
        return;
    }

    const highp float steps = float(HARD_CODED_LENGTH);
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
            p += f * texel * DOC_SCALE;
            highp float w = 1.0 - i / (steps + 1.0);
            sum += texture2D(inputImageTexture, p) * w;
            total += w;
        }
    }
    gl_FragColor = sum / total;
}
