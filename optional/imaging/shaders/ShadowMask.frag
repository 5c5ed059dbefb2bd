// The shade a relief casts, as a grey mask (red = shade 0 .. 1). The depth image
// (unit 4, NEAREST) holds the relief in .r (0 .. 1 over the whole field's range); a
// point of full height throws its shadow shadowDisplaceX, shadowDisplaceY pixels
// away. A fragment is in shade when some point between it and the light, t of the
// way along the displacement, rises above it by more than t of the range. With
// groundOnly set only the ground (depth near its minimum) takes shade, as under a
// raised cut-out.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D depthImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float depthScaler;
uniform highp float shadowDisplaceX;
uniform highp float shadowDisplaceY;
uniform highp float groundOnly;

varying highp vec2 textureCoordinate;

highp float depthAt(highp vec2 p)
{
    return swizzleIn(texture2D(depthImageTexture, p)).r;
}

void main()
{
    highp vec2 towardsLight = -vec2(shadowDisplaceX * texelWidth, shadowDisplaceY * texelHeight);
    highp float own = depthAt(textureCoordinate);
    highp float shade = 0.0;
    for (float k = 1.0; k <= 32.0; k += 1.0)
    {
        highp float t = k / 32.0;
        highp float rise = depthAt(textureCoordinate + towardsLight * t) - own;
        shade = max(shade, smoothstep(0.0, depthScaler * 4.0, rise - t));
    }
    shade *= 1.0 - groundOnly * smoothstep(0.0, depthScaler * 4.0, own);
    gl_FragColor = swizzleOut(vec4(shade, shade, shade, 1.0));
}
