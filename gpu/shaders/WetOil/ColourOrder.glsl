precision highp float;
precision highp int;
vec4 swizzleOut (vec4 c) { return vec4 (c.a, c.r, c.g, c.b); }
vec4 swizzleIn (vec4 c) { return vec4 (c.g, c.b, c.a, c.r); }
