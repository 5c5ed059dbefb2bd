// Seven taps along the stage's axis, -3 ... 3 steps of blurSpread texels.
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSpread;

varying highp vec2 TextCoordOut0;
varying highp vec2 TextCoordOut1;
varying highp vec2 TextCoordOut2;
varying highp vec2 TextCoordOut3;
varying highp vec2 TextCoordOut4;
varying highp vec2 TextCoordOut5;
varying highp vec2 TextCoordOut6;

void main()
{
    gl_Position = position;
    highp vec2 stepVector = vec2(texelWidthOffset * blurSpread, texelHeightOffset * blurSpread);
    TextCoordOut0 = inputTextureCoordinate.xy - 3.0 * stepVector;
    TextCoordOut1 = inputTextureCoordinate.xy - 2.0 * stepVector;
    TextCoordOut2 = inputTextureCoordinate.xy - stepVector;
    TextCoordOut3 = inputTextureCoordinate.xy;
    TextCoordOut4 = inputTextureCoordinate.xy + stepVector;
    TextCoordOut5 = inputTextureCoordinate.xy + 2.0 * stepVector;
    TextCoordOut6 = inputTextureCoordinate.xy + 3.0 * stepVector;
}
