#pragma once

#include <juce_core/juce_core.h>

namespace quorindal::analytics
{
/** Replaces `file` with `text`, whole or not at all: UTF-8 without a byte order mark, every line end
    written as CR LF (as JUCE writes text with "\r\n").

    The text goes to a new hidden file beside the old one, which is renamed over it only once every
    byte has reached that file and it has been flushed to the file system. A full disk or a size limit
    makes a write short without an error (JUCE's streams and File::replaceWithText miss that, and
    rename a cut file over the old one), so the bytes written are counted. On any failure the
    temporary file is removed, the old file stays as it was, and the reason is logged, as "Failed to
    replace <path>: <reason>", and returned. The folder is never created here. Any thread. */
juce::Result replaceFileWithText(const juce::File& file, const juce::String& text);
} // namespace quorindal::analytics
