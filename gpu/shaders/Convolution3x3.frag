// Weighted sum of the 3 x 3 neighbourhood, all four channels, unclamped.
precision highp float;

uniform sampler2D inputImageTexture;
uniform mediump mat3 convolutionMatrix;

varying highp vec2 textureCoordinate;
varying highp vec2 leftTextureCoordinate;
varying highp vec2 rightTextureCoordinate;
varying highp vec2 topTextureCoordinate;
varying highp vec2 topLeftTextureCoordinate;
varying highp vec2 topRightTextureCoordinate;
varying highp vec2 bottomTextureCoordinate;
varying highp vec2 bottomLeftTextureCoordinate;
varying highp vec2 bottomRightTextureCoordinate;

void main()
{
    mediump vec4 topLeft = texture2D(inputImageTexture, topLeftTextureCoordinate);
    mediump vec4 top = texture2D(inputImageTexture, topTextureCoordinate);
    mediump vec4 topRight = texture2D(inputImageTexture, topRightTextureCoordinate);
    mediump vec4 left = texture2D(inputImageTexture, leftTextureCoordinate);
    mediump vec4 centre = texture2D(inputImageTexture, textureCoordinate);
    mediump vec4 right = texture2D(inputImageTexture, rightTextureCoordinate);
    mediump vec4 bottomLeft = texture2D(inputImageTexture, bottomLeftTextureCoordinate);
    mediump vec4 bottom = texture2D(inputImageTexture, bottomTextureCoordinate);
    mediump vec4 bottomRight = texture2D(inputImageTexture, bottomRightTextureCoordinate);

    mediump vec4 sum = topLeft * convolutionMatrix[0][0] + top * convolutionMatrix[0][1] + topRight * convolutionMatrix[0][2];
    sum += left * convolutionMatrix[1][0] + centre * convolutionMatrix[1][1] + right * convolutionMatrix[1][2];
    sum += bottomLeft * convolutionMatrix[2][0] + bottom * convolutionMatrix[2][1] + bottomRight * convolutionMatrix[2][2];
    gl_FragColor = sum;
}
