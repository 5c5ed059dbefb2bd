// What the brush pattern's value (PatternTarget.glsl) reads besides the height's.
varying float v_character;
uniform sampler2D u_patternNormalTexture;
