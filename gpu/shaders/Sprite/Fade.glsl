float fadeAmount() { return texture2D (u_fadeTextureID, fade1_Tex_coord).r; }
