void main()
{
    vec4 t = texture2D (u_brushTexture, tex_coord);
    if (u_do_use_grey_scale == 0)
    {
        gl_FragColor = vec4 (t.r * t.a, t.r * t.a, t.r * t.a, t.a * u_opacity);
        return;
    }
    vec4 c1 = vec4 (u_color.rgb, u_color.a * u_opacity * t.a);
    vec4 c2 = vec4 (u_color2.rgb, u_color2.a * u_opacity * t.a);
