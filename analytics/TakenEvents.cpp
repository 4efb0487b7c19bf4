#include "TakenEvents.h"

#include <algorithm>

namespace quorindal::analytics
{
TakenEvents::TakenEvents(const juce::File& analyticsFolder, std::deque<Event> takenEvents,
                         std::vector<HeldFile> heldFiles)
    : folder(analyticsFolder), events(std::move(takenEvents)), files(std::move(heldFiles))
{
}

juce::Array<juce::File> TakenEvents::getFiles() const
{
    juce::Array<juce::File> paths;
    for (const auto& held : files)
        paths.add(held.file);
    return paths;
}

void TakenEvents::removeSent(size_t count, std::chrono::steady_clock::time_point deadline)
{
    count = std::min(count, events.size());
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count));
    // Only sent events must leave the files, or they would be sent again; older events that were not
    // kept may stay until a take rewrites them.
    filesHoldSentEvents = filesHoldSentEvents || count > 0;
    if (!filesHoldSentEvents)
        return;
    if (events.empty())
    {
        deleteHeldFiles();
        return;
    }
    const ScopedFileLock folderLock(folder, deadline);
    if (folderLock.isLocked())
        rewriteHeldFiles();
}

void TakenEvents::rewriteHeldFiles()
{
    if (events.empty())
    {
        deleteHeldFiles();
        return;
    }
    juce::File written;
    if (const auto result = EventsFile(folder).writeKeptFile(events, written); result.failed())
    {
        EventsFile::logSaveFailure(result);
        return;
    }
    auto lock = std::make_unique<ScopedFileLock>(written);
    if (!lock->isLocked())
    {
        // Cannot be, while the caller holds the folder: the old files still serve.
        written.deleteFile();
        return;
    }
    deleteHeldFiles();
    files.push_back({written, std::move(lock)});
}

void TakenEvents::deleteHeldFiles()
{
    // Each file is deleted while its lock is still held, so that no take reads it meanwhile.
    for (auto& held : files)
        held.file.deleteFile();
    files.clear();
    filesHoldSentEvents = false;
}
} // namespace quorindal::analytics
