// The pass-through vertex stage with the texel size declared (the fragment stages
// that use it read it themselves).
precision highp float;
precision highp int;

attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp float texelWidth;
uniform highp float texelHeight;

varying highp vec2 textureCoordinate;

void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
