uniform int u_hasNormals;
vec3 normalLight (vec3 rgb)
{
    if (u_hasNormals == 0) return rgb;
    vec2 px = 1.0 / max (u_brush_tex_resolution, vec2 (1.0));
    vec4 s = vec4 (0.0);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
        {
            float w = (i == 0 && j == 0) ? 0.200 : ((i == 0 || j == 0) ? 0.123 : 0.077);
            s += w * texture2D (u_normalTexture, tex_coord + vec2 (float (i), float (j)) * px);
        }
    vec3 n = normalize (vec3 (s.r - 0.5, s.g - 0.5, 0.5));
    vec3 N = normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth));
    float f = s.a * v_dab.z;
    float d = dot (N, lightNormal);
    if (d > lightNormal.z)
        rgb += lightColor.rgb * (d - lightNormal.z) * lightColor.a * lightAdjuster * f;
    else
        rgb -= lightColor.rgb * clamp ((lightNormal.z - d) / (lightNormal.z + 1.0), 0.0, 1.0) * lightColor.a * shadowAdjuster * f;
    return rgb;
}
