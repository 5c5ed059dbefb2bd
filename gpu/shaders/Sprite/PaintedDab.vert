// One corner of a painted dab. Besides the plain dab's values it may carry colour 2, the
// canvas strength and canvas offset, the dab's options and its fade-frame coordinates;
// an attribute the renderer does not stream reads as 0. The values of a dab are the same
// at its four corners, so what depends on them alone is worked out here, once a corner.
attribute vec4 a_position;
attribute vec2 a_tex_coords;
attribute vec4 a_color;
attribute float a_opacity;
attribute vec4 a_color2;
attribute vec3 a_canvas;        // canvas strength, canvas offset (x, y)
attribute vec3 a_options;
attribute vec2 a_fade1_coords;
uniform mat4 u_projection_mat;
varying vec2 tex_coord;
varying vec2 fade1_Tex_coord;
varying vec4 v_colour1;         // colour 1, its alpha times the opacity
varying vec4 v_colour2;         // colour 2, likewise
varying vec4 v_grain;           // canvas strength s, min (s / 0.35, 1), 2 - s / 2, opacity
varying vec4 v_dab;             // canvas offset (x, y), options y and z
#ifdef PATTERN_CHARACTER
// The brush pattern's random value of the dab (see "Sprite/BrushPattern.frag"), which
// depends on the dab's position alone.
uniform float u_docScale;
varying float v_character;
#endif
#ifdef EXTRA_CANVAS
attribute vec2 a_extra_canvas;  // the canvas offset of the buffers drawn beside the colour
varying vec2 v_extraCanvas;
#endif
#ifdef DAB_BATCH
attribute float a_batch;        // the number of the dab's batch (see "Sprite/WetOilMain.glsl")
varying float v_batch;
#endif
void main()
{
    gl_Position = u_projection_mat * a_position;
    tex_coord = a_tex_coords;
    fade1_Tex_coord = a_fade1_coords;
    v_colour1 = vec4 (a_color.rgb, a_color.a * a_opacity);
    v_colour2 = vec4 (a_color2.rgb, a_color2.a * a_opacity);
    float s = a_canvas.x;
    v_grain = vec4 (s, min (s / 0.35, 1.0), 2.0 - s * 0.5, a_opacity);
    v_dab = vec4 (a_canvas.yz, a_options.yz);
#ifdef DAB_BATCH
    v_batch = a_batch;
#endif
#ifdef EXTRA_CANVAS
    v_extraCanvas = a_extra_canvas;
#endif
#ifdef PATTERN_CHARACTER
#ifdef EXTRA_CANVAS
    // Beside the colour the dab's position is the second canvas offset.
    vec2 seed = floor (a_extra_canvas / max (u_docScale, 0.001) * 0.25);
#else
    vec2 seed = floor (a_canvas.yz / max (u_docScale, 0.001) * 0.25);
#endif
    v_character = fract (sin (dot (mod (seed, 512.0), vec2 (12.9898, 78.233))) * 43758.5453);
#endif
}
