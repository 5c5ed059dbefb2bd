// Fill pass of one palette entry: inside the entry's region (green of the region
// tile = colorID) the pigment is glazed over what is on the paper (multiplied, as
// transparent paint darkens), denser for darker entries (perceivedColor is the
// darkness) and a little lighter where the second brightness mask left the region
// out. Pigment settles unevenly in the paper's grain: the density varies by up to
// 12 % from pixel to pixel (drawn from the pixel's place in the whole painting and
// the entry), which the wet passes then draw out along the flow. Outside the region
// the paper stays. Alpha carries the pixel's region ID, which the wet passes read
// beside the paint (the painting is made opaque when it is read back).
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

#include "RandomHash.glsl"

uniform sampler2D inputImageTexture;
uniform sampler2D accumulateWetTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float colorID;
uniform highp float perceivedColor;
uniform highp vec4 fillColor;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 region = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec4 paper = swizzleIn(texture2D(accumulateWetTexture, textureCoordinate));
    highp float inside = abs(region.g - colorID) < 0.0025 ? 1.0 : 0.0;
    highp float settled = 0.88 + 0.24 * hash12(imagePixel(), colorID * 255.0);
    highp float density = clamp((0.8 + 0.2 * perceivedColor) * (region.b > 0.0 ? 1.0 : 0.85) * settled, 0.0, 1.0);
    highp vec3 glazed = paper.rgb * mix(vec3(1.0), fillColor.rgb, density);
    gl_FragColor = swizzleOut(vec4(mix(paper.rgb, glazed, inside), region.g));
}
