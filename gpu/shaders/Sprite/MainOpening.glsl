void main()
{
    vec4 t = texture2D (u_brushTexture, tex_coord);
    // Where the brush has no alpha the result's alpha is 0 and blending keeps the target.
    if (t.a == 0.0)
        discard;
    if (u_do_use_grey_scale == 0)
    {
        gl_FragColor = vec4 (t.r * t.a, t.r * t.a, t.r * t.a, t.a * v_grain.w);
        return;
    }
    vec4 c1 = vec4 (v_colour1.rgb, v_colour1.a * t.a);
    vec4 c2 = vec4 (v_colour2.rgb, v_colour2.a * t.a);
