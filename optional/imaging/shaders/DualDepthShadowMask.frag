// The shade one relief casts onto another, as a grey mask (red = shade 0 .. 1). The
// depth image (unit 4, NEAREST) holds the casting relief in .r and the receiving one
// in .g, both 0 .. 1 over the casting relief's whole range in steps of depthScaler.
// The ray from a fragment towards the light rises one depth step for every step of
// shadowDisplaceX, shadowDisplaceY pixels; the fragment is in shade when, at some of
// the HARD_CODED_LENGTH steps along it, the caster stands above the ray (the shade
// grows over depthClosenessCheck). The tile's input pixels are not read.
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
uniform highp float depthClosenessCheck;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec2 towardsLight = -vec2(shadowDisplaceX * texelWidth, shadowDisplaceY * texelHeight);
    highp float receiver = swizzleIn(texture2D(depthImageTexture, textureCoordinate)).g;
    highp float shade = 0.0;
    for (float k = 1.0; k <= float(HARD_CODED_LENGTH); k += 1.0)
    {
        highp float ray = receiver + k * depthScaler;
        if (ray > 1.0 + depthClosenessCheck || shade >= 1.0)
            break;   // nothing stands that high, or the shade is already full
        highp float caster = swizzleIn(texture2D(depthImageTexture, textureCoordinate + towardsLight * k)).r;
        shade = max(shade, smoothstep(0.0, depthClosenessCheck, caster - ray));
    }
    gl_FragColor = swizzleOut(vec4(shade, shade, shade, 1.0));
}
