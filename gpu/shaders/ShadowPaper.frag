// Shadow of a relief cast onto the image by one light. The depth image (unit 4,
// NEAREST) holds the relief in .r (0 .. 1 over the field's range); a point of full
// height throws its shadow shadowDisplaceX, shadowDisplaceY pixels away. The
// fragment is in shade when some point between it and the light, t of the way
// along the displacement, rises above it by more than t of the range; the colour
// is then darkened by up to one half. HARD_CODED_LENGTH is unused here.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D depthImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float minDepth;
uniform highp float maxDepth;
uniform highp float depthScaler;
uniform highp float shadowDisplaceX;
uniform highp float shadowDisplaceY;

varying highp vec2 textureCoordinate;

highp float depthAt(highp vec2 p)
{
    return clamp(swizzleIn(texture2D(depthImageTexture, p)).r, minDepth, maxDepth);
}

void main()
{
    highp vec4 colour = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec2 towardsLight = -vec2(shadowDisplaceX * texelWidth, shadowDisplaceY * texelHeight);
    highp float own = depthAt(textureCoordinate);
    highp float range = max(maxDepth - minDepth, 1.0e-4);
    highp float shade = 0.0;
    for (float k = 1.0; k <= 32.0; k += 1.0)
    {
        highp float t = k / 32.0;
        highp float rise = (depthAt(textureCoordinate + towardsLight * t) - own) / range;
        shade = max(shade, smoothstep(0.0, depthScaler * 4.0, rise - t));
    }
    gl_FragColor = swizzleOut(vec4(colour.rgb * (1.0 - 0.5 * shade), colour.a));
}
