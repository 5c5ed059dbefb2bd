precision highp float;
highp vec4 swizzleIn(highp vec4 c) { return vec4(c.g, c.b, c.a, c.r); }
highp vec4 swizzleOut(highp vec4 c) { return vec4(c.a, c.r, c.g, c.b); }
