// Mottle: every colour multiplied by 0.5 + n of the fractal noise, mixed in by the
// strength (0 keeps the image); alpha kept.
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
    highp vec3 mottled = c.rgb * (0.5 + n);
    gl_FragColor = swizzleOut(vec4(clamp(mix(c.rgb, mottled, strength), 0.0, 1.0), c.a));
}
