#pragma once

/** The thirteen values that shape the stroke chains of the brush family's generator.
    A subclass answers its own set from Impressionism::getStrokeChainParameters. */
struct StrokeChainParameters
{
    float lengthGain = 1.0f;           ///< P0: chain length gain
    float widthGain = 0.65f;           ///< P1: wF = q c P1 + 1
    float dabLengthGain = 0.35f;       ///< P2: lF = q c P2 + 1
    float stepFraction = 0.5f;         ///< P3: step between chain dabs, fraction of the centre dab's height
    float overlap = 0.55f;             ///< P4: overlap option of the non-first dabs (capped at 0.85)
    float fullEdge = 0.12f;            ///< P5: edge strength that counts as a full edge (at least 0.01)
    float unused = 0.6f;               ///< P6: not read by the generator
    float frameSwitchChance = 0.5f;    ///< P7: chance per dab of switching brush frame along the chain
    float crossBlend = 0.0f;           ///< P8: colour blend across the chain's width (off at 0.01 or less)
    float shapeWeight = 1.0f;          ///< P9: weight of coherence and edge in the chain's shape
    float option2Variation = 0.0f;     ///< P10: variation of option 2 along the chain (off at 0.01 or less)
    float thinningRelief = 0.0f;       ///< P11: thinning relief for long chains (off at 0)
    float thinningFullAmount = 1.0f;   ///< P12: chain amount at which the thinning relief is complete
};
