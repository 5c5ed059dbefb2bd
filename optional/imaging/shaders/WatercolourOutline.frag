// Outline pass of one palette entry: pigment gathers at the rim of a wash, so inside
// the region the paint darkens towards outlineColor where neighbours up to two texels
// away belong to another region, by perceivedColor and the outline's alpha.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D accumulateWetTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float colorID;
uniform highp float perceivedColor;
uniform highp vec4 outlineColor;

varying highp vec2 textureCoordinate;

highp float otherRegionAt(highp vec2 offset)
{
    highp float id = swizzleIn(texture2D(inputImageTexture, textureCoordinate + offset * vec2(texelWidth, texelHeight))).g;
    return abs(id - colorID) < 0.0025 ? 0.0 : 1.0;
}

void main()
{
    highp vec4 paint = swizzleIn(texture2D(accumulateWetTexture, textureCoordinate));
    highp float id = swizzleIn(texture2D(inputImageTexture, textureCoordinate)).g;
    if (abs(id - colorID) >= 0.0025)
    {
        gl_FragColor = swizzleOut(vec4(paint.rgb, id));
        return;
    }
    highp float rim = 0.0;
    rim += otherRegionAt(vec2(1.0, 0.0)) + otherRegionAt(vec2(-1.0, 0.0));
    rim += otherRegionAt(vec2(0.0, 1.0)) + otherRegionAt(vec2(0.0, -1.0));
    rim += 0.5 * (otherRegionAt(vec2(2.0, 0.0)) + otherRegionAt(vec2(-2.0, 0.0)));
    rim += 0.5 * (otherRegionAt(vec2(0.0, 2.0)) + otherRegionAt(vec2(0.0, -2.0)));
    highp float amount = clamp(rim / 4.0, 0.0, 1.0) * clamp(perceivedColor, 0.0, 1.0) * outlineColor.a;
    highp vec3 darkened = paint.rgb * mix(vec3(1.0), outlineColor.rgb, 0.6);
    gl_FragColor = swizzleOut(vec4(mix(paint.rgb, darkened, amount), id));
}
