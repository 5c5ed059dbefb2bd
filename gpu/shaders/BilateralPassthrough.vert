// Pass-through vertex stage with a lowp texture coordinate.
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

varying lowp vec2 textureCoordinate;

void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
