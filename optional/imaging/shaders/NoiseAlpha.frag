// Fills the tile with the fractal noise of its pixels: grey (n, n, n) and opaque;
// the red channel is what the alpha image receives.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

#include "NoiseFunctions.glsl"

varying highp vec2 textureCoordinate;

void main()
{
    highp float n = fractalNoise(imagePixel());
    gl_FragColor = swizzleOut(vec4(n, n, n, 1.0));
}
