// Second roughening, after the second blur: both masks (red and blue) are cut at one
// half again with the fine noise map (unit 4, green), which frays the rim the way
// pigment creeps along paper fibres.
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
    highp vec4 m = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp float fine = swizzleIn(texture2D(noiseMapSource, textureCoordinate)).g - 0.5;
    highp float first = smoothstep(0.45, 0.55, m.r + fine * 0.4 * scale);
    highp float second = smoothstep(0.45, 0.55, m.b + fine * 0.4 * scale);
    gl_FragColor = swizzleOut(vec4(first, m.g, second, 1.0));
}
