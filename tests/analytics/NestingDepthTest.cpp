#include "NestingDepth.h"

#include <gtest/gtest.h>

namespace
{
using quorindal::analytics::isJsonNestingWithin;
using quorindal::analytics::isXmlNestingWithin;

struct Case
{
    const char* text;
    bool within; // at a depth of at most 2
};

TEST(NestingDepthTest, JsonCountsArraysAndObjectsOutsideStrings)
{
    const Case cases[] = {
        {"", true},
        {"123", true},
        {"[[1], {\"a\": 2}]", true},
        {"[[1], {\"a\": [2]}]", false},
        {"[[[1]]]", false},
        {"{\"a\": {\"b\": {\"c\": 1}}}", false},
        {"[[\"[[[[\"], '{{{{']", true},
        // An escaped quote does not end its string; a quote of the other kind never does.
        {"[\"\\\"[[[[\"]", true},
        {"['\"', [[1]]]", false},
        {"[\"'\", [[1]]]", false},
        // Closing what was never opened earns no depth for later.
        {"]]]][[[", false},
        {"[][][][]", true},
        {"[[]] [[]] [[]]", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isJsonNestingWithin(c.text, 2), c.within) << c.text;
}

TEST(NestingDepthTest, XmlCountsElementsButNotWhatLooksLikeThem)
{
    const Case cases[] = {
        {"<a><b/></a>", true},
        {"<?xml version=\"1.0\"?><a><b><c/></b></a>", true},
        {"<a><b><c></c></b></a>", false},
        {"<a><b/><b/><b></b></a>", true},
        {"<a><!-- <b><c><d> --></a>", true},
        {"<a><![CDATA[<b><c><d>]]></a>", true},
        {"<!DOCTYPE a><a><?pi <b><c>?></a>", true},
        {"<a x=\"/>\"><b y='>'><c/></b></a>", true},
        {"<a x=\"/>\"><b y='>'><c></c></b></a>", false},
        // A start tag that never ends still counts.
        {"<a><b><c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isXmlNestingWithin(c.text, 2), c.within) << c.text;
}

TEST(NestingDepthTest, TheDefaultBoundTakesWhatTheSuiteWritesAndRefusesThousandsOfLevels)
{
    EXPECT_TRUE(isJsonNestingWithin(R"({"events": [{"parameters": [{"key": "a", "value": "b"}]}]})"));
    EXPECT_FALSE(isJsonNestingWithin(juce::String::repeatedString("[", 60000)));
    EXPECT_TRUE(
        isXmlNestingWithin("<Analytics><UserPreferences userConsentsToAnalytics=\"1\"/></Analytics>"));
    EXPECT_FALSE(isXmlNestingWithin(juce::String::repeatedString("<a>", 20000)));
}
} // namespace
