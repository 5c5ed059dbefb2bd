precision highp float;
uniform sampler2D u_brushTexture;
uniform float u_heightCrown;
varying vec2 tex_coord;
varying vec4 v_grain;   // opacity in w
varying vec4 v_dab;     // options y and z in z and w
