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
