// Shadow of one relief (.r of the depth image, unit 4, NEAREST) cast onto another
// (.g): the fragment is in shade when, t of the way towards the light, the casting
// relief rises above the receiving one here by more than t of the range plus the
// closeness check. HARD_CODED_LENGTH steps (one per depth step) are taken; the
// shade is the share of the last closenessAccuracy steps that found an occluder.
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
uniform highp float depthClosenessCheck;
uniform highp float closenessAccuracy;

varying highp vec2 textureCoordinate;

void main()
{
    const highp float steps = float(HARD_CODED_LENGTH);
    highp vec4 colour = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec2 towardsLight = -vec2(shadowDisplaceX * texelWidth, shadowDisplaceY * texelHeight);
    highp float receiver = swizzleIn(texture2D(depthImageTexture, textureCoordinate)).g;
    highp float range = max(maxDepth - minDepth, 1.0e-4);
    highp float hits = 0.0;
    for (float k = 1.0; k <= steps; k += 1.0)
    {
        highp float t = k / steps;
        highp float caster = swizzleIn(texture2D(depthImageTexture, textureCoordinate + towardsLight * t)).r;
        if ((caster - receiver) / range > t + depthClosenessCheck)
            hits += 1.0;
    }
    highp float shade = clamp(hits / max(closenessAccuracy, 1.0), 0.0, 1.0);
    gl_FragColor = swizzleOut(vec4(colour.rgb * (1.0 - 0.5 * shade), colour.a));
}
