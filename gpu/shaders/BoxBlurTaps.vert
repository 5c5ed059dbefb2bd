// Centre and the step between tap pairs (one texel along the stage's axis times the spread).
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSpread;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 tapStep;

void main()
{
    gl_Position = position;
    centerTextureCoordinate = inputTextureCoordinate.xy;
    tapStep = vec2(texelWidthOffset, texelHeightOffset) * blurSpread;
}
