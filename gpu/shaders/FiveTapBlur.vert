// Centre and taps at 1.5 and 3.5 steps on either side along the stage's axis.
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSize;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 oneStepLeftTextureCoordinate;
varying highp vec2 twoStepsLeftTextureCoordinate;
varying highp vec2 oneStepRightTextureCoordinate;
varying highp vec2 twoStepsRightTextureCoordinate;

void main()
{
    gl_Position = position;
    highp vec2 offset = vec2(texelWidthOffset, texelHeightOffset) * blurSize;
    centerTextureCoordinate = inputTextureCoordinate.xy;
    oneStepLeftTextureCoordinate = inputTextureCoordinate.xy - offset * 1.5;
    twoStepsLeftTextureCoordinate = inputTextureCoordinate.xy - offset * 3.5;
    oneStepRightTextureCoordinate = inputTextureCoordinate.xy + offset * 1.5;
    twoStepsRightTextureCoordinate = inputTextureCoordinate.xy + offset * 3.5;
}
