#pragma once

// The fuzz input as a web service's answer, as the program reads every answer.

#include "app/online/OnlineRequest.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fuzzinput
{
    /** The input's text as an answer gives it (malformed UTF-8 made well-formed);
        nothing for an input over 256 KiB, which the answer limit keeps out anyway. */
    inline std::optional<juce::String> answerText (const uint8_t* data, size_t size)
    {
        if (size > (1u << 18))
            return std::nullopt;
        OnlineAnswer answer;
        answer.ok = true;
        answer.body.append (data, size);
        return answer.asText();
    }
}
