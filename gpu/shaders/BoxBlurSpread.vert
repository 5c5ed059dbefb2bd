// The generated box blur's vertex stage: the centre and the step between tap pairs
// (one texel along the stage's axis times BOX_SPREAD, baked in).
attribute vec4 position;
attribute vec2 inputTextureCoordinate;

uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 texelOffset;

void main()
{
    gl_Position = position;
    highp vec2 offset = vec2(texelWidthOffset*BOX_SPREAD, texelHeightOffset*BOX_SPREAD);
    texelOffset = offset;
    centerTextureCoordinate = inputTextureCoordinate;
}
