// The height pass of a dab with normal frames, without canvas grain and without
// wetness (their factors are exactly 1 there). A transparent brush texel gives alpha 0,
// which leaves the buffer as it was: the fragment is let go before its normal is read.
void main()
{
    vec4 t = texture2D (u_brushTexture, tex_coord);
    if (t.a == 0.0)
        discard;
    vec4 nt = texture2D (u_normalTexture, tex_coord);
    vec3 n = nt.rgb * 2.0 - 1.0;
    gl_FragColor = vec4 (n * 0.5 + 0.5, nt.a * t.a * v_grain.w);
}
