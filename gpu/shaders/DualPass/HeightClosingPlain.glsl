    HEIGHT_OUT = vec4 (t.rgb, t.a * v_grain.w * 0.5 * canvasFactor() * (1.0 - wet * 0.8));
