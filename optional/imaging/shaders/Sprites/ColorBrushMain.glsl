// The brush's own colours toned toward the dab colour by sepiaStrength (0: the brush
// texel, 1: the dab colour at the brush's alpha), then the canvas grain at the dab's
// position with the dab's texture strength.
uniform float sepiaStrength;
void main()
{
    vec4 c = texture2D (u_brushTexture, tex_coord);
    c.a *= v_grain.w;
    vec4 colour = vec4 (c.rgb * (1.0 - sepiaStrength) + v_colour1.rgb * sepiaStrength, c.a);
    colour.a *= canvasGrain (0.125);
    gl_FragColor = colour;
}
