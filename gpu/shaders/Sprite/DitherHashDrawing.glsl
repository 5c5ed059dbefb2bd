// Draws the dither hash into a float texture of the pass's size, the value in red.
// Sprite/DitherHash.glsl follows this text with the definition of ditherHash.
precision highp float;

mediump float ditherHash();

void main()
{
    gl_FragColor = vec4 (ditherHash(), 0.0, 0.0, 1.0);
}
