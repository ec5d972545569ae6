#include "engine/storage/base64.h"

#include <gtest/gtest.h>

#include <string>

using engine::Base64Decode;
using engine::Base64Encode;

TEST(Base64, Rfc4648Vectors) {
    struct Case {
        const char* bytes;
        const char* text;
    };
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(Base64Decode(c.text), std::string(c.bytes)) << c.text;
    }
}

TEST(Base64, EveryByteValueAndShortLengthsRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
    // Every tail length with bytes that set the top and bottom bits, where shifts and masks go wrong.
    for (std::size_t length = 0; length <= 5; ++length) {
        for (int fill : {0x00, 0xFF, 0x80, 0x01}) {
            std::string bytes(length, static_cast<char>(fill));
            std::string text = Base64Encode(bytes);
            EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
            EXPECT_EQ(Base64Decode(text), bytes) << "length " << length << " fill " << fill;
        }
    }
    EXPECT_EQ(Base64Encode("\xFF\xFF\xFF"), "////");
    EXPECT_EQ(Base64Encode(std::string("\0\0\0", 3)), "AAAA");
    EXPECT_EQ(Base64Encode("\xFB\xEF\xBE"), "++++");
}

TEST(Base64, WhiteSpaceAnywhereIsSkipped) {
    EXPECT_EQ(Base64Decode(" Zm9v\nYmFy\r\n"), "foobar");
    EXPECT_EQ(Base64Decode("Z m 9 v Y g = ="), "foob");
    EXPECT_EQ(Base64Decode("\tZm8\v=\f"), "fo");
    EXPECT_EQ(Base64Decode("  \n "), "");
}

TEST(Base64, WrongInputIsRefused) {
    const char* cases[] = {
        "Zm9",           // length not a multiple of four
        "Z",             //
        "Zm9vY",         //
        "Zg",            // padding missing
        "Zm9v!mFy",      // character outside the alphabet
        "Zm9v-_Fy",      // URL-safe alphabet is another format
        "Zm9v\xC3\xA9",  // non-ASCII
        "=Zm9",          // padding first
        "Z===",          // three padding characters
        "====",          //
        "Zg=a",          // data between padding characters
        "Zm=v",          // padding inside a group
        "Zg==Zm9v",      // data after padding
        "Zg====",        // padding after a padded group
        "Zh==",          // nonzero bits under the padding
        "Zm9=",          //
    };
    for (const char* text : cases) EXPECT_EQ(Base64Decode(text), std::nullopt) << '"' << text << '"';
    EXPECT_EQ(Base64Decode(std::string("Zm9v\0", 5)), std::nullopt) << "NUL byte";
}
