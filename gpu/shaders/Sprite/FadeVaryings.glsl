varying vec2 fade1_Tex_coord;
varying vec2 fade2_Tex_coord;
