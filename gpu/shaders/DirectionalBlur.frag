// The nine rotated taps: centre weight 0.5, every other tap 1, normalised.
precision highp float;

uniform sampler2D inputImageTexture;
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
    highp vec4 sum = texture2D(inputImageTexture, centerTextureCoordinate) * 0.5;
    sum += texture2D(inputImageTexture, oneStepLeftTextureCoordinate);
    sum += texture2D(inputImageTexture, twoStepsLeftTextureCoordinate);
    sum += texture2D(inputImageTexture, threeStepsLeftTextureCoordinate);
    sum += texture2D(inputImageTexture, fourStepsLeftTextureCoordinate);
    sum += texture2D(inputImageTexture, oneStepRightTextureCoordinate);
    sum += texture2D(inputImageTexture, twoStepsRightTextureCoordinate);
    sum += texture2D(inputImageTexture, threeStepsRightTextureCoordinate);
    sum += texture2D(inputImageTexture, fourStepsRightTextureCoordinate);
    gl_FragColor = sum / 8.5;
}
