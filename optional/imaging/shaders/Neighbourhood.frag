// One step of soft smoothing over the 3 x 3 neighbourhood: weights 1-2-1 in both
// directions, every channel alike.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;

varying highp vec2 textureCoordinate;
varying highp vec2 leftTextureCoordinate;
varying highp vec2 rightTextureCoordinate;
varying highp vec2 topTextureCoordinate;
varying highp vec2 bottomTextureCoordinate;
varying highp vec2 topLeftTextureCoordinate;
varying highp vec2 topRightTextureCoordinate;
varying highp vec2 bottomLeftTextureCoordinate;
varying highp vec2 bottomRightTextureCoordinate;

void main()
{
    highp vec4 sum = 4.0 * swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    sum += 2.0 * swizzleIn(texture2D(inputImageTexture, leftTextureCoordinate));
    sum += 2.0 * swizzleIn(texture2D(inputImageTexture, rightTextureCoordinate));
    sum += 2.0 * swizzleIn(texture2D(inputImageTexture, topTextureCoordinate));
    sum += 2.0 * swizzleIn(texture2D(inputImageTexture, bottomTextureCoordinate));
    sum += swizzleIn(texture2D(inputImageTexture, topLeftTextureCoordinate));
    sum += swizzleIn(texture2D(inputImageTexture, topRightTextureCoordinate));
    sum += swizzleIn(texture2D(inputImageTexture, bottomLeftTextureCoordinate));
    sum += swizzleIn(texture2D(inputImageTexture, bottomRightTextureCoordinate));
    gl_FragColor = swizzleOut(sum / 16.0);
}
