// Noise-map threshold: the blurred mask (red) raised or lowered by the noise map
// (unit 4, red) around its middle, then pulled towards a soft edge, so a blurred
// shape's rim breaks up along the noise. Grey out, opaque.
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
    highp float v = smoothstep(0.3, 0.7, m + (n - 0.5) * 0.6 * scale);
    gl_FragColor = swizzleOut(vec4(v, v, v, 1.0));
}
