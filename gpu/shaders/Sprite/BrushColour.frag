precision highp float;
uniform sampler2D u_brushTexture;
varying vec2 tex_coord;
varying float v_opacity;
void main()
{
    vec4 t = texture2D (u_brushTexture, tex_coord);
    gl_FragColor = vec4 (t.rgb, t.a * v_opacity);
}
