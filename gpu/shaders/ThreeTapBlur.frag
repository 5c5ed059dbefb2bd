// 0.2 centre, 0.4 each neighbour: below one texel the neighbours mix with the centre.
precision highp float;

uniform sampler2D inputImageTexture;

varying highp vec2 centerTextureCoordinate;
varying highp vec2 leftTextureCoordinate;
varying highp vec2 rightTextureCoordinate;

void main()
{
    gl_FragColor = texture2D(inputImageTexture, centerTextureCoordinate) * 0.20
                 + texture2D(inputImageTexture, leftTextureCoordinate) * 0.40
                 + texture2D(inputImageTexture, rightTextureCoordinate) * 0.40;
}
