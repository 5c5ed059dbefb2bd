/*
 * Checks the key and value store in its plain binary, compressed, XML and file forms, along with
 * its image lists and key index. A typical test fills a set, writes it in one form, reads that
 * back into another set and compares both with describe, which also exposes the key order. Reading
 * binary data merges into the pairs already there, while reading XML replaces the pairs but keeps
 * the image lists. Tests with damaged or oversized input look at the return value, the pairs kept
 * and the work spent.
 */
#include "tests/core/CoreTestHelpers.h"

#include "core/formats/SxPropertySet.h"

#include "core/formats/DataEncoding.h"
#include "core/formats/SafeXml.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "tests/support/WorkMeter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    using coretest::bytesOf;
    using coretest::zlibCompress;

    juce::MemoryBlock concat (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        auto r = a;
        r.append (b.getData(), b.getSize());
        return r;
    }

    const juce::MemoryBlock cprp = bytesOf ({ 'C', 'P', 'R', 'P' });

    juce::String describe (const SxPropertySet& set)
    {
        juce::String s;
        const auto& p = const_cast<SxPropertySet&> (set).getAllProperties();
        for (int i = 0; i < p.size(); ++i)
            s << p.getAllKeys()[i] << "=" << p.getAllValues()[i] << ";";
        return s;
    }

    // Passes on the result of readFromStream, so a test can tell a normal end from damage or
    // refusal. The stream borrows the bytes for the length of the call.
    bool readBytes (SxPropertySet& set, const juce::MemoryBlock& bytes, juce::int64 maxInflated = SxPropertySet::kDefaultMaxInflatedBytes)
    {
        juce::MemoryInputStream in (bytes, false);
        return set.readFromStream (in, maxInflated);
    }

    /** A blank image released at the end of the test. */
    SxRef<SxImageRgbaBytes> makeImage (int w, int h, std::uint32_t fill)
    {
        // Adopting takes over the reference from createBlank, so the count starts at 1 and each
        // list that holds the image adds one.
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        image->fill (fill);
        return image;
    }

    juce::File makeTempFolder()
    {
        auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (juce::String ("sxprops") + "_" + juce::Uuid().toString(), "");
        dir.createDirectory();
        return dir;
    }
}

//==============================================================================
TEST (SxPropertySet, TypedSettersWriteTheirText)
{
    struct FloatCase { float value; const char* text; };
    // Six significant digits in general notation: the exponent form starts at 1000000 and below
    // 0.0001, and trailing zeros are dropped.
    const FloatCase floats[] = {
        { 1234567.0f, "1.23457e+06" }, { 0.5f, "0.5" }, { 1.0f, "1" }, { 0.0f, "0" }, { -2.5f, "-2.5" },
        { 100000.0f, "100000" }, { 1000000.0f, "1e+06" }, { 0.0001f, "0.0001" }, { 0.00001f, "1e-05" },
        { 3.14159274f, "3.14159" }, { 1.0e20f, "1e+20" }, { -0.000123456f, "-0.000123456" },
    };

    // Whatever numeric locale the process runs in, the point stays a point.
    const char* locales[] = { "de_DE.UTF-8", "fr_FR.UTF-8", "C" };
    for (const char* loc : locales)
    {
        // A null result means the locale is not installed. The C locale always exists, so the
        // table is checked at least once.
        if (std::setlocale (LC_NUMERIC, loc) == nullptr)
            continue;
        for (const auto& c : floats)
            EXPECT_EQ (SxPropertySet::formatFloat (c.value), juce::String (c.text)) << c.value << " " << loc;
    }
    // The locale belongs to the process and would otherwise carry over into later tests.
    std::setlocale (LC_NUMERIC, "C");

    SxPropertySet set;
    set.setFloat ("f", 1234567.0f);
    set.setInt ("i", -42);
    set.setBool ("t", true);
    set.setBool ("n", false);
    set.setString ("word", "true");
    set.setString ("", "ignored");
    EXPECT_EQ (describe (set), "f=1234567;i=-42;t=1;n=0;word=true;");   // six digits would lose the 7

    EXPECT_TRUE (set.getBoolValue ("t"));
    // A stored 0 wins over the default, which counts just for a missing key.
    EXPECT_FALSE (set.getBoolValue ("n", true));
    EXPECT_FALSE (set.getBoolValue ("word", true));   // only the integer reading counts
    EXPECT_EQ (set.getIntValue ("i"), -42);
    EXPECT_EQ (set.getIntValue ("missing", 7), 7);
    EXPECT_EQ (set.getValue ("I", "case"), "case");   // keys are case-sensitive

    // A changed value keeps its key's position.
    set.setInt ("f", 3);
    EXPECT_EQ (set.getAllProperties().getAllKeys()[0], "f");
    EXPECT_EQ (set.getValue ("f"), "3");
}

TEST (SxPropertySet, StoredFloatsReadBackAsTheVeryFloatInEveryForm)
{
    // Values a slider, a drag or a random look gives, many of which six significant
    // digits cannot hold, and the extremes of the float range.
    const float awkward[] = {
        1234.567f, 0.1234567f, 1234567.0f, 16777215.0f, 12.3456789f, 99.99999f, 0.1249999f, 0.29f,
        3.14159274f, -0.000123456789f, 1.0e-7f, 123456.789f, 2.5e-5f, -98765.4321f,
        std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
    };
    // Compares for exact equality after narrowing to float. The default of -1 is not in the table,
    // so a missing key counts as a failure.
    const auto readsBack = [] (const SxPropertySet& set, const char* key, float value)
    {
        return (float) set.getDoubleValue (key, -1.0) == value;
    };

    for (const float value : awkward)
    {
        SCOPED_TRACE (SxPropertySet::formatFloat (value).toStdString());
        SxPropertySet set;
        set.setFloat ("v", value);
        EXPECT_TRUE (readsBack (set, "v", value)) << set.getValue ("v");

        // XML text, the binary form and a nested one-line document keep the text.
        SxPropertySet viaXml;
        const auto xml = SafeXml::parse (set.createXml()->toString());
        ASSERT_NE (xml, nullptr);
        viaXml.readFromXml (*xml);
        EXPECT_TRUE (readsBack (viaXml, "v", value)) << viaXml.getValue ("v");

        SxPropertySet viaBinary;
        ASSERT_TRUE (readBytes (viaBinary, SxPropertySet::exportToMemory (set)));
        EXPECT_TRUE (readsBack (viaBinary, "v", value));

        SxPropertySet parent;
        parent.setChildSetValue ("child", set);
        EXPECT_TRUE (readsBack (parent.getChildSetValue ("child"), "v", value));

        // Stored files stay readable both ways: a value six digits hold keeps the text
        // it always had, and any text is plain general notation of at most nine
        // significant digits, which every reader of these files takes.
        const juce::String six = SxPropertySet::formatFloat (value);
        // For 0.29 six digits are enough and the text stays 0.29; 0.1234567 would come back as
        // 0.123457, so it needs a longer text.
        if ((float) six.getDoubleValue() == value)
            EXPECT_EQ (set.getValue ("v"), six);
        EXPECT_FALSE (set.getValue ("v").containsAnyOf (",; "));
        // Counts significant digits: a text such as -0.000123456789 loses its sign and point, then
        // the exponent part if there is one, then the leading zeros, which leaves 123456789. Nine
        // digits are enough to identify any float.
        EXPECT_LE (set.getValue ("v").removeCharacters ("-.").upToFirstOccurrenceOf ("e", false, false)
                       .trimCharactersAtStart ("0").length(), 9);
    }

    // Text of six digits written before reads as the value it names.
    SxPropertySet older;
    older.setString ("a", "1.23457e+06");
    older.setString ("b", "0.123457");
    EXPECT_EQ ((float) older.getDoubleValue ("a"), 1234570.0f);
    EXPECT_EQ ((float) older.getDoubleValue ("b"), 0.123457f);

    // Any finite float, not only the table's.
    juce::Random random (20240611);
    int lost = 0;
    for (int i = 0; i < 20000; ++i)
    {
        // Random bit patterns spread over all exponents, unlike numbers drawn from a range. Those
        // for infinity and NaN are skipped below.
        const auto bits = (std::uint32_t) random.nextInt();
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        if (! std::isfinite (value))
            continue;
        SxPropertySet set;
        set.setFloat ("v", value);
        lost += readsBack (set, "v", value) ? 0 : 1;
    }
    EXPECT_EQ (lost, 0);
}

TEST (SxPropertySet, ColourValuesUseOneKeyPerChannel)
{
    SxPropertySet set;
    const std::uint32_t colour = 0x44332211u;   // alpha 0x11, red 0x22, green 0x33, blue 0x44
    set.setColourValue ("c", colour);
    EXPECT_EQ (describe (set), "c.r=34;c.g=51;c.b=68;c.a=17;");
    EXPECT_EQ (set.getColourValue ("c", 0), colour);

    SxPropertySet partial;
    // 300 is 0x12c, so red becomes 0x2c. The channels without a key keep the default's bytes: blue
    // 0xdd, green 0xcc and alpha 0xaa.
    partial.setInt ("p.r", 300);   // kept as its low 8 bits
    EXPECT_EQ (partial.getColourValue ("p", 0xddccbbaau), 0xddcc2caau);
}

//==============================================================================
TEST (SxPropertySet, BinaryFormsAreByteExact)
{
    SxPropertySet set;
    set.setInt ("x", 5);

    const auto plain = SxPropertySet::exportToMemory (set);
    // The count comes first as four bytes, lowest first, then key and value as text, each closed
    // by a zero byte; the number 5 is stored as the character '5'.
    EXPECT_EQ (plain, bytesOf ({ 1, 0, 0, 0, 'x', 0, '5', 0 }));

    juce::MemoryOutputStream compressed;
    ASSERT_TRUE (set.writeCompressedToStream (compressed));
    EXPECT_EQ (compressed.getMemoryBlock(), concat (cprp, zlibCompress (plain, 6)));

    SxPropertySet utf;
    utf.setString (juce::String::fromUTF8 ("k\xc3\xa9"), juce::String::fromUTF8 ("\xe2\x82\xac"));
    utf.setString ("empty", "");
    // An empty value is a lone zero byte: of the last two zeros one ends the key and the other is
    // the value.
    EXPECT_EQ (SxPropertySet::exportToMemory (utf),
               bytesOf ({ 2, 0, 0, 0, 'k', 0xc3, 0xa9, 0, 0xe2, 0x82, 0xac, 0, 'e', 'm', 'p', 't', 'y', 0, 0 }));
}

TEST (SxPropertySet, EveryBinaryFormReadsTheSamePairs)
{
    SxPropertySet source;
    source.setString ("b", "2");
    source.setString ("a", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"));
    source.setString ("c", juce::String::repeatedString ("long ", 100000));   // spans read buffers
    source.setString ("d", "");

    const auto plain = SxPropertySet::exportToMemory (source);
    juce::MemoryOutputStream compressedOut;
    source.writeCompressedToStream (compressedOut);
    const auto compressed = compressedOut.getMemoryBlock();

    for (const auto* form : { &plain, &compressed })
    {
        SxPropertySet set;
        EXPECT_TRUE (readBytes (set, *form));
        EXPECT_EQ (describe (set), describe (source));
    }

    // A compressed form wrapping a compressed form reads the same pairs, up to
    // the nesting limit; deeper nesting is refused.
    juce::MemoryBlock wrapped = compressed;
    // The loop starts at 2 because compressed already is one layer, and runs one step past the
    // limit to reach the refusal.
    for (int depth = 2; depth <= SxPropertySet::kMaxCompressionNesting + 1; ++depth)
    {
        wrapped = concat (cprp, zlibCompress (wrapped, 6));
        SxPropertySet nested;
        const bool ok = readBytes (nested, wrapped);
        SCOPED_TRACE (depth);
        if (depth <= SxPropertySet::kMaxCompressionNesting)
        {
            EXPECT_TRUE (ok);
            EXPECT_EQ (describe (nested), describe (source));
        }
        else
        {
            EXPECT_FALSE (ok);
            // A refusal for nesting leaves no pairs behind, unlike a stream damaged midway.
            EXPECT_EQ (nested.getAllProperties().size(), 0);
        }
    }
}

TEST (SxPropertySet, ReadingMergesAndStopsAtTheEndOrDamage)
{
    // Count larger than the pairs present: ends without error, pairs kept.
    SxPropertySet set;
    set.setString ("keep", "k");
    set.setString ("a", "old");
    // Announces nine pairs and holds three: a with 1, an empty key with x, and b with 2, cut off
    // before its zero byte. The old a is overwritten in place, and keep stays.
    const auto stream = bytesOf ({ 9, 0, 0, 0, 'a', 0, '1', 0, 0, 'x', 0, 'b', 0, '2' });
    EXPECT_TRUE (readBytes (set, stream));
    EXPECT_EQ (describe (set), "keep=k;a=1;b=2;");   // empty key skipped, last value unterminated

    // No bytes, half a count, a count of 2147483647 with no data, and a count that is negative as
    // a signed int, so the bytes after it are not read as a pair. Each is an ordinary end, not an
    // error.
    for (const auto& data : { bytesOf ({}), bytesOf ({ 1, 0 }), bytesOf ({ 0xff, 0xff, 0xff, 0x7f }), bytesOf ({ 0, 0, 0, 0x80, 'a', 0 }) })
    {
        SxPropertySet s;
        EXPECT_TRUE (readBytes (s, data));
        EXPECT_EQ (s.getAllProperties().size(), 0);
    }

    // Truncated or corrupt compressed data ends at the damage; earlier pairs stay.
    SxPropertySet many;
    for (int i = 0; i < 2000; ++i)
        many.setInt ("key" + juce::String (i), i * 7919);
    auto compressed = concat (cprp, zlibCompress (SxPropertySet::exportToMemory (many), 6));

    juce::MemoryBlock truncated (compressed.getData(), compressed.getSize() / 2);
    SxPropertySet partial;
    // The result is false although pairs were stored, so a caller that needs all or nothing has to
    // discard the set itself.
    EXPECT_FALSE (readBytes (partial, truncated));
    EXPECT_GT (partial.getAllProperties().size(), 0);
    EXPECT_LT (partial.getAllProperties().size(), 2000);
    EXPECT_EQ (partial.getValue ("key0"), "0");

    auto corrupt = compressed;
    // XOR with 0x5a flips four bits, so the byte surely changes. The first half of the stream is
    // intact and still yields key0.
    corrupt[compressed.getSize() / 2] = (char) (corrupt[compressed.getSize() / 2] ^ 0x5a);
    SxPropertySet damaged;
    EXPECT_FALSE (readBytes (damaged, corrupt));   // found by the checksum at the latest
    EXPECT_EQ (damaged.getValue ("key0"), "0");
}

TEST (SxPropertySet, BytesThatAreNotUtf8ReadAsReplacementCharacters)
{
    // Stray continuation, overlong form, surrogate, truncated sequence; then valid text.
    const auto stream = bytesOf ({ 1, 0, 0, 0, 'k', 0xa2, 0, 0xc0, 0x80, 0xed, 0xa0, 0x80, 0xe2, 0x82, 0xc3, 0xa9, 0 });
    SxPropertySet set;
    ASSERT_TRUE (readBytes (set, stream));

    const juce::String fffd = juce::String::fromUTF8 ("\xef\xbf\xbd");
    EXPECT_EQ (set.getValue (juce::String ("k") + fffd), juce::String::repeatedString (fffd, 7) + juce::String::fromUTF8 ("\xc3\xa9"));

    // What was read writes back and reads again unchanged.
    const auto plain = SxPropertySet::exportToMemory (set);
    SxPropertySet again;
    ASSERT_TRUE (readBytes (again, plain));
    EXPECT_EQ (SxPropertySet::exportToMemory (again), plain);
}

TEST (SxPropertySet, HostileBinaryDataIsRefusedQuickly)
{
    const WorkMeter::Since spent;   // work, not wall time: a busy machine gives the same verdict

    // A bomb: a small compressed form of a huge value.
    juce::MemoryOutputStream plain;
    plain.writeInt (1);
    plain.write ("k", 2);
    // 4 << 20 is 4194304 bytes, four times the limit of 1 << 20 given to the reader below.
    const std::vector<char> filler (4 << 20, 'a');
    plain.write (filler.data(), filler.size());
    plain.writeByte (0);
    const auto bomb = concat (cprp, zlibCompress (plain.getMemoryBlock(), 9));
    // Makes sure that the input itself is small, so the refusal comes from the inflated size.
    ASSERT_LT (bomb.getSize(), 20000u);

    SxPropertySet set;
    EXPECT_FALSE (readBytes (set, bomb, 1 << 20));

    // Huge counts with nothing behind them.
    SxPropertySet counted;
    // Succeeds because running out of data is a normal end. The memory limit below would catch
    // space reserved for the announced 2147483647 pairs.
    EXPECT_TRUE (readBytes (counted, concat (cprp, zlibCompress (bytesOf ({ 0xff, 0xff, 0xff, 0x7f }), 6))));

    EXPECT_LT (spent.cost().cpuSeconds, 2.0);
    EXPECT_LT (spent.cost().peakGrowthMegabytes, 64.0);
}

TEST (SxPropertySet, NestedCompressedFormsShareOneInflateBudget)
{
    // 600 KB that do not compress: the inner form inflates to 600 KB, and so does
    // the outer one (it holds the inner stream), 1.2 MB together.
    juce::Random random (7);
    juce::MemoryOutputStream noise;
    for (int i = 0; i < 600000 / 4; ++i)
        noise.writeInt (random.nextInt());
    juce::MemoryOutputStream plain;
    plain.writeInt (1);
    plain.write ("k", 2);
    // Base64 keeps zero bytes, which would end the value early, out of the text. It holds six bits
    // per character, so the inner form cannot shrink much below 450000 bytes.
    plain << juce::Base64::toBase64 (noise.getData(), noise.getDataSize()).substring (0, 600000);
    plain.writeByte (0);

    const auto inner = concat (cprp, zlibCompress (plain.getMemoryBlock(), 6));
    const auto outer = concat (cprp, zlibCompress (inner, 6));
    ASSERT_GT (inner.getSize(), 400000u);

    SxPropertySet within;
    EXPECT_TRUE (readBytes (within, outer, 2 << 20));
    EXPECT_EQ (within.getValue ("k").length(), 600000);

    SxPropertySet beyond;   // each layer alone fits 1 MB, both together do not
    // The layers inflate to about 450000 and 600000 bytes, just over the 1048576 allowed, so a
    // somewhat shorter text would no longer reach the limit.
    EXPECT_FALSE (readBytes (beyond, outer, 1 << 20));
    EXPECT_LT (beyond.getValue ("k").length(), 600000);
}

TEST (SxPropertySet, FilesCarryTheirMagicAndReadBack)
{
    const auto dir = makeTempFolder();
    SxPropertySet set;
    set.setString ("name", "value");
    set.setFloat ("f", 0.25f);

    for (bool compressed : { false, true })
    {
        const auto file = dir.getChildFile (compressed ? "c.set" : "p.set");
        file.replaceWithText ("old");
        ASSERT_TRUE (SxPropertySet::saveToFile (set, file, compressed));

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        const auto plain = SxPropertySet::exportToMemory (set);
        // Files start with four bytes that name their form: PROP before the plain pairs, CPRP
        // before a zlib stream. Files are compressed at level 9, while writeCompressedToStream
        // uses level 6, so the bytes of the two differ.
        EXPECT_EQ (bytes, compressed ? concat (cprp, zlibCompress (plain, 9)) : concat (bytesOf ({ 'P', 'R', 'O', 'P' }), plain));

        auto loaded = SxPropertySet::loadFromFile (file);
        EXPECT_EQ (describe (*loaded), describe (set));
    }

    // A file that does not exist gives an empty set, not a null pointer.
    EXPECT_EQ (SxPropertySet::loadFromFile (dir.getChildFile ("missing"))->getAllProperties().size(), 0);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 2);   // no temporary files left
    dir.deleteRecursively();
}

//==============================================================================
TEST (SxPropertySet, XmlTextIsEscapedAsTheFrameworkWritesIt)
{
    SxPropertySet set;
    set.setString ("a", juce::String::fromUTF8 ("x<y&z>\"^`\xc3\xa9\n"));
    set.setInt ("n", 5);
    set.setString ("e", "");

    const auto xml = set.createXml();
    // The signs ^ and ` and characters outside ASCII become decimal references, U+00E9 being 233,
    // while the line feed stays as it is. The number is written as a string like the other values.
    EXPECT_EQ (SxPropertySet::toOneLineDocument (*xml),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict><key>a</key><string>x&lt;y&amp;z&gt;&quot;&#94;&#96;&#233;\n</string>"
               "<key>n</key><string>5</string><key>e</key><string></string></dict></plist>");

    SxPropertySet back;
    back.readFromXml (*SafeXml::parse (SxPropertySet::toOneLineDocument (*xml)));
    EXPECT_EQ (describe (back), describe (set));
}

TEST (SxPropertySet, NestedValuesAreOneLineDocuments)
{
    SxPropertySet child;
    child.setFloat ("mPt1.x", 1.5f);

    SxPropertySet parent;
    parent.setChildSetValue ("seg", child);
    EXPECT_EQ (parent.getValue ("seg"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict><key>mPt1.x</key><string>1.5</string></dict></plist>");

    // The framework's element setter gives the same text here.
    SxPropertySet viaElement;
    viaElement.setValue ("seg", child.createXml().get());
    EXPECT_EQ (viaElement.getValue ("seg"), parent.getValue ("seg"));

    EXPECT_EQ (describe (parent.getChildSetValue ("seg")), "mPt1.x=1.5;");
    EXPECT_EQ (parent.getChildSetValue ("missing").getAllProperties().size(), 0);

    parent.setString ("bad", "<plist><dict>");
    // Text that does not parse reads as an empty set, just as a missing key does.
    EXPECT_EQ (parent.getChildSetValue ("bad").getAllProperties().size(), 0);
    // 100000 open tags would take a recursive parser equally many levels deep, so parsing has to
    // give up with null before the stack runs out.
    parent.setString ("deep", juce::String::repeatedString ("<a>", 100000));
    EXPECT_EQ (parent.getXmlValue ("deep"), nullptr);
}

TEST (SxPropertySet, ReadFromXmlTakesPairsByPosition)
{
    struct Case { const char* xml; const char* pairs; };
    // The children of the element inside the root are taken two by two, whatever their tags. A key
    // without a partner gets an empty value, a repeated key keeps its place with the last value,
    // and text in nested tags is joined, so a, b and c give abc.
    const Case cases[] = {
        { "<plist><dict><key>a</key><string>1</string><key>b</key></dict></plist>", "a=1;b=;" },
        { "<plist><dict><key>a</key><string>1</string><key>a</key><string>2</string><key>c</key><integer>3</integer></dict></plist>", "a=2;c=3;" },
        { "<x><y><k>f</k><float>0.5</float><k>b</k><bool/><k>t</k><v>a<i>b</i>c</v></y></x>", "f=0.5;b=;t=abc;" },
        { "<plist/>", "" },
    };

    for (const auto& c : cases)
    {
        SxPropertySet set;
        // Has to vanish in each case, even for a root without content, since reading XML replaces
        // the pairs.
        set.setString ("old", "gone");
        set.readFromXml (*SafeXml::parse (c.xml));
        EXPECT_EQ (describe (set), juce::String (c.pairs)) << c.xml;
    }
}

TEST (SxPropertySet, ChildSetsLiveOnlyInMemory)
{
    SxPropertySet child;
    child.setString ("inner", "1");

    SxPropertySet set;
    set.setString ("outer", "2");
    set.addChildSet (child, "layer");
    SxPropertySet other;
    other.setString ("inner", "other");
    set.addChildSet (other, "layer");   // name taken: nothing changes

    EXPECT_EQ (set.getChildSet ("layer").getValue ("inner"), "1");
    EXPECT_EQ (set.getChildSet ("unknown").getAllProperties().size(), 0);

    const SxPropertySet copy (set);
    EXPECT_EQ (copy.getChildSet ("layer").getValue ("inner"), "1");

    EXPECT_FALSE (SxPropertySet::toOneLineDocument (*set.createXml()).contains ("inner"));
    EXPECT_EQ (SxPropertySet::exportToMemory (set), bytesOf ({ 1, 0, 0, 0, 'o', 'u', 't', 'e', 'r', 0, '2', 0 }));

    // Assigning a set its own child is safe.
    set = set.getChildSet ("layer");
    EXPECT_EQ (set.getValue ("inner"), "1");
}

//==============================================================================
TEST (SxPropertySet, ImageListsShareImagesByReference)
{
    auto image = makeImage (2, 2, 0xff0000ffu);
    {
        SxPropertySet set;
        set.addImage (image.get(), "a.png");
        set.addImage (image.get(), "a.png");   // path taken
        // One reference is the test's own and one belongs to the list; the second addition, with
        // its path taken, added none.
        EXPECT_EQ (image->getReferenceCount(), 2);
        EXPECT_EQ (set.findImage ("a.png"), image.get());
        EXPECT_EQ (set.findImage ("A.png"), nullptr);
        {
            const SxPropertySet copy (set);
            EXPECT_EQ (image->getReferenceCount(), 3);
        }
        EXPECT_EQ (image->getReferenceCount(), 2);

        SxPropertySet assigned;
        // The temporary handle lets go at the end of the statement, so the set then holds the last
        // reference, and the assignment below drops that image.
        assigned.addImage (makeImage (1, 1, 0).get(), "other");
        assigned = set;
        EXPECT_EQ (assigned.getNumImages(), 1);
        EXPECT_EQ (image->getReferenceCount(), 3);

        // Removal affects this one list: the count goes from 3 to 2, one for the test's handle and
        // one for assigned.
        set.removeImage (image.get());
        EXPECT_EQ (set.getNumImages(), 0);
        EXPECT_EQ (image->getReferenceCount(), 2);
    }
    EXPECT_EQ (image->getReferenceCount(), 1);
}

TEST (SxPropertySet, XmlCarriesImagesAfterThePairs)
{
    SxPropertySet empty;
    empty.setString ("k", "v");
        EXPECT_FALSE (SxPropertySet::toOneLineDocument (*empty.createXml()).contains ("propertyImageCount"));

    SxPropertySet set;
    set.setString ("k", "v");
    set.setString ("propertyPath1", "stale");   // left from an earlier read: keeps its place
    set.addImage (makeImage (3, 2, 0x80402010u).get(), "first");
    set.addImage (makeImage (1, 1, 0xff030201u).get(), "second");

    const auto xml = set.createXml();
    juce::StringArray keys;
    for (auto* item : xml->getFirstChildElement()->getChildIterator())
        if (item->getTagName() == "key")
            keys.add (item->getAllSubText());
    // propertyPath1 gets its new value in its old second place, which is why the path of the
    // second image does not appear at the end.
    EXPECT_EQ (keys.joinIntoString (","),
               "k,propertyPath1,propertyImageCount,propertyImage0_data,propertyPath0,propertyImage1_data");

    SxPropertySet back;
    back.setString ("gone", "x");
    back.readFromXml (*xml);
    EXPECT_EQ (describe (back), "k=v;propertyImageCount=2;");   // payload and path keys removed
    ASSERT_EQ (back.getNumImages(), 2);
    ASSERT_NE (back.findImage ("first"), nullptr);
    EXPECT_TRUE (back.findImage ("first")->equals (*makeImage (3, 2, 0x80402010u)));
    EXPECT_TRUE (back.findImage ("second")->equals (*makeImage (1, 1, 0xff030201u)));
    EXPECT_EQ (back.findImage ("first")->getReferenceCount(), 1);

    // Reading again clears the pairs but not the lists: one entry per path, the
    // listed image stays.
    auto* listed = back.findImage ("first");
    // This extra reference keeps the image alive, so the pointer comparison cannot be fooled by a
    // new image at a freed address. The release below balances it.
    listed->retain();
    back.readFromXml (*xml);
    EXPECT_EQ (back.getNumImages(), 2);
    EXPECT_EQ (back.findImage ("first"), listed);
    EXPECT_EQ (listed->getReferenceCount(), 2);
    listed->release();
}

TEST (SxPropertySet, HostileImageCountsCostNothing)
{
    const WorkMeter::Since spent;   // work, not wall time: a busy machine gives the same verdict
    SxPropertySet set;
    // The payload has the highest index the count allows, so a loop from 0 would make two billion
    // steps; the work has to follow the keys present. A key with the index 01 is not taken for a
    // payload and remains an ordinary pair, while propertyPath7 is removed without having an
    // image.
    set.readFromXml (*SafeXml::parse ("<plist><dict><key>propertyImageCount</key><string>2000000000</string>"
                                      "<key>propertyImage1999999999_data</key><string>12.AAAA</string>"
                                      "<key>propertyPath7</key><string>p</string>"
                                      "<key>propertyImage01_data</key><string>x</string></dict></plist>"));
    EXPECT_EQ (describe (set), "propertyImageCount=2000000000;propertyImage01_data=x;");
    ASSERT_EQ (set.getNumImages(), 1);   // a payload that doesn't inflate gives an empty image
    // No path key goes with this payload, so its image is listed under the empty path.
    EXPECT_EQ (set.findImage ("")->width, 0);
    EXPECT_LT (spent.cost().cpuSeconds, 2.0);
    EXPECT_LT (spent.cost().peakGrowthMegabytes, 64.0);
}

TEST (SxPropertySet, AlphaImagesTravelInTheirOwnList)
{
    auto alpha = sxAdopt (SxImageAlphaByte::createBlank (3, 2));
    // Six different values, 0 to 200, so swapped pixels would show.
    for (int i = 0; i < 6; ++i)
        alpha->pixels[i] = (std::uint8_t) (i * 40);

    SxPropertySet set;
    set.addAlphaImage (alpha.get(), "mask");
    set.addAlphaImage (alpha.get(), "mask");
    set.addImage (makeImage (1, 1, 0xffffffffu).get(), "rgba");
    EXPECT_EQ (alpha->getReferenceCount(), 2);

    const auto xml = set.createXml();
    const auto text = SxPropertySet::toOneLineDocument (*xml);
    EXPECT_TRUE (text.contains ("<key>propertyAlphaImageCount</key><string>1</string><key>propertyAlphaImage0_data</key>"));
    EXPECT_TRUE (text.contains ("<key>propertyAlphaPath0</key><string>mask</string>"));

    SxPropertySet back;
    back.readFromXml (*xml);
    EXPECT_EQ (describe (back), "propertyImageCount=1;propertyAlphaImageCount=1;");
    auto* read = back.findAlphaImage ("mask");
    ASSERT_NE (read, nullptr);
    ASSERT_EQ (read->width, 3);
    ASSERT_EQ (read->height, 2);
    EXPECT_EQ (std::memcmp (read->pixels, alpha->pixels, 6), 0);
    EXPECT_EQ (back.findAlphaImage ("rgba"), nullptr);

    set.removeAlphaImage (alpha.get());
    EXPECT_EQ (set.getNumAlphaImages(), 0);
    EXPECT_EQ (alpha->getReferenceCount(), 1);
}

TEST (SxPropertySet, ManyKeysAreWrittenAndReadWithoutWalkingTheList)
{
    // Writing or reading n keys may walk the key list a few times, never once per key.
    constexpr int n = 16000;   // within what one read takes
    // The counter is shared by all sets and keeps running, so the test takes differences.
    const auto walksBefore = SxPropertySet::getKeyListWalkCount();
    SxPropertySet set;
    for (int i = 0; i < n; ++i)
        set.setInt ("Curve" + juce::String (i), i);
    for (int i = 0; i < n; i += 2)
        set.setInt ("Curve" + juce::String (i), -i);   // in place
    int sum = 0;
    // Lookups of missing keys are included, since proving a key absent would take a search through
    // the whole list; each false hit would add 1 to the sum.
    for (int i = 0; i < n; ++i)
        sum += set.getIntValue ("Curve" + juce::String (i)) + (set.containsKey ("Other" + juce::String (i)) ? 1 : 0);
    EXPECT_LE (SxPropertySet::getKeyListWalkCount() - walksBefore, 4);
    EXPECT_EQ (sum, n / 2);   // each odd key minus the even one before it: 1 each
    ASSERT_EQ (set.getAllProperties().size(), n);
    EXPECT_EQ (set.getAllProperties().getAllKeys()[n - 1], "Curve" + juce::String (n - 1));   // order of first insertion

    // Read back from the XML form: the same, in one pass.
    const auto xml = set.createXml();
    const auto walksBeforeRead = SxPropertySet::getKeyListWalkCount();
    SxPropertySet again;
    again.readFromXml (*xml);
    EXPECT_EQ (again.getIntValue ("Curve15999"), 15999);
    EXPECT_LE (SxPropertySet::getKeyListWalkCount() - walksBeforeRead, 4);
}

TEST (SxPropertySet, KeyIndexFollowsChangesMadeThroughTheFramework)
{
    SxPropertySet set;
    set.setInt ("a", 1);
    set.setInt ("b", 2);
    set.setInt ("c", 3);
    // The base class reference reaches the framework's own setters, which know nothing of the
    // index.
    juce::PropertySet& plain = set;
    plain.removeValue ("a");            // positions shift behind the index
    plain.setValue ("d", 4);
    // After the removal b is at position 0 and c at 1. An index still saying 1 for b would write
    // 20 over c.
    set.setInt ("b", 20);
    // d came in through the base class, so it has to be found and changed in place, not added
    // twice.
    set.setInt ("d", 40);
    set.setInt ("a", 10);
    EXPECT_EQ (set.getAllProperties().getAllKeys().joinIntoString (","), "b,c,d,a");
    EXPECT_EQ (set.getAllProperties().getAllValues().joinIntoString (","), "20,3,40,10");
    plain.clear();
    EXPECT_FALSE (set.containsKey ("b"));
    set.setString ("b", "x");
    EXPECT_EQ (set.getValue ("b"), "x");

    SxPropertySet fallback;
    fallback.setInt ("f", 7);
    set.setFallbackPropertySet (&fallback);
    EXPECT_EQ (set.getIntValue ("f", 0), 7);
    // Reading falls through to the other set, while containsKey looks at the set's own pairs.
    EXPECT_FALSE (set.containsKey ("f"));
    // fallback was declared later and is destroyed first, so set has to drop its pointer before
    // the scope ends.
    set.setFallbackPropertySet (nullptr);
}

TEST (SxPropertySet, StoredCountsAreLimitedByTheKeysPresent)
{
    SxPropertySet set;
    set.setInt ("CurveCount", 65536);
    set.setString ("Curve0", "x");
    // The limit is the number of keys in the set, the count key included: 65536 is cut to 2, for
    // CurveCount and Curve0.
    EXPECT_EQ (set.getStoredCount ("CurveCount"), 2);
    set.setInt ("CurveCount", -5);
    // Negative counts and missing keys give 0, so the result can serve directly as a loop limit.
    EXPECT_EQ (set.getStoredCount ("CurveCount"), 0);
    set.setInt ("CurveCount", 1);
    EXPECT_EQ (set.getStoredCount ("CurveCount"), 1);
    EXPECT_EQ (set.getStoredCount ("Missing"), 0);
}
