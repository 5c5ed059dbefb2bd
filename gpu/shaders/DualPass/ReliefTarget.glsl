    // The relief pass's value ("DualPass/ReliefMain.glsl") beside the height's: the
    // brush's alpha and the wetness are those the height read.
    float a = t.a;
    float crown = smoothstep (0.0, 0.6, a);
    float h = (0.35 + 0.65 * v_dab.z) * (1.0 - u_heightCrown * (1.0 - crown));
    RELIEF_OUT = vec4 (h, h, h, a * v_grain.w * (1.0 - wet * 0.8));
