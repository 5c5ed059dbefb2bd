// One pass of a separable binomial blur (1 4 6 4 1) / 16: even passes across, odd
// passes down, so passes in pairs give a round blur that widens with their count.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform int filterPass;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec2 stride = (filterPass - (filterPass / 2) * 2) == 0 ? vec2(texelWidth, 0.0) : vec2(0.0, texelHeight);
    highp vec4 sum = 6.0 * swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    sum += 4.0 * swizzleIn(texture2D(inputImageTexture, textureCoordinate - stride));
    sum += 4.0 * swizzleIn(texture2D(inputImageTexture, textureCoordinate + stride));
    sum += swizzleIn(texture2D(inputImageTexture, textureCoordinate - 2.0 * stride));
    sum += swizzleIn(texture2D(inputImageTexture, textureCoordinate + 2.0 * stride));
    gl_FragColor = swizzleOut(sum / 16.0);
}
