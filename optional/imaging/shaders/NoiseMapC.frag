// The second stage of the two-stage noise-map filter: the blurred first stage (red)
// thresholded against the second noise map (unit 4, green), a finer break-up of the
// rim than the first stage's. Grey out, opaque.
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
    highp float n = swizzleIn(texture2D(noiseMapSource, textureCoordinate)).g;
    highp float v = smoothstep(0.4, 0.6, m + (n - 0.5) * 0.35 * scale);
    gl_FragColor = swizzleOut(vec4(v, v, v, 1.0));
}
