#pragma once

#include <cstdint>
#include <vector>

class SeededRandom;

/** A harmonious palette of colour words (PackedArgb: bytes A, R, G, B): n - 2
    saturated, bright hues spread evenly round the colour wheel from a base hue, one
    near-white and one dark complement, all opaque. n is drawn in 5..limit (limit
    kept to 6..27) and differs from the number of opaque colours of the current
    palette when that lies in 5..limit. The base hue is that of the first opaque
    current colour, else a draw. The same generator state and current palette always
    give the same palette. */
std::vector<std::uint32_t> generateRandomPalette (const std::vector<std::uint32_t>& currentPalette,
                                                  SeededRandom& random, int limit);

/** The framework generator's integer draw in 0..n-1 (0 when n is not positive). */
int drawBelow (SeededRandom& random, int n) noexcept;

namespace juce { class Random; }

/** generateRandomPalette over the framework's generator: the draws continue the
    framework generator's sequence (both are the same 48-bit generator), and the
    framework generator ends in the state the palette's draws left it in. */
std::vector<std::uint32_t> generateRandomPaletteWith (const std::vector<std::uint32_t>& currentPalette,
                                                      juce::Random& random, int limit);

/** Makes the stylized colour layer's palette randomisation use generateRandomPalette
    (called once at start-up, before any layer randomises a palette). */
void installStylizedPaletteGenerator();
