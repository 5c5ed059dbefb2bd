// The four direct neighbours of each fragment: left, right, below (next row), above.
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp float texelWidth;
uniform highp float texelHeight;

varying highp vec2 textureCoordinate0;
varying highp vec2 textureCoordinate1;
varying highp vec2 textureCoordinate2;
varying highp vec2 textureCoordinate3;

void main()
{
    gl_Position = position;
    textureCoordinate0 = inputTextureCoordinate.xy + vec2(-texelWidth, 0.0);
    textureCoordinate1 = inputTextureCoordinate.xy + vec2(texelWidth, 0.0);
    textureCoordinate2 = inputTextureCoordinate.xy + vec2(0.0, texelHeight);
    textureCoordinate3 = inputTextureCoordinate.xy + vec2(0.0, -texelHeight);
}
