#pragma once

/** Fills the layer and sub-layer prototype registries with every class the program
    builds, in the application's order (once at start-up; a class already registered
    is not registered again). */
void registerApplicationPrototypes();
