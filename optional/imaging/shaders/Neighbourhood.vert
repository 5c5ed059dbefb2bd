// The pass-through vertex stage with the eight neighbours' coordinates, one texel
// away (left and top are minus).
precision highp float;
precision highp int;

attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp float texelWidth;
uniform highp float texelHeight;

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
    gl_Position = position;
    highp vec2 dx = vec2(texelWidth, 0.0);
    highp vec2 dy = vec2(0.0, texelHeight);
    textureCoordinate = inputTextureCoordinate.xy;
    leftTextureCoordinate = textureCoordinate - dx;
    rightTextureCoordinate = textureCoordinate + dx;
    topTextureCoordinate = textureCoordinate - dy;
    bottomTextureCoordinate = textureCoordinate + dy;
    topLeftTextureCoordinate = textureCoordinate - dx - dy;
    topRightTextureCoordinate = textureCoordinate + dx - dy;
    bottomLeftTextureCoordinate = textureCoordinate - dx + dy;
    bottomRightTextureCoordinate = textureCoordinate + dx + dy;
}
