precision highp float;
uniform sampler2D u_brushTexture;
uniform float u_opacity;
uniform vec3 u_options;
uniform float u_heightCrown;
varying vec2 tex_coord;
