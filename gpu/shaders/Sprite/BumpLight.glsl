float brushAlphaAt (float dx, float dy) { return texture2D (u_brushTexture, tex_coord + vec2 (dx, dy) * 1.5 / max (u_brush_tex_resolution, vec2 (1.0))).a; }
vec3 bumpLight (vec3 rgb)
{
    float a00 = brushAlphaAt (-1.0, -1.0), a10 = brushAlphaAt (0.0, -1.0), a20 = brushAlphaAt (1.0, -1.0);
    float a01 = brushAlphaAt (-1.0, 0.0), a21 = brushAlphaAt (1.0, 0.0);
    float a02 = brushAlphaAt (-1.0, 1.0), a12 = brushAlphaAt (0.0, 1.0), a22 = brushAlphaAt (1.0, 1.0);
    float l = a00 + a01 + a02;
    float r = a20 + a21 + a22;
    float tp = a00 + a10 + a20;
    float bt = a02 + a12 + a22;
    vec3 n = normalize (vec3 (l - r, tp - bt, 1.0));
    vec3 N = normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth));
    float d = dot (lightNormal, N);
    if (d > lightNormal.z)
        rgb += lightColor.rgb * (d - lightNormal.z) * lightColor.a * lightAdjuster;
    else
        rgb -= lightColor.rgb * (lightNormal.z - d) * lightColor.a * shadowAdjuster;
    return rgb;
}
