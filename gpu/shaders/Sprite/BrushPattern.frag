// The brush pattern of a dab: paint loading (red), groove (green), a random value
// constant over cells of 4 x the document scale around the dab's position (blue)
// and coverage (alpha).
precision highp float;
uniform sampler2D u_brushTexture;
uniform sampler2D u_normalTexture;
uniform float u_docScale;
varying vec2 tex_coord;
varying vec4 v_grain;   // opacity in w
varying vec4 v_dab;     // the dab's position in x and y
void main()
{
    vec4 brush = texture2D (u_brushTexture, tex_coord);
    vec3 normal = texture2D (u_normalTexture, tex_coord).rgb * 2.0 - 1.0;
    float loading = clamp (brush.r * 0.85 + length (normal.xy) * 0.15, 0.0, 1.0);
    float groove = clamp (0.5 + (normal.x + normal.y) * 0.25, 0.0, 1.0);
    vec2 seed = floor (v_dab.xy / max (u_docScale, 0.001) * 0.25);
    // The cell numbers repeat every 512 cells: the sine's argument stays below 2^16, past
    // which the GL's sine may not be a number (far tiles of a very large picture).
    float character = fract (sin (dot (mod (seed, 512.0), vec2 (12.9898, 78.233))) * 43758.5453);
    gl_FragColor = vec4 (loading, groove, character, brush.a * v_grain.w);
}
