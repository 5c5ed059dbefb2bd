// Noise-map grain: the blurred mask (red) multiplied by the noise map (unit 4, red)
// where the mask is partly covered, leaving full and empty parts alone. Grey out,
// opaque.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D noiseMapSource;
uniform highp float seed;
uniform highp float scale;
uniform highp vec2 noiseMapSize;

varying highp vec2 textureCoordinate;

void main()
{
    highp float m = swizzleIn(texture2D(inputImageTexture, textureCoordinate)).r;
    highp float n = swizzleIn(texture2D(noiseMapSource, textureCoordinate)).r;
    highp float partial = 4.0 * m * (1.0 - m);
    highp float v = clamp(m * mix(1.0, 0.5 + n, partial * scale), 0.0, 1.0);
    gl_FragColor = swizzleOut(vec4(v, v, v, 1.0));
}
