// The eight neighbours and the centre of each fragment, one texel apart.
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp float texelWidth;
uniform highp float texelHeight;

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
    gl_Position = position;
    highp vec2 t = inputTextureCoordinate.xy;
    highp vec2 dx = vec2(texelWidth, 0.0);
    highp vec2 dy = vec2(0.0, texelHeight);
    highp vec2 dxy = vec2(texelWidth, texelHeight);
    highp vec2 dxNegY = vec2(texelWidth, -texelHeight);

    textureCoordinate = t;
    leftTextureCoordinate = t - dx;
    rightTextureCoordinate = t + dx;
    topTextureCoordinate = t - dy;
    topLeftTextureCoordinate = t - dxy;
    topRightTextureCoordinate = t + dxNegY;
    bottomTextureCoordinate = t + dy;
    bottomLeftTextureCoordinate = t - dxNegY;
    bottomRightTextureCoordinate = t + dxy;
}
