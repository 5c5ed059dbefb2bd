// Centre and the two neighbours blurSize texels away along the stage's axis.
attribute vec4 position;
attribute vec4 inputTextureCoordinate;

uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSize;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 leftTextureCoordinate;
varying highp vec2 rightTextureCoordinate;

void main()
{
    gl_Position = position;
    highp vec2 offset = blurSize * vec2(texelWidthOffset, texelHeightOffset);
    centerTextureCoordinate = inputTextureCoordinate.xy;
    leftTextureCoordinate = inputTextureCoordinate.xy - offset;
    rightTextureCoordinate = inputTextureCoordinate.xy + offset;
}
