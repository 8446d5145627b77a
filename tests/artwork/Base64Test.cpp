/*
 * Checks the artwork Base64 codec in both directions against the standard vectors. It round-trips
 * every byte value. It also checks that decoding skips whitespace and reports malformed text as an
 * empty optional.
 */
#include "Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesTheStandardVectorsWithPadding)
{
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(artwork::encodeBase64(bytesOf(c.plain)), c.encoded) << c.plain;
        EXPECT_EQ(artwork::decodeBase64(c.encoded), bytesOf(c.plain)) << c.encoded;
    }
}

TEST(Base64, EveryByteValueSurvivesARoundTrip)
{
    std::vector<std::uint8_t> all;
    // Holds each of the 256 values once. The lengths 256, 255 and 254 leave 1, 0 and 2 bytes past
    // a multiple of three, which covers both padding forms and none.
    for (int value = 255; value >= 0; --value) all.push_back(static_cast<std::uint8_t>(value));
    for (std::size_t length : {all.size(), all.size() - 1, all.size() - 2})
        EXPECT_EQ(artwork::decodeBase64(artwork::encodeBase64(
                      {all.begin(), all.begin() + static_cast<long>(length)})),
                  std::vector<std::uint8_t>(all.begin(), all.begin() + static_cast<long>(length)));
}

TEST(Base64, DecodingSkipsWhitespaceAndRejectsMalformedText)
{
    EXPECT_EQ(artwork::decodeBase64(" Zm9v\n\tYmFy\r\n"), bytesOf("foobar"));
    // The cases are a truncated group, an illegal character, data after padding, too much padding,
    // and padding inside a group.
    for (const char* malformed : {"Zm9", "Zm9v!mFy", "Zg==Zg==", "Z===", "Zm=v"})
        EXPECT_FALSE(artwork::decodeBase64(malformed).has_value()) << malformed;
}

}  // namespace
