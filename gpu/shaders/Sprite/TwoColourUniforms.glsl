uniform int u_hasFade;
