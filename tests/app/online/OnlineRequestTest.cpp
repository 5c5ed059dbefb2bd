#include "OnlineTestSupport.h"

#include "app/online/MultipartForm.h"
#include "app/online/OnlinePicture.h"
#include "app/online/OnlineRequest.h"

namespace
{
    const OnlineRequest::Options kShort { 400, 4096 };
}

// Every way an answer can go wrong gives a failed answer with an empty body, in a
// bounded time; only a whole 2xx answer within the limit counts.
TEST (OnlineRequest, OnlyAWhole2xxAnswerWithinTheLimitCounts)
{
    LocalHttpServer server;
    server.set ("/ok", 200, "hello");
    server.set ("/error", 500, "broken");
    server.set ("/limit", 200, std::string (4096, 'a'));
    server.set ("/over", 200, std::string (4097, 'a'));
    server.set ("/endless", LocalHttpServer::Behaviour::endlessAnswer);
    server.set ("/silent", LocalHttpServer::Behaviour::neverAnswer);
    server.set ("/hangup", LocalHttpServer::Behaviour::closeAtOnce);

    struct Case { const char* path; bool ok; long status; size_t bytes; };
    const Case cases[] = {
        { "/ok", true, 200, 5 },
        { "/limit", true, 200, 4096 },
        { "/over", false, 200, 0 },
        { "/endless", false, 200, 0 },
        { "/error", false, 500, 0 },
        { "/missing", false, 404, 0 },
        { "/silent", false, 0, 0 },
        { "/hangup", false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto answer = OnlineRequest::get (server.base() + c.path, kShort);
        EXPECT_EQ (c.ok, answer.ok) << c.path << ": " << answer.error;
        EXPECT_EQ (c.status, answer.status) << c.path;
        EXPECT_EQ (c.bytes, answer.body.getSize()) << c.path;
        EXPECT_EQ (c.ok, answer.error.isEmpty()) << c.path;
    }
    expectExtraHeaderLinesOnEveryRequest (server);
}

TEST (OnlineRequest, PostsTheBodyWithItsTypeAndTheExtraLines)
{
    LocalHttpServer server;
    server.set ("/post", 200, "taken");
    juce::MemoryBlock body ("a=1&b=2", 7);
    const auto answer = OnlineRequest::post (server.base() + "/post?x=1", "application/x-www-form-urlencoded", body, kShort);
    ASSERT_TRUE (answer.ok) << answer.error;
    EXPECT_EQ (juce::String ("taken"), answer.asText());
    const auto got = server.requestsFor ("/post");
    ASSERT_EQ (1u, got.size());
    EXPECT_EQ ("POST", got[0].method);
    EXPECT_EQ ("/post?x=1", got[0].target);
    EXPECT_EQ ("a=1&b=2", got[0].body);
    EXPECT_NE (got[0].head.find ("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    expectExtraHeaderLinesOnEveryRequest (server);
}

// Only web addresses are requested: a file, another scheme or a line break in the
// address never starts a transfer.
TEST (OnlineRequest, RefusesAddressesThatAreNoWebAddresses)
{
    LocalHttpServer server;
    server.set ("/ok", 200, "hello");
    for (const juce::String& url : { juce::String ("file:///etc/passwd"), juce::String ("ftp://127.0.0.1/x"),
                                     juce::String(), server.base() + "/ok\r\nX-Injected: 1",
                                     juce::String ("javascript:alert(1)") })
    {
        const auto answer = OnlineRequest::get (url, kShort);
        EXPECT_FALSE (answer.ok) << url;
        EXPECT_TRUE (answer.body.isEmpty());
    }
    EXPECT_TRUE (server.requests().empty());
}

TEST (OnlineRequest, HostLineNamesHostAndPortWithItsTrailingBlank)
{
    EXPECT_EQ (juce::String ("Host: news.example.com "), OnlineRequest::hostHeaderLine ("https://news.example.com/news_inapp/desktop.newslist"));
    EXPECT_EQ (juce::String ("Host: 127.0.0.1:8080 "), OnlineRequest::hostHeaderLine ("http://127.0.0.1:8080?q=1"));
    EXPECT_EQ (juce::String ("Host: example.com "), OnlineRequest::hostHeaderLine ("http://user@example.com/"));
    EXPECT_EQ (juce::String ("Connection : keep - alive"), OnlineRequest::connectionHeaderLine());
}

TEST (MultipartForm, LaysOutFieldsThenFilesAsTheFrameworkDoes)
{
    MultipartForm form ("b0undary");
    form.addField ("a", "one");
    form.addFile ("f", "x.txt", "text/plain", juce::MemoryBlock ("\x00\x01z", 3));
    form.addField ("b", "two");
    const auto built = form.build();
    const std::string expected = std::string ("--b0undary\r\n"
        "Content-Disposition: form-data; name=\"a\"\r\n\r\none\r\n--b0undary\r\n"
        "Content-Disposition: form-data; name=\"b\"\r\n\r\ntwo\r\n--b0undary\r\n"
        "Content-Disposition: form-data; name=\"f\"; filename=\"x.txt\"\r\n"
        "Content-Type: text/plain\r\nContent-Transfer-Encoding: binary\r\n\r\n") + std::string ("\x00\x01z", 3)
        + "\r\n--b0undary--\r\n";
    EXPECT_EQ (expected, std::string (static_cast<const char*> (built.getData()), built.getSize()));
    EXPECT_EQ (juce::String ("multipart/form-data; boundary=b0undary"), form.getContentType());
}

// A picture is decoded only when its header names a size within the limit: a
// small file claiming a vast size allocates nothing.
TEST (OnlinePicture, DecodesOnlyPicturesOfBoundedSize)
{
    const std::string small = pngBytes (20, 10, juce::Colours::red);
    const auto ok = OnlinePicture::decode (small.data(), small.size());
    EXPECT_EQ (20, ok.getWidth());
    EXPECT_EQ (10, ok.getHeight());

    std::string vast = small;   // the same PNG claiming 60000 x 60000
    const unsigned char side[4] = { 0, 0, 0xEA, 0x60 };
    std::memcpy (&vast[16], side, 4);
    std::memcpy (&vast[20], side, 4);
    int w = 0, h = 0;
    ASSERT_TRUE (OnlinePicture::readSize (vast.data(), vast.size(), w, h));
    EXPECT_EQ (60000, w);
    EXPECT_FALSE (OnlinePicture::decode (vast.data(), vast.size()).isValid());

    for (const std::string& junk : { std::string(), std::string ("not a picture"), small.substr (0, 20),
                                     std::string ("\xFF\xD8\xFF\xC0\x00", 5) })
        EXPECT_FALSE (OnlinePicture::decode (junk.data(), junk.size()).isValid());

    // The stored text form round-trips, and a text claiming more bytes than it holds is refused.
    const auto text = OnlinePicture::toJpegBase64 (ok);
    EXPECT_EQ (20, OnlinePicture::fromBase64 (text).getWidth());
    EXPECT_FALSE (OnlinePicture::fromBase64 ("999999999.AAAA").isValid());
    EXPECT_FALSE (OnlinePicture::fromBase64 ("garbage").isValid());
}

namespace
{
    std::string littleEndian16 (int v) { return { (char) (v & 0xff), (char) ((v >> 8) & 0xff) }; }

    /** A GIF whose screen is screenW x screenH and whose one image, after the
        extensions given, is w x h. */
    std::string gifBytes (int screenW, int screenH, int w, int h, const std::string& extensions)
    {
        return "GIF89a" + littleEndian16 (screenW) + littleEndian16 (screenH)
             + std::string ("\x80\x00\x00" "\x00\x00\x00\xff\xff\xff", 9) + extensions
             + "," + littleEndian16 (0) + littleEndian16 (0) + littleEndian16 (w) + littleEndian16 (h)
             + std::string ("\x00" "\x02\x02\x44\x01\x00" ";", 7);
    }

    /** A baseline frame header of w x h (one grey component). */
    std::string jpegFrame (int w, int h)
    {
        return std::string ("\xFF\xC0\x00\x0B\x08", 5) + (char) (h >> 8) + (char) (h & 0xff) + (char) (w >> 8) + (char) (w & 0xff)
             + std::string ("\x01\x01\x11\x00", 4);
    }
}

// The size read is the size the decoder makes: a GIF's first image, not its
// screen, and no JPEG frame header hidden where the decoder scans byte by byte;
// damaged pictures decode as far as they go, or not at all, and never crash.
TEST (OnlinePicture, ReadsTheSizeTheDecoderMakes)
{
    const std::string control ("!\xF9\x04\x01\x00\x00\x00\x00", 8);        // a transparent colour
    const std::string emptyControl ("!\xF9\x00" "\x02hi\x00", 7);          // its first block is empty
    const std::string comment ("!\xFE\x03" "abc\x00", 7);
    std::string wideCodes = gifBytes (2, 2, 2, 2, {});
    wideCodes[wideCodes.size() - 6] = '\x0C';                              // 12-bit minimum code size
    std::string damagedPng = pngBytes (48, 48, juce::Colours::gold);
    damagedPng[45] = (char) (damagedPng[45] ^ 0x5A);                         // inside the image data
    struct Case { const char* what; std::string bytes; bool sized; int w, h; bool decodes; };
    const Case cases[] = {
        { "GIF image smaller than its screen", gifBytes (1, 1, 3, 2, control + comment), true, 3, 2, true },
        { "GIF image of 8192 x 8192 on a 1 x 1 screen", gifBytes (1, 1, 8192, 8192, comment), true, 8192, 8192, false },
        { "GIF extension with an empty first block", gifBytes (5, 5, 2, 4, emptyControl), true, 2, 4, true },
        { "GIF with a minimum code size beyond 8", wideCodes, true, 2, 2, false },
        { "GIF ending in an extension", gifBytes (1, 1, 2, 2, {}).substr (0, 19) + "!\xFE\x05" "ab", false, 0, 0, false },
        { "JPEG frame header behind a stuffed zero",
          std::string ("\xFF\xD8\xFF\x00\x00\x0F", 6) + jpegFrame (8192, 8192) + jpegFrame (1, 1), false, 0, 0, false },
        { "PNG with damaged image data", damagedPng, true, 48, 48, true },
    };
    for (const auto& c : cases)
    {
        int w = 0, h = 0;
        EXPECT_EQ (c.sized, OnlinePicture::readSize (c.bytes.data(), c.bytes.size(), w, h)) << c.what;
        if (c.sized)
            EXPECT_EQ (juce::Point<int> (c.w, c.h), juce::Point<int> (w, h)) << c.what;
        const auto picture = OnlinePicture::decode (c.bytes.data(), c.bytes.size());
        if (c.decodes)
            EXPECT_EQ (juce::Point<int> (c.w, c.h), juce::Point<int> (picture.getWidth(), picture.getHeight())) << c.what;
        else
            EXPECT_FALSE (picture.isValid()) << c.what;
    }
}

// An answer's bytes become well-formed text: a byte that starts no UTF-8 sequence
// reads as U+FFFD, well-formed sequences stay as they are.
TEST (OnlineRequest, AnswerTextIsWellFormedUtf8)
{
    struct Case { std::string bytes; const char* text; };
    const Case cases[] = {
        { "plain", "plain" },
        { "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8" },
        { "a\xFF" "b", "a\xEF\xBF\xBD" "b" },
        { "\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD" },                  // continuation bytes alone
        { "x\xE2\x82", "x\xEF\xBF\xBD\xEF\xBF\xBD" },                 // cut short at the end
        { "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD" },                  // an overlong '/'
        { "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },  // a surrogate
        { "\\\xFB!p <s~\xFF\xFF" "d", "\\\xEF\xBF\xBD!p <s~\xEF\xBF\xBD\xEF\xBF\xBD" "d" },
    };
    for (const auto& c : cases)
    {
        OnlineAnswer answer;
        answer.ok = true;
        answer.body.append (c.bytes.data(), c.bytes.size());
        const juce::String text = answer.asText();
        EXPECT_EQ (std::string (c.text), text.toStdString()) << c.bytes;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8())) << c.bytes;
    }
}
