float brushAlphaAt (float dx, float dy) { return texture2D (u_brushTexture, tex_coord + vec2 (dx, dy) * 1.5 / max (u_brush_tex_resolution, vec2 (1.0))).a; }
vec3 bumpLight (vec3 rgb)
{
    float l = brushAlphaAt (-1.0, -1.0) + brushAlphaAt (-1.0, 0.0) + brushAlphaAt (-1.0, 1.0);
    float r = brushAlphaAt (1.0, -1.0) + brushAlphaAt (1.0, 0.0) + brushAlphaAt (1.0, 1.0);
    float tp = brushAlphaAt (-1.0, -1.0) + brushAlphaAt (0.0, -1.0) + brushAlphaAt (1.0, -1.0);
    float bt = brushAlphaAt (-1.0, 1.0) + brushAlphaAt (0.0, 1.0) + brushAlphaAt (1.0, 1.0);
    vec3 n = normalize (vec3 (l - r, tp - bt, 1.0));
    vec3 N = normalize (mix (vec3 (0.0, 0.0, 1.0), n, u_depth));
    float d = dot (lightNormal, N);
    if (d > lightNormal.z)
        rgb += lightColor.rgb * (d - lightNormal.z) * lightColor.a * lightAdjuster;
    else
        rgb -= lightColor.rgb * (lightNormal.z - d) * lightColor.a * shadowAdjuster;
    return rgb;
}
