/*
 * Checks byte buffers: their Base64 text, equality, description and reading from a file. Contents
 * may include zero bytes, so the tests pass explicit lengths wherever a C string would end early.
 * The file test writes its own file, reads it, deletes it and then reads the same path again to
 * get the failure.
 */
#include "platform/base/UXData.h"

#include "platform/base/UXError.h"
#include "platform/base/UXString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(UXDataTests, Base64RoundTripsAndRejectsAmbiguousText)
{
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {std::string("\0\xff\x10", 3), "AP8Q"}, {"\xfb\xff", "+/8="},
    };
    // The inputs cover each remainder of length by 3: "f" needs two padding signs, "fo" one and
    // "foo" none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UXRef<UXData> data = UXData::dataWithString(c.bytes);
        EXPECT_EQ(data->base64EncodedString(), c.text);
        UXRef<UXData> decoded = UXData::dataWithBase64EncodedString(c.text);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(decoded->isEqual(data));
        EXPECT_EQ(decoded->hash(), data->hash());
    }
    // Besides wrong padding, spaces and foreign characters, this refuses unused bits that aren't
    // zero. "Zg==" and "Zh==" would both decode to "f", so only the first is accepted.
    for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n", "Zm9-"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(UXData::dataWithBase64EncodedString(bad));
    }
}

TEST(UXDataTests, EqualityAndDescription)
{
    const uint8_t bytes[] = {0x0a, 0x1b, 0xff};
    UXRef<UXData> data = UXData::dataWithBytes(bytes, sizeof bytes);
    EXPECT_EQ(data->length(), 3u);
    EXPECT_EQ(data->description()->view(), "<0a1bff>");
    EXPECT_FALSE(data->isEqual(UXData::dataWithBytes(bytes, 2)));
    // The same bytes in a string are still not equal, because the class differs.
    EXPECT_FALSE(data->isEqual(UXStr("\x0a\x1b\xff")));
    EXPECT_TRUE(UXData::dataWithBytes(nullptr, 0)->isEqual(UXData::data()));
    // Long data is cut after 64 bytes: the opening bracket and 128 hex digits fill 129 characters,
    // and the total length follows.
    EXPECT_EQ(UXData::dataWithString(std::string(100, 'a'))->description()->view().substr(129), "… 100 bytes>");
}

TEST(UXDataTests, ReadingAFileReportsFailureWithThePath)
{
    std::string path = testing::TempDir() + "/uxdata-read-test.bin";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fwrite("a\0b", 1, 3, file);
    std::fclose(file);
    UXRef<UXError> error;
    UXRef<UXData> data = UXData::dataWithContentsOfFile(path, &error);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->view(), std::string_view("a\0b", 3));
    std::remove(path.c_str());

    // The file was just deleted, so the same path now fails with ENOENT.
    EXPECT_FALSE(UXData::dataWithContentsOfFile(path, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain()->view(), UXPOSIXErrorDomain);
    EXPECT_EQ(error->code(), ENOENT);
    EXPECT_NE(error->localizedDescription()->view().find(path), std::string_view::npos);
    // The error argument may be null. A folder must fail even where the system lets it be opened
    // for reading.
    EXPECT_FALSE(UXData::dataWithContentsOfFile(testing::TempDir(), nullptr)); // a folder
}

} // namespace
