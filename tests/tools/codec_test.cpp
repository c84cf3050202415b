/*
 * Drives the codec tool's verbs through RunCodec with in-memory input, then checks the exit code,
 * standard output and error text. Each call is wrapped into a Result holding code, output and
 * error text. The tests cover digests and draws with fixed outputs, and round trips for base64,
 * compression and string encryption. They also cover sealing and opening with the service key
 * pair, message encoding and decoding, and the error prefixes and numbers each layer reports.
 */
#include "tools/codec.h"

#include <gtest/gtest.h>

#include "protocol/kvcrypt8bit.h"
#include "tools/serviceprivatekey.h"

namespace {

struct Result {
  int Code;
  std::string Out, Err;
};

// Runs one verb; input takes the place of standard input and is empty by default.
Result Codec(std::vector<std::string> args, const std::string& input = {}) {
  Result r;
  r.Code = RunCodec(args, input, r.Out, r.Err);
  return r;
}

// Five comma-separated 32-bit hex words in mixed case; the open test expects them back in upper
// case, separated by spaces.
const std::string Key = "01234567,89abcdef,FEDCBA98,76543210,f0e1d2c3";

TEST(CodecTest, DigestAndDraws) {
  EXPECT_EQ(Codec({"digest"}, "abc").Out, "115E03A5 89AD4007 C5A957F1 34802108 F3401D8A\n");
  EXPECT_EQ(Codec({"draws", "1", "3"}).Out, "1481765933\n3232861391\n3417699910\n");
  EXPECT_EQ(Codec({"draws", "0", "1"}).Out, "1\n");
}

TEST(CodecTest, EachCodingRoundTrips) {
  // The explicit length 24 keeps the embedded zero byte and the bytes after it, which the C-string
  // constructor would cut off.
  const std::string bytes("Hallo \xE4\x00\xFF welt, hallo welt", 24);
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
      {{"base64-encode"}, {"base64-decode"}},
      {{"compress"}, {"decompress"}},
      {{"encrypt-string", Key}, {"decrypt-string", Key}},
  };
  for (const auto& [forth, back] : pairs) {
    const Result coded = Codec(forth, bytes);
    ASSERT_EQ(coded.Code, 0) << forth[0] << coded.Err;
    // A coding that left its input unchanged would also pass the round trip, so the coded form
    // must differ.
    EXPECT_NE(coded.Out, bytes);
    EXPECT_EQ(Codec(back, coded.Out).Out, bytes) << back[0];
  }
  // Two input bytes give three base64 characters and one padding sign.
  EXPECT_EQ(Codec({"base64-encode"}, "\xFF\xFE").Out, "//4=");
}

TEST(CodecTest, SealAndOpen) {
  // --time fixes the stamp that follows the envelope marker in the opened text, so the expected
  // plaintext can be built here.
  const Result sealed = Codec({"seal", ServicePublicExponent, ServicePublicModulus, Key, "--time", "45000,5"}, "request");
  ASSERT_EQ(sealed.Code, 0) << sealed.Err;
  const Result opened = Codec({"open", ServicePrivateExponent, ServicePublicModulus}, sealed.Out);
  ASSERT_EQ(opened.Code, 0) << opened.Err;
  const std::string plaintext = std::string(KvEnvelopeMarker) + "45000,5 request";
  EXPECT_EQ(opened.Out, "K 01234567 89ABCDEF FEDCBA98 76543210 F0E1D2C3\n" + ("H " + Codec({"digest"}, plaintext).Out) +
                            "\n" + plaintext);

  std::string tampered = sealed.Out;
  // Flipping the lowest bit of the last sealed byte must make open fail with code 1.
  tampered.back() ^= 1;
  EXPECT_EQ(Codec({"open", ServicePrivateExponent, ServicePublicModulus}, tampered).Code, 1);
}

TEST(CodecTest, MessagesEncodeAndDecode) {
  const std::string items =
      "TYPE=RQST\nNAME=SEND_SMS\nVER=1.01\nPROGVER=1.06.03\n"
      "s text a<b\ni count -12\nb flag 1\nd price 0.5\nt when 2026-12-12 10:30:00\nx logo 00ff41\n";
  const Result encoded = Codec({"encode-message"}, items);
  ASSERT_EQ(encoded.Code, 0) << encoded.Err;
  // Items are joined by \p, the '<' in the text is escaped, and the hex bytes 00 ff 41 come out as
  // an escaped zero, the raw byte 0xFF and 'A'.
  EXPECT_EQ(encoded.Out,
            "<Kv TYPE=\"RQST\" NAME=\"SEND_SMS\" VER=\"1.01\" PROGVER=\"1.06.03\">text=a\\<b\\pcount=-12\\p"
            "flag=1\\pprice=0.5\\pwhen=2026-12-12 10:30:00\\plogo=\\0\xFF"
            "A\\p</Kv>");
  const Result decoded = Codec({"decode-message"}, encoded.Out);
  ASSERT_EQ(decoded.Code, 0) << decoded.Err;
  // The four header lines come first, before the first item.
  EXPECT_EQ(decoded.Out.substr(0, decoded.Out.find("r text")),
            "TYPE=RQST\nNAME=SEND_SMS\nVER=1.01\nPROGVER=1.06.03\n");
  // Decoded items all carry the type r and keep the escape of '<'.
  EXPECT_NE(decoded.Out.find("r text a\\<b\nr count -12\n"), std::string::npos);
  // The decoded form encodes back to the same text.
  EXPECT_EQ(Codec({"encode-message"}, decoded.Out).Out, encoded.Out);
}

// Code 1 marks a failure inside a codec layer, named by its exception and number; code 2 marks
// arguments or input text that the tool itself rejects.
TEST(CodecTest, ErrorsNameTheLayerAndCode) {
  const struct {
    std::vector<std::string> Args;
    std::string Input;
    int Code;
    std::string Err;
  } cases[] = {
      {{"decrypt-string", Key}, "1234567", 1, "quorvel-codec: ECSError 6001\n"},
      {{"decompress"}, "x", 1, "quorvel-codec: EHuffmanError 5005\n"},
      {{"base64-decode"}, "AAA", 1, "quorvel-codec: ERangeError"},
      {{"decode-message"}, "<Kv>", 1, "quorvel-codec: ECSError"},
      {{"encode-message"}, "s a 1\ns a 2\n", 1, "quorvel-codec: ECSError 2001\n"},
      {{"encrypt-string", "1,2,3,4"}, "", 2, "quorvel-codec: need five key words"},
      {{"seal", "e4d", "10", Key}, "", 2, "quorvel-codec: the modulus must be odd"},
      {{"draws", "x", "1"}, "", 2, "quorvel-codec: not a 32-bit seed"},
      {{"encode-message"}, "x logo 0g\n", 2, "quorvel-codec: not hex bytes: \"0g\""},
      {{"frobnicate"}, "", 2, "quorvel-codec: unknown verb"},
  };
  for (const auto& c : cases) {
    const Result r = Codec(c.Args, c.Input);
    EXPECT_EQ(r.Code, c.Code) << c.Args[0];
    // Only the expected prefix is compared, so cases given without a number leave the rest of the
    // message open.
    EXPECT_EQ(r.Err.substr(0, c.Err.size()), c.Err) << c.Args[0];
    // No failing verb may write anything to standard output.
    EXPECT_EQ(r.Out, "");
  }
}

}  // namespace
