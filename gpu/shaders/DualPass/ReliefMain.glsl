void main()
{
    float a = texture2D (u_brushTexture, tex_coord).a;
    float crown = smoothstep (0.0, 0.6, a);
    float h = (0.35 + 0.65 * v_dab.z) * (1.0 - u_heightCrown * (1.0 - crown));
    gl_FragColor = vec4 (h, h, h, a * v_grain.w * (1.0 - wetness() * 0.8));
}
