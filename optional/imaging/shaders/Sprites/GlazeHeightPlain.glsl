// The height pass of a dab without normal frames (its colours stand for the normal),
// without canvas grain and without wetness (their factors are exactly 1 there). A
// transparent brush texel gives alpha 0, which leaves the buffer as it was.
void main()
{
    vec4 t = texture2D (u_brushTexture, tex_coord);
    if (t.a == 0.0)
        discard;
    gl_FragColor = vec4 (t.rgb, t.a * v_grain.w * 0.5);
}
