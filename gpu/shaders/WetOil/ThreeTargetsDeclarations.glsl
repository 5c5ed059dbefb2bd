// The uniforms the relief and brush-pattern values add to the height pass's (see
// ThreeTargetsClosing.glsl).
uniform float u_heightCrown;
varying float v_character;
uniform sampler2D u_patternNormalTexture;
