/*
 * Checks count-prefixed base64 text, zlib wrappers and the XML parser against fixed examples, the
 * results of JUCE and zlib themselves, and malformed input. Encoded output is compared with the
 * library's and then decoded again, so a mistake made alike in both directions still shows. Bad
 * input is expected to end in false, a null pointer or a status value, and inflating stops at a
 * size the caller gives.
 */
#include "tests/core/CoreTestHelpers.h"

#include "core/formats/DataEncoding.h"
#include "core/formats/SafeXml.h"
#include "tests/support/WorkMeter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <random>

namespace
{
    using coretest::bytesOf;
    using coretest::zlibCompress;
}

// The text is the byte count, a dot, then characters of 6 bits each, lowest bits first. 'a', 'b',
// 'c' form 0x636261: the low six bits are 33, written 'g', then come 9, 'I', 54, '1', and 24, 'X'.
// One zero byte needs two characters, so "1..." is the count, the separator and two zeros.
TEST (DataEncoding, Base64BlockExamples)
{
    struct Case { std::initializer_list<int> bytes; const char* text; };
    const Case cases[] = {
        { { 'a', 'b', 'c' }, "3.gI1X" },
        { { 0 }, "1..." },
        { {}, "0." },
        { { 255, 255, 255 }, "3.++++" },
    };

    for (const auto& c : cases)
    {
        const auto block = bytesOf (c.bytes);
        EXPECT_EQ (DataEncoding::toBase64Block (block.getData(), block.getSize()), juce::String (c.text));

        juce::MemoryBlock decoded;
        ASSERT_TRUE (DataEncoding::fromBase64Block (c.text, decoded));
        EXPECT_EQ (decoded, block) << c.text;
    }
}

TEST (DataEncoding, Base64BlockMatchesTheFrameworksTextAndRoundTrips)
{
    // The fixed seed gives the same bytes on every run; sizes 0 to 69 cover both full and partly
    // filled last characters.
    std::mt19937 rng (7);
    for (std::size_t size = 0; size < 70; ++size)
    {
        juce::MemoryBlock block (size);
        for (std::size_t i = 0; i < size; ++i)
            block[i] = (char) (rng() & 0xff);

        const auto text = DataEncoding::toBase64Block (block.getData(), block.getSize());
        EXPECT_EQ (text, block.toBase64Encoding()) << size;

        juce::MemoryBlock decoded;
        ASSERT_TRUE (DataEncoding::fromBase64Block (text, decoded));
        EXPECT_EQ (decoded, block) << size;
    }
}

TEST (DataEncoding, Base64BlockReaderTrustsNoCount)
{
    juce::MemoryBlock out;

    // A count beyond what the characters carry gives no larger block; the missing
    // bytes of a short text stay 0.
    ASSERT_TRUE (DataEncoding::fromBase64Block ("2000000000.gI1X", out));
    EXPECT_LE (out.getSize(), 4u);
    EXPECT_EQ (out[0], 'a');

    // Two characters carry 12 bits, which round up to 2 bytes despite the count of 3. The first
    // byte is 33 + ((9 & 3) << 6) = 97, 'a'.
    ASSERT_TRUE (DataEncoding::fromBase64Block ("3.gI", out));
    ASSERT_EQ (out.getSize(), 2u);
    EXPECT_EQ (out[0], 'a');

    EXPECT_FALSE (DataEncoding::fromBase64Block ("-5.gI1X", out));
    EXPECT_FALSE (DataEncoding::fromBase64Block ("99999999999999999999.gI1X", out));
    EXPECT_FALSE (DataEncoding::fromBase64Block ("gI1X", out));
    // out held 2 bytes after "3.gI", so an empty block here shows that a refusal drops old
    // content.
    EXPECT_EQ (out.getSize(), 0u);

    // Characters outside the alphabet's range are skipped.
    ASSERT_TRUE (DataEncoding::fromBase64Block ("3.g I\n1X", out));
    EXPECT_EQ (out, bytesOf ({ 'a', 'b', 'c' }));
}

TEST (DataEncoding, CompressMatchesZlibAndInflatesBack)
{
    const juce::String text = juce::String::repeatedString ("velmoria ", 500);
    for (int level : { 1, 6, 9 })
    {
        juce::MemoryBlock compressed;
        ASSERT_TRUE (DataEncoding::compressZlib (text.toRawUTF8(), text.getNumBytesAsUTF8(), level, compressed));
        EXPECT_EQ (compressed, zlibCompress (text.toRawUTF8(), text.getNumBytesAsUTF8(), level));

        juce::MemoryBlock back;
        EXPECT_EQ (DataEncoding::inflateZlib (compressed.getData(), compressed.getSize(), 1 << 20, back),
                   DataEncoding::InflateStatus::complete);
        EXPECT_EQ (back.toString(), text);
    }
}

TEST (DataEncoding, InflateStopsAtDamageTruncationAndTheSizeLimit)
{
    const std::vector<char> zeros (2 << 20, 0);
    juce::MemoryBlock bomb;
    ASSERT_TRUE (DataEncoding::compressZlib (zeros.data(), zeros.size(), 9, bomb));
    ASSERT_LT (bomb.getSize(), 5000u);

    const WorkMeter::Since spent;   // work, not wall time: a busy machine gives the same verdict
    juce::MemoryBlock out;
    // The limit is 65536 of 2097152 bytes, and out ends exactly full: what was inflated before the
    // stop is kept.
    EXPECT_EQ (DataEncoding::inflateZlib (bomb.getData(), bomb.getSize(), 1 << 16, out), DataEncoding::InflateStatus::tooLarge);
    EXPECT_EQ (out.getSize(), (std::size_t) 1 << 16);
    EXPECT_LT (spent.cost().cpuSeconds, 2.0);
    EXPECT_LT (spent.cost().peakGrowthMegabytes, 64.0);

    // Exactly at the limit is fine.
    out.reset();
    EXPECT_EQ (DataEncoding::inflateZlib (bomb.getData(), bomb.getSize(), zeros.size(), out), DataEncoding::InflateStatus::complete);

    out.reset();
    // The 16 MiB limit is far above the 2 MiB content, so only the missing half can end the
    // inflation early.
    EXPECT_EQ (DataEncoding::inflateZlib (bomb.getData(), bomb.getSize() / 2, 1 << 24, out), DataEncoding::InflateStatus::truncated);
    EXPECT_GT (out.getSize(), 0u);

    auto damaged = bomb;
    damaged[0] = 0x12;   // not a zlib header
    out.reset();
    EXPECT_EQ (DataEncoding::inflateZlib (damaged.getData(), damaged.getSize(), 1 << 24, out), DataEncoding::InflateStatus::damaged);
    EXPECT_EQ (out.getSize(), 0u);
}

TEST (SafeXml, RefusesDeepNestingAndEntityDefinitions)
{
    const auto nested = [] (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    };

    EXPECT_NE (SafeXml::parse (nested (100)), nullptr);
    EXPECT_EQ (SafeXml::parse (nested (SafeXml::kMaxDepth + 1)), nullptr);
    EXPECT_EQ (SafeXml::parse (juce::String::repeatedString ("<a>", 200000)), nullptr);

    // Closing tags in comments and "/>" in attribute values don't hide depth.
    EXPECT_EQ (SafeXml::parse ("<r>" + juce::String::repeatedString ("<a><!--</a>--><b x='/>'>", 200)), nullptr);
    // The refused text above leaves a and b open in each round, 401 levels with r. Here the empty
    // elements and CDATA sections never take the depth past 2.
    EXPECT_NE (SafeXml::parse ("<r>" + juce::String::repeatedString ("<b/><![CDATA[<a>]]>", 300) + "</r>"), nullptr);

    // A doctype that defines an entity is refused, while one that only names an external DTD
    // passes.
    EXPECT_EQ (SafeXml::parse ("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"), nullptr);
    EXPECT_NE (SafeXml::parse ("<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" \"http://x/y.dtd\">\n<dict/>"), nullptr);
    EXPECT_EQ (SafeXml::parse ("not xml"), nullptr);
    EXPECT_EQ (SafeXml::parse (""), nullptr);
}
