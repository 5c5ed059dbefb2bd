/*
 * Carries out one blocking HTTP transfer with libcurl and turns its outcome into an OnlineAnswer.
 * get and post both lead to perform, which checks the address, sets up a handle of its own and
 * runs it; during the run libcurl calls receive for incoming data and progress to learn whether to
 * stop. The two callbacks share no global state: receive works on the Transfer on perform's stack,
 * and progress asks the calling thread. Callers read asText() for text, which repairs malformed
 * UTF-8 first.
 */
#include "app/online/OnlineRequest.h"

#include <curl/curl.h>

namespace
{
    struct Transfer
    {
        juce::MemoryOutputStream out;
        size_t limit = 0;
        bool overLimit = false;
    };

    size_t receive (char* data, size_t size, size_t count, void* context)
    {
        auto& t = *static_cast<Transfer*> (context);
        const size_t n = size * count;
        // Checked before writing, so the buffer never grows past the limit. Returning fewer bytes
        // than were offered makes libcurl stop with a write error; the flag lets perform tell this
        // case from other failures.
        if (t.out.getDataSize() + n > t.limit)
        {
            t.overLimit = true;
            return 0;   // ends the transfer
        }
        t.out.write (data, n);
        return n;
    }

    int progress (void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // A nonzero result aborts the transfer. On a thread that is not a juce::Thread, such as
        // the message thread, the answer is 0, and only the time-out or the size limit cuts the
        // request short.
        return juce::Thread::currentThreadShouldExit() ? 1 : 0;
    }

    bool initialiseOnce()
    {
        // A function-local static is initialised once even when several threads arrive together. A
        // failure is remembered too, so later requests fail without trying again.
        static const bool ready = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return ready;
    }

    /** The length of the well-formed UTF-8 sequence at b[0] (of n bytes left), or 0. */
    size_t utf8SequenceLength (const juce::uint8* b, size_t n)
    {
        const auto within = [] (juce::uint8 c, int low, int high) { return c >= low && c <= high; };
        if (b[0] < 0x80)
            return 1;
        size_t length = 0;
        int low = 0x80, high = 0xBF;   // the second byte's range
        // The narrowed second-byte ranges keep out overlong forms (after 0xE0 and 0xF0),
        // surrogates (after 0xED) and values above U+10FFFF (after 0xF4). Lead bytes 0x80 to 0xC1
        // and 0xF5 upwards match no branch and leave length at 0.
        if (within (b[0], 0xC2, 0xDF))      length = 2;
        else if (b[0] == 0xE0)              length = 3, low = 0xA0;
        else if (b[0] == 0xED)              length = 3, high = 0x9F;
        else if (within (b[0], 0xE1, 0xEF)) length = 3;
        else if (b[0] == 0xF0)              length = 4, low = 0x90;
        else if (b[0] == 0xF4)              length = 4, high = 0x8F;
        else if (within (b[0], 0xF1, 0xF3)) length = 4;
        // The length test must come before b[1] is read, as the lead byte may be the last one
        // left.
        if (length == 0 || length > n || ! within (b[1], low, high))
            return 0;
        for (size_t i = 2; i < length; ++i)
            if (! within (b[i], 0x80, 0xBF))
                return 0;
        return length;
    }
}

bool OnlineRequest::isWebAddress (const juce::String& url)
{
    // Line breaks are refused because the address also goes into a header line, where one would
    // begin a new header.
    return (url.startsWithIgnoreCase ("http://") || url.startsWithIgnoreCase ("https://")) && ! url.containsAnyOf ("\r\n");
}

juce::String OnlineAnswer::asText() const
{
    if (! ok)
        return {};
    // The framework's strings step over malformed UTF-8 differently forwards and
    // backwards (a search from the end can run off the text), so every byte that
    // starts no well-formed sequence becomes U+FFFD.
    const auto* b = static_cast<const juce::uint8*> (body.getData());
    const size_t n = body.getSize();
    juce::MemoryOutputStream text (n + 16);
    for (size_t i = 0; i < n;)
    {
        const size_t length = utf8SequenceLength (b + i, n - i);
        if (length == 0)
        {
            // Only one byte is skipped, so the next may start a sound sequence. For 41 E2 82, the
            // 41 is copied, E2 wants three bytes but has two, and 82 cannot lead, giving "A" and
            // two U+FFFD.
            text.write ("\xEF\xBF\xBD", 3);
            ++i;
            continue;
        }
        text.write (b + i, length);
        i += length;
    }
    return juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) text.getDataSize());
}

juce::String OnlineRequest::hostHeaderLine (const juce::String& url)
{
    const juce::String afterScheme = url.fromFirstOccurrenceOf ("://", false, false);
    // For "u@h:81/p?q" after the scheme, the cuts leave "u@h:81", and dropping the user part gives
    // "Host: h:81 ". Without "://" the host comes out empty; perform has ruled that out
    // beforehand.
    juce::String authority = afterScheme.upToFirstOccurrenceOf ("/", false, false)
                                        .upToFirstOccurrenceOf ("?", false, false)
                                        .upToFirstOccurrenceOf ("#", false, false);
    authority = authority.fromLastOccurrenceOf ("@", false, false);
    return "Host: " + authority + " ";
}

juce::String OnlineRequest::connectionHeaderLine()
{
    return "Connection : keep - alive";
}

OnlineAnswer OnlineRequest::get (const juce::String& url, const Options& options)
{
    return perform (url, nullptr, nullptr, options);
}

OnlineAnswer OnlineRequest::post (const juce::String& url, const juce::String& contentType,
                                  const juce::MemoryBlock& body, const Options& options)
{
    return perform (url, &contentType, &body, options);
}

OnlineAnswer OnlineRequest::perform (const juce::String& url, const juce::String* contentType,
                                     const juce::MemoryBlock* body, const Options& options)
{
    OnlineAnswer answer;
    if (! isWebAddress (url))
    {
        answer.error = "no web address";
        return answer;
    }
    if (! initialiseOnce())
    {
        answer.error = "the network library could not start";
        return answer;
    }
    std::unique_ptr<CURL, decltype (&curl_easy_cleanup)> curl (curl_easy_init(), &curl_easy_cleanup);
    if (curl == nullptr)
    {
        answer.error = "the network library could not start";
        return answer;
    }

    Transfer transfer;
    transfer.limit = (size_t) juce::jmax (0, options.answerLimitBytes);

    curl_slist* headers = nullptr;
    headers = curl_slist_append (headers, hostHeaderLine (url).toRawUTF8());
    headers = curl_slist_append (headers, connectionHeaderLine().toRawUTF8());
    if (contentType != nullptr)
        headers = curl_slist_append (headers, ("Content-Type: " + *contentType).toRawUTF8());
    // A header name with nothing after the colon tells libcurl to leave out its own, so a large
    // POST does not wait for a "100 Continue" reply.
    headers = curl_slist_append (headers, "Expect:");
    std::unique_ptr<curl_slist, decltype (&curl_slist_free_all)> headerList (headers, &curl_slist_free_all);

    const std::string address = url.toStdString();
    CURL* c = curl.get();
    curl_easy_setopt (c, CURLOPT_URL, address.c_str());
    curl_easy_setopt (c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt (c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which would be unsuitable with several
    // threads.
    curl_easy_setopt (c, CURLOPT_NOSIGNAL, 1L);
    // At least 1, because libcurl takes 0 to mean no time limit here.
    curl_easy_setopt (c, CURLOPT_TIMEOUT_MS, (long) juce::jmax (1, options.timeoutMs));
    curl_easy_setopt (c, CURLOPT_CONNECTTIMEOUT_MS, (long) juce::jmax (1, options.timeoutMs));
    // Turns away an answer whose announced length is too great; receive enforces the limit when no
    // length is announced.
    curl_easy_setopt (c, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) transfer.limit);
    curl_easy_setopt (c, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt (c, CURLOPT_WRITEDATA, &transfer);
    // Without this libcurl would not call progress at all.
    curl_easy_setopt (c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt (c, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt (c, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt (c, CURLOPT_USERAGENT, "Velmoria Studio");
    if (body != nullptr)
    {
        curl_easy_setopt (c, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so the caller's block must stay unchanged until the
        // transfer is over.
        curl_easy_setopt (c, CURLOPT_POSTFIELDS, body->getData());
        curl_easy_setopt (c, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) body->getSize());
    }

    const CURLcode result = curl_easy_perform (c);
    curl_easy_getinfo (c, CURLINFO_RESPONSE_CODE, &answer.status);
    // Tested first, since stopping in receive would otherwise be reported as a plain write error.
    // The status is filled in before this, so a failed answer can still carry one.
    if (transfer.overLimit || result == CURLE_FILESIZE_EXCEEDED)
        answer.error = "the answer is too long";
    else if (result != CURLE_OK)
        answer.error = curl_easy_strerror (result);
    else if (answer.status < 200 || answer.status > 299)
        answer.error = "the service answered " + juce::String (answer.status);
    else
    {
        answer.ok = true;
        answer.body = transfer.out.getMemoryBlock();
    }
    return answer;
}
