// Pass-through vertex stage with a highp texture coordinate.
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

varying highp vec2 textureCoordinate;

void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
