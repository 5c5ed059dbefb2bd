// Grain: the fractal noise added to every colour channel around its middle,
// (n - 0.5) x strength; alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

#include "NoiseFunctions.glsl"

uniform sampler2D inputImageTexture;
uniform highp float strength;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp float n = fractalNoise(imagePixel());
    gl_FragColor = swizzleOut(vec4(clamp(c.rgb + (n - 0.5) * strength, 0.0, 1.0), c.a));
}
