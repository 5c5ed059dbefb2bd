precision highp float;
vec4 swizzleOut (vec4 c) { return vec4 (c.a, c.r, c.g, c.b); }
vec4 swizzleIn (vec4 c) { return vec4 (c.g, c.b, c.a, c.r); }
float contrast (float x, float c) { return (x - 0.5) * max (c + 1.0, 0.0) + 0.5; }
float brightness (float x, float b) { return x + b; }
vec4 contrastPixel (vec4 p, float c) { return vec4 ((p.rgb - 0.5) * max (c + 1.0, 0.0) + 0.5, p.a) * vec4 (p.a, p.a, p.a, 1.0); }
vec4 brightnessPixel (vec4 p, float b) { return vec4 (p.rgb + b, p.a) * vec4 (p.a, p.a, p.a, 1.0); }
uniform sampler2D u_brushTexture;
uniform vec2 u_resolution;
uniform vec2 u_photoOrigin;       // the photo covers u_photoResolution pixels of the whole picture
uniform vec2 u_photoResolution;   // from u_photoOrigin on (the picture's size from 0 but for a cut photo)
uniform int u_do_use_grey_scale;
uniform sampler2D u_canvasTexture;
uniform vec2 u_canvasTextureResolution;
uniform float u_canvasTextureScale;
uniform vec2 u_tileOrigin;   // where the pass's pixel (0, 0) lies in the whole picture (a tile's top-left)
uniform sampler2D u_origImage;
uniform float u_spill;
uniform vec4 lightColor;
uniform vec3 lightNormal;
uniform float u_depth;
uniform float lightAdjuster;
uniform float shadowAdjuster;
uniform vec2 u_brush_tex_resolution;
uniform sampler2D u_fadeTextureID;
uniform sampler2D u_normalTexture;
varying vec2 tex_coord;
varying vec2 fade1_Tex_coord;
varying vec4 v_colour1;
varying vec4 v_colour2;
varying vec4 v_grain;
varying vec4 v_dab;
