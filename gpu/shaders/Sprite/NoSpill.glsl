float spillFactor (vec3 q) { return 1.0; }
