#pragma once

#include <juce_core/juce_core.h>

/** What one request to the maker's web service gave. */
struct OnlineAnswer
{
    bool ok = false;              ///< a 2xx answer read whole within the limits
    long status = 0;              ///< the HTTP status (0 when none arrived)
    juce::MemoryBlock body;       ///< the answer (empty unless ok)
    juce::String error;           ///< why it failed (no address, no personal data)

    /** The body as UTF-8 text (empty unless ok); each byte that starts no
        well-formed UTF-8 sequence reads as U+FFFD. */
    juce::String asText() const;
};

/** One HTTP request to the maker's web service (libcurl), on the calling thread.

    Every request carries the program's two extra header lines (hostHeaderLine,
    connectionHeaderLine), only http and https are spoken (also after a redirect,
    at most 5), TLS certificates and host names are verified, the whole request
    ends after the time-out, and an answer longer than the limit is cut off and
    counts as failed; so does any status outside 200..299. A request made on a
    juce::Thread ends early when that thread is asked to exit. Addresses are never
    handed to a shell and never logged. */
class OnlineRequest
{
public:
    struct Options
    {
        int timeoutMs = 15000;
        int answerLimitBytes = 8 << 20;
    };

    /** GET of the address. */
    static OnlineAnswer get (const juce::String& url, const Options& options);

    /** POST of the body with its content type. */
    static OnlineAnswer post (const juce::String& url, const juce::String& contentType,
                              const juce::MemoryBlock& body, const Options& options);

    /** "Host: " followed by the address's host (with its port when it names
        one) and " " (the line's own ending is added by the sender). */
    static juce::String hostHeaderLine (const juce::String& url);

    /** True for an http or https address without line breaks: the only links
        from the network the program opens or requests. */
    static bool isWebAddress (const juce::String& url);

    /** "Connection : keep - alive". */
    static juce::String connectionHeaderLine();

private:
    static OnlineAnswer perform (const juce::String& url, const juce::String* contentType,
                                 const juce::MemoryBlock* body, const Options& options);
};
