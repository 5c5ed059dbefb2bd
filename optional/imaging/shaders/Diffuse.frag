// Diffuse: every pass moves each pixel's colour from a random pixel up to diffuse x
// docScale pixels away (a whole-pixel offset, drawn anew for every pass and seed).
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

#include "RandomHash.glsl"

uniform sampler2D inputImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform highp float diffuse;
uniform highp float seed;
uniform highp float docScale;
uniform int filterPass;

varying highp vec2 textureCoordinate;

void main()
{
    highp float reach = floor(max(diffuse * docScale, 0.0));
    highp vec2 r = hash22(imagePixel(), seed * 7.31 + float(filterPass) * 1.37);
    highp vec2 offset = floor((r * 2.0 - 1.0) * (reach + 0.5) + 0.5);
    offset = clamp(offset, -reach, reach);
    highp vec2 at = textureCoordinate + offset * vec2(texelWidth, texelHeight);
    gl_FragColor = texture2D(inputImageTexture, at);
}
