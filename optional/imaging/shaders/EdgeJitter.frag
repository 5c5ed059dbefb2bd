// Edge jitter: every pass takes each pixel from a random pixel nearby (whole-pixel
// offsets of up to jitterRadius x docScale, scaled by the edge strength here), but
// only when the edge map there differs from here by at most edgeDifference; flat
// parts of the edge map (0) keep their pixels.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

#include "RandomHash.glsl"

uniform sampler2D inputImageTexture;
uniform sampler2D edgeMap;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float seed;
uniform highp float jitterRadius;
uniform highp float edgeDifference;
uniform highp float docScale;
uniform int filterPass;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 own = texture2D(inputImageTexture, textureCoordinate);
    highp float edge = swizzleIn(texture2D(edgeMap, textureCoordinate)).r;
    highp float reach = floor(max(jitterRadius * docScale, 0.0));
    highp vec2 r = hash22(imagePixel(), seed * 3.17 + float(filterPass) * 0.71);
    highp vec2 offset = clamp(floor((r * 2.0 - 1.0) * (reach * edge + 0.5) + 0.5), -reach, reach);
    highp vec2 at = textureCoordinate + offset * vec2(texelWidth, texelHeight);
    highp float there = swizzleIn(texture2D(edgeMap, at)).r;
    gl_FragColor = abs(there - edge) <= edgeDifference ? texture2D(inputImageTexture, at) : own;
}
