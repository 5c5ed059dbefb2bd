precision highp float;
uniform sampler2D u_brushTexture;
uniform int u_do_use_grey_scale;
varying vec2 tex_coord;
varying vec4 v_colour1;
varying float v_opacity;
void main()
{
    vec4 t = texture2D (u_brushTexture, tex_coord);
    if (u_do_use_grey_scale > 0)
        gl_FragColor = vec4 (v_colour1.rgb, v_colour1.a * t.a);
    else
        gl_FragColor = vec4 (t.r * t.a, t.r * t.a, t.r * t.a, t.a * v_opacity);
}
