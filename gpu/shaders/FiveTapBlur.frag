// Five equal taps.
precision highp float;

uniform sampler2D inputImageTexture;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 oneStepLeftTextureCoordinate;
varying highp vec2 twoStepsLeftTextureCoordinate;
varying highp vec2 oneStepRightTextureCoordinate;
varying highp vec2 twoStepsRightTextureCoordinate;

void main()
{
    gl_FragColor = texture2D(inputImageTexture, centerTextureCoordinate) * 0.2
                 + texture2D(inputImageTexture, oneStepLeftTextureCoordinate) * 0.2
                 + texture2D(inputImageTexture, oneStepRightTextureCoordinate) * 0.2
                 + texture2D(inputImageTexture, twoStepsLeftTextureCoordinate) * 0.2
                 + texture2D(inputImageTexture, twoStepsRightTextureCoordinate) * 0.2;
}
