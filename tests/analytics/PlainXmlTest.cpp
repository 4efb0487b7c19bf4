#include "DeepTailTable.h"
#include "Model.h"
#include "PlainXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

namespace
{
using namespace analyticsTest;
using quorindal::analytics::checkPlainXml;

struct Case
{
    const char* text;
    bool accepted; // with at most 3 levels
};

TEST(PlainXmlTest, CountsEveryPossibleStartTagAndGivesNoLevelBack)
{
    const Case cases[] = {
        {"<a><b/></a>", true},
        {"<?xml version=\"1.0\"?><a><b/></a>", true},
        {"<a><b><c></c></b></a>", true},
        {"<a><b><c><d/></c></b></a>", false},
        // Siblings count too: an end tag, or a "/>", may stand inside a quoted value, where JUCE's parser
        // skips it.
        {"<a><b/><b/><b/></a>", false},
        {"<a><b x=\"</b>\"><c y=\"</c>\"><d/></c></b></a>", false},
        {"<a><b x=\"/>\"><c y='/>'><d/></c></b></a>", false},
        // A quote that never ends, or an attribute without its '=', hides nothing.
        {"<a><x y'><a><a>", false},
        {"<a><x y\"><a><a>", false},
        // Nor does a comment or a CDATA section: JUCE may read what follows otherwise.
        {"<a><!-- <b><c><d> --></a>", false},
        {"<a><![CDATA[<b><c><d>]]></a>", false},
        {"<a><!-- x --></a>", true},
        {"<a><![CDATA[x]]></a>", true},
        // JUCE takes white space, comments and processing instructions between '<' and a name.
        {"< a>< <!-- -->b><<?x?>c><d/></c></b></a>", false},
        // An end tag counts nothing.
        {"</a></a></a></a>", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkPlainXml(c.text, 3).wasOk(), c.accepted) << c.text;
}

TEST(PlainXmlTest, RefusesDeclarationsAndEntitiesOfItsOwn)
{
    const Case cases[] = {
        {"<!DOCTYPE a><a/>", false},
        {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"&Xa;\">]><Analytics>&a;</Analytics>", false},
        {"<a><!ELEMENT a ANY></a>", false},
        {"<a><!doctype></a>", false},
        {"<a>&a;</a>", false},
        {"<a x=\"&a;\"/>", false},
        {"<a>&AMP;</a>", false},
        {"<a>&amp</a>", false},
        {"<a>& amp;</a>", false},
        {"<a><!-- &a; --></a>", false},
        {"<a x=\"&amp;&lt;&gt;&quot;&apos;\">&amp;&lt;&gt;&quot;&apos;</a>", true},
        // Characters by number: any that XML allows, and only those.
        {"<a>&#65;&#x41;&#x1F600;&#1114111;&#x9;&#0000065;</a>", true},
        {"<a>&#0;</a>", false},
        {"<a>&#x0;</a>", false},
        {"<a>&#x110000;</a>", false},
        {"<a>&#xD800;</a>", false},
        {"<a>&#xFFFE;</a>", false},
        {"<a>&#8;</a>", false},
        {"<a>&#;</a>", false},
        {"<a>&#x;</a>", false},
        {"<a>&#X41;</a>", false},
        {"<a>&#65</a>", false},
        {"<a>&#12345678;</a>", false},
        {"<a>&#x0000041;</a>", false},
        {"<a>&#1a;</a>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkPlainXml(c.text).wasOk(), c.accepted) << c.text;
}

TEST(PlainXmlTest, WhatTheSuiteWritesPasses)
{
    for (const auto consent :
         {quorindal::analytics::Model::Consent::granted, quorindal::analytics::Model::Consent::denied,
          quorindal::analytics::Model::Consent::unknown})
    {
        juce::ValueTree tree("Analytics");
        quorindal::analytics::Model model(tree);
        model.setConsent(consent);
        juce::TemporaryFile file(".xml");
        model.saveToFile(file.getFile());
        const auto text = file.getFile().loadFileAsString();
        EXPECT_TRUE(text.contains("<UserPreferences")) << text;
        EXPECT_TRUE(checkPlainXml(text).wasOk()) << text;
    }
    EXPECT_TRUE(checkPlainXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Analytics>\r\n"
                              "  <UserPreferences userConsentsToAnalytics=\"1\"/>\r\n</Analytics>\r\n")
                    .wasOk());
}

TEST(PlainXmlTest, TheDefaultBoundTakesSixtyFourLevels)
{
    const auto nested = [](int levels)
    { return juce::String::repeatedString("<a>", levels) + juce::String::repeatedString("</a>", levels); };
    EXPECT_TRUE(checkPlainXml(nested(64)).wasOk());
    EXPECT_EQ(checkPlainXml(nested(65)).getErrorMessage(), "Nested deeper than 64 levels at byte 192");
}

/** The crash texts: each got past the nesting check of before and overflowed the stack of JUCE's
    parser, or made it expand an entity without end. */
std::vector<juce::String> knownWaysRound()
{
    return {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"&Xa;\">]><Analytics>&a;</Analytics>",
            "<Analytics><x y'>" + juce::String::repeatedString("<a>", 20000)};
}

TEST(PlainXmlTest, NoTextThatTheCheckAcceptsOverflowsJucesParser)
{
    for (const auto& text : knownWaysRound())
        EXPECT_FALSE(checkPlainXml(text).wasOk()) << describe(text);

    const std::vector<juce::String> tails{juce::String::repeatedString("<a>", deepTailLevels),
                                          juce::String::repeatedString("<a b='c'>", deepTailLevels)};
    parseWhatTheCheckAccepts(
        knownWaysRound(), specialPrefixes(3, 100000, {"<a>"}), tails,
        [](const juce::String& text) { return checkPlainXml(text).wasOk(); },
        [](const juce::String& text) { juce::ValueTree::fromXml(text); });
}
} // namespace
