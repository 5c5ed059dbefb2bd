// First roughening of a blurred region mask: the rim moves in and out with the
// coarse noise maps of the packed noise tile (unit 4: red coarse map 1, blue coarse
// map 2), once for the mask that claims brightness and colour (red) and once for the
// second brightness mask (blue). Green keeps the blurred mask.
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
    highp vec4 noise = swizzleIn(texture2D(noiseMapSource, textureCoordinate));
    highp float first = smoothstep(0.3, 0.7, m + (noise.r - 0.5) * 0.8 * scale);
    highp float second = smoothstep(0.3, 0.7, m + (noise.b - 0.5) * 0.8 * scale);
    gl_FragColor = swizzleOut(vec4(first, m, second, 1.0));
}
