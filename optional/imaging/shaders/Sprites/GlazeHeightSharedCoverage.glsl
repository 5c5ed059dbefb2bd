// The height pass of a dab whose normal frames hold the brush's coverage in their alpha,
// texel for texel, without canvas grain and without wetness (their factors are exactly
// 1 there). Both atlases are sampled alike, so the normal texel's filtered alpha is the
// brush texel's: one fetch serves for both. A transparent texel gives alpha 0, which
// leaves the buffer as it was.
void main()
{
    vec4 nt = texture2D (u_normalTexture, tex_coord);
    if (nt.a == 0.0)
        discard;
    vec3 n = nt.rgb * 2.0 - 1.0;
    gl_FragColor = vec4 (n * 0.5 + 0.5, nt.a * nt.a * v_grain.w);
}
