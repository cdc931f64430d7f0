#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "framework/tools/encoding/Compression.h"
#include "framework/tools/encoding/WrenfoldMd5Helper.h"
#include "tests/support/TempDir.h"

namespace {

class CompressionTest : public ::testing::Test {
protected:
    std::vector<std::string> errors;
    test_support::TempDir dir{"hollowtop-zip"};

    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override { engine::Log::SetSink({}); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(CompressionTest, PackedTextRoundTripsAndEmptyStaysEmpty) {
    EXPECT_EQ(ZipHelper::GZipCompressString(""), "");
    EXPECT_EQ(ZipHelper::GZipDecompressString(""), "");
    for (const std::string& text : std::vector<std::string>{"a", "{\"user\":\"Zoë\",\"stage\":12}",
                                                            "心形 ♥ 🍒 — ü", std::string(100000, 'x')}) {
        const std::string packed = ZipHelper::GZipCompressString(text);
        EXPECT_EQ(
            packed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
        EXPECT_EQ(ZipHelper::GZipDecompressString(packed), text);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(CompressionTest, PackedTextIsReadByTheStandardTools) {
    const std::string text = "Hollowtop packed text: 心形 ♥\nsecond line";
    const std::string packed = Write("packed.txt", ZipHelper::GZipCompressString(text));
    const std::string unpacked = dir.File("unpacked.txt");
    ASSERT_EQ(std::system(("base64 -d < " + packed + " | gunzip > " + unpacked).c_str()), 0);
    EXPECT_EQ(Read(unpacked), text);

    const std::string raw = Write("raw.txt", text);
    const std::string fromTools = dir.File("tools.txt");
    ASSERT_EQ(std::system(("gzip -c < " + raw + " | base64 -w0 > " + fromTools).c_str()), 0);
    EXPECT_EQ(ZipHelper::GZipDecompressString(Read(fromTools)), text);
}

TEST_F(CompressionTest, UnreadablePackedTextGivesEmptyWithOneErrorLine) {
    const std::string packed = ZipHelper::GZipCompressString("some text that packs");
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    const auto stream = ZipHelper::Compress(bytes("some text that packs"));
    // Standard Base64 of raw fixture bytes.
    auto pack = [](const std::vector<std::uint8_t>& data) {
        static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        std::size_t i = 0;
        for (; i + 3 <= data.size(); i += 3) {
            unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
            out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
        }
        if (data.size() - i == 1) {
            unsigned v = data[i] << 16;
            out += {a[v >> 18], a[(v >> 12) & 63], '=', '='};
        } else if (data.size() - i == 2) {
            unsigned v = (data[i] << 16) | (data[i + 1] << 8);
            out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
        }
        return out;
    };
    ASSERT_EQ(pack(stream), packed);  // the fixture encoder agrees with the packer
    auto cut = stream;
    cut.resize(cut.size() / 2);
    auto trailing = stream;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    const std::vector<std::string> cases = {
        "not base64 at all!",                 // characters outside the alphabet
        "QUJD=",                              // length not a multiple of 4
        "QU=D",                               // padding in the middle
        pack(bytes("plain text, not gzip")),  // Base64 of something else
        pack(cut),
        pack(trailing),
    };
    for (const std::string& text : cases) {
        errors.clear();
        EXPECT_EQ(ZipHelper::GZipDecompressString(text), "") << text;
        EXPECT_EQ(errors.size(), 1u) << text;
    }
    EXPECT_EQ(ZipHelper::GZipDecompressString(packed), "some text that packs");
}

TEST_F(CompressionTest, UnpackingIsBoundedAt16MiB) {
    const std::string exact(ZipHelper::MaxUnpackedBytes, 'z');
    EXPECT_EQ(ZipHelper::GZipDecompressString(ZipHelper::GZipCompressString(exact)).size(), exact.size());
    const std::string over(ZipHelper::MaxUnpackedBytes + 1, 'z');
    EXPECT_EQ(ZipHelper::GZipDecompressString(ZipHelper::GZipCompressString(over)), "");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CompressionTest, Md5DigestsOfTextsAndFiles) {
    EXPECT_EQ(WrenfoldMd5Helper::GetStringMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(WrenfoldMd5Helper::GetStringMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    const std::string digest = WrenfoldMd5Helper::GetStringMD5("心形");
    EXPECT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);

    EXPECT_EQ(WrenfoldMd5Helper::GetByteFileMD5(Write("abc.bin", "abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(WrenfoldMd5Helper::GetByteFileMD5(dir.File("missing")), "");
    EXPECT_EQ(WrenfoldMd5Helper::GetJsonFileMD5(dir.File("missing.json")), "");
    EXPECT_EQ(WrenfoldMd5Helper::GetByteFileMD5(dir.Path()), "");  // a folder is not a file

    // JSON files that differ only in white space outside strings (and a byte-order mark) match.
    const std::string a = Write("a.json", "{\"name\": \"a b\",\n\t\"n\": [1, 2]}\n");
    const std::string b = Write("b.json", "\xEF\xBB\xBF{ \"name\":\"a b\", \"n\":[1,2] }");
    const std::string c = Write("c.json", "{\"name\": \"ab\", \"n\": [1, 2]}");
    EXPECT_EQ(WrenfoldMd5Helper::GetJsonFileMD5(a), WrenfoldMd5Helper::GetJsonFileMD5(b));
    EXPECT_EQ(WrenfoldMd5Helper::GetJsonFileMD5(a),
              WrenfoldMd5Helper::GetStringMD5("{\"name\":\"a b\",\"n\":[1,2]}"));
    EXPECT_NE(WrenfoldMd5Helper::GetJsonFileMD5(a), WrenfoldMd5Helper::GetJsonFileMD5(c));
    EXPECT_TRUE(errors.empty());
}

TEST_F(CompressionTest, MinifierDropsOnlyWhiteSpaceOutsideStrings) {
    struct Case {
        const char* json;
        const char* minified;
    };
    const Case cases[] = {
        {"{ \"a b\" : 1 }", "{\"a b\":1}"},
        {"{\"q\": \"say \\\"hi there\\\"\" }", "{\"q\":\"say \\\"hi there\\\"\"}"},
        // A string that ends in an escaped backslash still ends there.
        {"{\"a\": \"x\\\\\" , \"b\": \"c d\"}", "{\"a\":\"x\\\\\",\"b\":\"c d\"}"},
        // Unicode spaces outside strings go, inside strings they stay.
        {"{\xE3\x80\x80\"k\":\xC2\xA0\"\xE3\x80\x80\"}", "{\"k\":\"\xE3\x80\x80\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(WrenfoldMd5Helper::Compress(c.json), c.minified) << c.json;
}

TEST_F(CompressionTest, PrettyPrinterIndentsWithTabs) {
    EXPECT_EQ(WrenfoldMd5Helper::Format("{\"a\":1,\"b\":{\"c\":2}}"),
              "{\n\t\"a\": 1,\n\t\"b\": {\n\t\t\"c\": 2\n\t}\n}\n");
    // An empty object keeps the depth, with or without a comma after it.
    EXPECT_EQ(WrenfoldMd5Helper::Format("{\"a\":{},\"b\":[],\"c\":1}"),
              "{\n\t\"a\": {},\n\t\"b\": [],\n\t\"c\": 1\n}\n");
    // Arrays stay the same JSON value and keep their first element on the line of "[".
    for (const char* json :
         {"{\"a\":[1,2],\"b\":[{\"c\":[[1],[]]},{}],\"d\":\"x, {y}: [z]\"}", "[[1,2],[3]]"}) {
        const std::string pretty = WrenfoldMd5Helper::Format(json);
        EXPECT_EQ(engine::Json::parse(pretty), engine::Json::parse(json)) << pretty;
        EXPECT_EQ(WrenfoldMd5Helper::Compress(pretty), json);
    }
    EXPECT_EQ(WrenfoldMd5Helper::Format("{\"a\":[1,2]}"), "{\n\t\"a\": [1,\n\t\t2\n\t]\n}\n");
}

}  // namespace
