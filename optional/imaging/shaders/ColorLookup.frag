// Colour lookup through a 512 x 512 table of 8 x 8 squares of 64 x 64: the square
// floor(blue x 63) (row-major) holds red along x and green along y. The two squares
// around the blue level are sampled and mixed by its fraction; "strength" mixes the
// looked-up colour with the input's. Alpha kept.
precision highp float;

highp vec4 swizzleIn(highp vec4 c);
highp vec4 swizzleOut(highp vec4 c);

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform highp float strength;

varying highp vec2 textureCoordinate;

void main()
{
    highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp float blue = c.b * 63.0;

    highp vec2 square1;
    square1.y = floor(floor(blue) / 8.0);
    square1.x = floor(blue) - square1.y * 8.0;
    highp vec2 square2;
    square2.y = floor(ceil(blue) / 8.0);
    square2.x = ceil(blue) - square2.y * 8.0;

    highp vec2 inSquare = vec2(0.5 / 512.0) + (0.125 - 1.0 / 512.0) * c.rg;
    highp vec4 colour1 = swizzleIn(texture2D(inputImageTexture2, square1 * 0.125 + inSquare));
    highp vec4 colour2 = swizzleIn(texture2D(inputImageTexture2, square2 * 0.125 + inSquare));
    highp vec4 looked = mix(colour1, colour2, fract(blue));

    gl_FragColor = swizzleOut(mix(c, vec4(looked.rgb, c.a), strength));
}
