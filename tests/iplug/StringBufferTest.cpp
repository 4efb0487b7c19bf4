/*
 * Tests StringBuffer, a growable C string. It covers the length limits of Set, Append and the
 * formatted forms, insertion at or past the end, WriteAt cutting off the text behind it, and calls
 * whose source points into the buffer itself, including one where growth moves the storage.
 */
#include "StringBuffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringBufferTest, EmptyReadsAsEmptyString)
{
    StringBuffer text;
    EXPECT_STREQ(text.Get(), "");
    EXPECT_EQ(text.GetLength(), 0);
}

TEST(StringBufferTest, Set)
{
    struct Case
    {
        const char* text;
        int maxLen;
        const char* expected;
    };
    // A maxLen of zero or below means no limit, and a null source leaves an empty string.
    const Case cases[] = {
        {"abcdef", 3, "abc"}, {"abcdef", 0, "abcdef"}, {"abcdef", -2, "abcdef"},
        {"abc", 10, "abc"},   {nullptr, 0, ""},        {"", 5, ""},
    };
    for (const Case& c : cases)
    {
        // Starts from a longer text so that each case must replace it completely.
        StringBuffer text("previous, longer text");
        text.Set(c.text, c.maxLen);
        EXPECT_STREQ(text.Get(), c.expected) << (c.text ? c.text : "null") << " / " << c.maxLen;
    }
}

TEST(StringBufferTest, SelfAliasingSetAndInsert)
{
    StringBuffer text("hello world");
    text.Set(text.Get() + 6);
    EXPECT_STREQ(text.Get(), "world");

    // Takes 3 characters from position 1 and inserts them at position 0, turning "world" into
    // "orl" + "world".
    text.Insert(text.Get() + 1, 0, 3); // "orl" in front of itself
    EXPECT_STREQ(text.Get(), "orlworld");

    // growth moves the block: the source must be carried along
    std::string longText(5000, 'x');
    text.Set(longText.c_str());
    // 5000 + 5000 = 10000 'x' characters.
    text.Append(text.Get());
    EXPECT_EQ(std::string(text.Get()), std::string(10000, 'x'));
}

TEST(StringBufferTest, AppendAndInsert)
{
    StringBuffer text("Output");
    text.Append(" 1");
    EXPECT_STREQ(text.Get(), "Output 1");
    text.Insert("Main ", 0);
    EXPECT_STREQ(text.Get(), "Main Output 1");
    text.Insert("!", 100); // beyond the end appends
    EXPECT_STREQ(text.Get(), "Main Output 1!");
    text.Append("abcdef", 2);
    EXPECT_STREQ(text.Get(), "Main Output 1!ab");
}

TEST(StringBufferTest, WriteAt)
{
    StringBuffer text("abcdef");
    text.WriteAt(2, "XY", 2, 0); // overwrite and cut behind
    EXPECT_STREQ(text.Get(), "abXY");
    // A negative position or a negative length leaves the text unchanged.
    text.WriteAt(-1, "Q", 1, 0);
    text.WriteAt(0, "Q", -1, 0);
    EXPECT_STREQ(text.Get(), "abXY");
    text.WriteAt(0, "", 0, 0);
    EXPECT_STREQ(text.Get(), "");
}

TEST(StringBufferTest, Formatting)
{
    struct Case
    {
        int maxLen;
        int number;
        const char* expected;
    };
    // maxLen caps the characters kept: 123456 with a limit of 4 gives "1234". Unlike Set, a limit
    // of 0 here gives an empty string.
    const Case cases[] = {{4, 123456, "1234"}, {6, 123456, "123456"}, {10, -7, "-7"}, {0, 5, ""}};
    for (const Case& c : cases)
    {
        StringBuffer text("old");
        text.SetFormatted(c.maxLen, "%d", c.number);
        EXPECT_STREQ(text.Get(), c.expected) << c.maxLen;
    }

    StringBuffer text("Output");
    text.AppendFormatted(8, " %i", 2);
    EXPECT_STREQ(text.Get(), "Output 2");
    // The limit applies only to the appended part: 3 characters of "abcdef" is "abc".
    text.AppendFormatted(3, "%s", "abcdef");
    EXPECT_STREQ(text.Get(), "Output 2abc");

    // an argument pointing into the buffer itself
    text.SetFormatted(64, "[%s]", text.Get());
    EXPECT_STREQ(text.Get(), "[Output 2abc]");
}
