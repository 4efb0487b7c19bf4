#pragma once

#include "NestingDepth.h"

#include <juce_core/juce_core.h>

namespace quorindal::analytics
{
/** Ok, or why JUCE's XML parser, which recurses once per level, may not read the text: what the suite
    writes to "analytics.xml" always passes.

    The text is read as bytes, without any notion of where a tag, a quoted value or a comment ends, as
    these are where a check and JUCE's parser can part ways. So:
    - no '<!' but a comment's "<!--" or "<![CDATA[": no DOCTYPE, whose entities JUCE expands without
      end when they refer to themselves;
    - no entity reference but "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" and numeric ones of a
      character ("&#65;", "&#x41;");
    - every '<' that may start an element adds a level, and nothing takes one back (whatever could close
      an element may as well stand inside a quoted value or a comment, which JUCE skips): every '<' but
      those of "</", "<!--" and "<![CDATA[", none of which JUCE reads as a start tag. The count is at
      least the number of elements, and so of the levels they nest; white space, comments or processing
      instructions between a '<' and its name (JUCE takes those) hide none. */
juce::Result checkPlainXml(const juce::String& text, int maximumDepth = maximumNestingDepth);
} // namespace quorindal::analytics
