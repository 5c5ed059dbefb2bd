// Nine taps along a rotated axis: the centre and pairs at 1.5, 3.5, 5.5, 7.5 steps.
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSpread;
uniform highp float angle;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 oneStepLeftTextureCoordinate;
varying highp vec2 twoStepsLeftTextureCoordinate;
varying highp vec2 threeStepsLeftTextureCoordinate;
varying highp vec2 fourStepsLeftTextureCoordinate;
varying highp vec2 oneStepRightTextureCoordinate;
varying highp vec2 twoStepsRightTextureCoordinate;
varying highp vec2 threeStepsRightTextureCoordinate;
varying highp vec2 fourStepsRightTextureCoordinate;

void main()
{
    gl_Position = position;
    highp mat2 rotation = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
    highp vec2 t = inputTextureCoordinate.xy;
    highp vec2 o1 = (vec2(1.5 * texelWidthOffset, texelHeightOffset) * blurSpread) * rotation;
    highp vec2 o2 = (vec2(3.5 * texelWidthOffset, texelHeightOffset) * blurSpread) * rotation;
    highp vec2 o3 = (vec2(5.5 * texelWidthOffset, texelHeightOffset) * blurSpread) * rotation;
    highp vec2 o4 = (vec2(7.5 * texelWidthOffset, texelHeightOffset) * blurSpread) * rotation;
    centerTextureCoordinate = t;
    oneStepLeftTextureCoordinate = t - o1;
    twoStepsLeftTextureCoordinate = t - o2;
    threeStepsLeftTextureCoordinate = t - o3;
    fourStepsLeftTextureCoordinate = t - o4;
    oneStepRightTextureCoordinate = t + o1;
    twoStepsRightTextureCoordinate = t + o2;
    threeStepsRightTextureCoordinate = t + o3;
    fourStepsRightTextureCoordinate = t + o4;
}
