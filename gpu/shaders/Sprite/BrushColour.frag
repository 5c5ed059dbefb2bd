precision highp float;
vec4 swizzleOut (vec4 c) { return vec4 (c.a, c.r, c.g, c.b); }
vec4 swizzleIn (vec4 c) { return vec4 (c.g, c.b, c.a, c.r); }
uniform sampler2D u_brushTexture;
uniform vec2 u_resolution;
uniform vec4 u_color;
uniform float u_opacity;
uniform int u_do_use_grey_scale;
uniform vec2 u_pos;
varying vec2 tex_coord;
void main()
{
    vec4 t = texture2D (u_brushTexture, tex_coord);
    gl_FragColor = vec4 (t.rgb, t.a * u_opacity);
}
