#pragma once

/** Registers this library's painting effects under their class names, so a saved stack
    that names one of them re-creates it. Nothing in the program offers or registers
    them; tests, sample programs and benchmarks call this. Calling it again registers
    nothing twice. */
void registerDormantEffects();
