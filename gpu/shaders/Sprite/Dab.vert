// One corner of a dab: its place in the target (already turned and moved there), its
// brush texture coordinates, colour 1 and opacity. The values of a dab are the same at
// its four corners, so the varyings carry them unchanged to every pixel of the dab.
attribute vec4 a_position;
attribute vec2 a_tex_coords;
attribute vec4 a_color;
attribute float a_opacity;
uniform mat4 u_projection_mat;
varying vec2 tex_coord;
varying vec4 v_colour1;   // colour 1, its alpha times the opacity
varying float v_opacity;
void main()
{
    gl_Position = u_projection_mat * a_position;
    tex_coord = a_tex_coords;
    v_colour1 = vec4 (a_color.rgb, a_color.a * a_opacity);
    v_opacity = a_opacity;
}
