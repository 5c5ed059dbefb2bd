#pragma once

#include <cstddef>
#include <cstdint>

class SpriteList;
class SxImageRgbaBytes;

/* Fingerprints of what a render step reads, so that a render can keep the result of a
   step whose inputs are the same as the render before's (64-bit, FNV-1a style mixing). */

/** A 64-bit fingerprint of everything a sprite renderer streams for a dab list, in list
    order: place, pivot, quad, size, rotation, texture coordinates, sheet and frame,
    colours, opacity, canvas strength and options. Two lists with the same fingerprint
    draw the same picture with the same sheets; a render keeps what it drew from a list
    while the fingerprint stays. */
std::uint64_t dabListFingerprint (const SpriteList& dabs);

/** Mixes the bytes into a running fingerprint (FNV-1a, 64 bit). */
std::uint64_t mixFingerprint (std::uint64_t fingerprint, const void* bytes, size_t count) noexcept;

/** A fingerprint of the image's size and every pixel (rows hashed in bands on several threads). */
std::uint64_t imageFingerprint (const SxImageRgbaBytes& image);

/** The starting value of a fingerprint. */
constexpr std::uint64_t kFingerprintStart = 14695981039346656037ull;
