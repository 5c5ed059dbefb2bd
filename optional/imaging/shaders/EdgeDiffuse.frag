// Edge diffuse: every pass averages the pixel with eight random pixels up to
// diffuseRadius x docScale away (whole pixels); the edge map holds the pixels of
// strong edges back (weight 1 - edge for the neighbours), so colour spreads across
// flat parts and stops at edges.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

#include "RandomHash.glsl"

uniform sampler2D inputImageTexture;
uniform sampler2D edgeMap;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float seed;
uniform highp float diffuseRadius;
uniform highp float docScale;
uniform int filterPass;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 sum = texture2D(inputImageTexture, textureCoordinate);
    highp float total = 1.0;
    highp float reach = floor(max(diffuseRadius * docScale, 0.0));
    highp vec2 pixel = imagePixel();
    for (int i = 0; i < 8; i++)
    {
        highp vec2 r = hash22(pixel, seed * 5.03 + float(filterPass) * 0.37 + float(i) * 0.113);
        highp vec2 offset = clamp(floor((r * 2.0 - 1.0) * (reach + 0.5) + 0.5), -reach, reach);
        highp vec2 at = textureCoordinate + offset * vec2(texelWidth, texelHeight);
        highp float w = 1.0 - swizzleIn(texture2D(edgeMap, at)).r;
        sum += texture2D(inputImageTexture, at) * w;
        total += w;
    }
    gl_FragColor = sum / total;
}
