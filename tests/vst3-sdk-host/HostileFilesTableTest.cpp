// Anyone can write the analytics folder, and a plug-in instance reads what it finds there: the crash log,
// the stored consent and the user id as it is made, the events files once its analytics worker starts.
// Each case puts one hostile file there and runs vst3-teardown-host on a shipped bundle, as the teardown
// table does, in a process of its own with 1 MiB stacks, killed at a time limit: the instance must come
// and go without a crash or a hang, and the folder must be left as the plug-in leaves any file it cannot
// use. An events file is waited for until the worker took it, so that no case passes unread.
#include "HostRunTable.h"
#include "HostileFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using ardix::sdkhost::analyticsFolderInHome;
using ardix::sdkhost::HostProcessQueue;
using ardix::sdkhost::HostRunTable;

constexpr size_t kibibyte = 1024;
// Events saved beside events.json by a process that could not have its lock; taken in as the worker starts.
constexpr char keptEventsName[] = "events-00000000000000000001-00000000.json";
constexpr char noEvents[] = R"({"events":[]})";

struct Product
{
    const char* name;
    const char* id;
    const char* bundle;
};

const Product products[] = {{"Tolvan EQ", "TolvanEq", TOLVAN_EQ_BUNDLE},
                            {"Corvane Compressor", "CorvaneCompressor", CORVANE_COMPRESSOR_BUNDLE}};

enum class Role
{
    crashLog, // read as an instance is made; a plain JSON value is deleted, other unreadable ones stay
    events,   // taken in by the worker once consent is granted, and deleted
    consent,  // read as an instance is made, never written unless the user answers
    userId,   // read as an instance is made, replaced when it holds no id
};

struct TargetFile
{
    const char* name;
    const char* id;
    Role role;
    size_t sizeBound; // the most the plug-in reads of it
};

const TargetFile targetFiles[] = {
    {"crash-log.json", "CrashLog", Role::crashLog, 64 * kibibyte},
    {"events.json", "EventsJson", Role::events, quorindal::analytics::EventsFile::maximumFileBytes},
    {keptEventsName, "KeptEvents", Role::events, quorindal::analytics::EventsFile::maximumFileBytes},
    {"analytics.xml", "AnalyticsXml", Role::consent, 64 * kibibyte},
    {"user.id", "UserId", Role::userId, kibibyte},
};

enum class Content
{
    deepArrays,
    deepObjects,
    deepXml,
    longNumber,
    randomBytes,
    namedPipe,
    linkToDevZero,
    pastSizeBound,
    // Texts that walked round the checks of before, each within its file's size bound.
    quoteAfterMinus,
    singleQuoteAfterMinus,
    selfReferringEntity,
    quoteWithoutEquals,
};

struct Hostility
{
    Content content;
    const char* name;
    const char* id;
};

const Hostility hostilities[] = {
    {Content::deepArrays, "60 000 [", "DeepArrays"},
    {Content::deepObjects, "{\"a\": nested 13 000 deep", "DeepObjects"},
    {Content::deepXml, "<a> nested 20 000 deep", "DeepXml"},
    {Content::longNumber, "a number of 40 000 digits", "LongNumber"},
    {Content::randomBytes, "random bytes", "RandomBytes"},
    {Content::namedPipe, "a named pipe", "NamedPipe"},
    {Content::linkToDevZero, "a link to /dev/zero", "LinkToDevZero"},
    {Content::pastSizeBound, "valid text past its size bound", "PastSizeBound"},
    {Content::quoteAfterMinus, "[-\", and 65 000 [", "QuoteAfterMinus"},
    {Content::singleQuoteAfterMinus, "{\"events\":[- ', and 65 000 [", "SingleQuoteAfterMinus"},
    {Content::selfReferringEntity, "a DOCTYPE whose entity refers to itself", "SelfReferringEntity"},
    {Content::quoteWithoutEquals, "<x y'> and 20 000 <a>", "QuoteWithoutEquals"},
};

/** Whether a hostile content is tried in a file of `role`. */
bool appliesTo(Content content, Role role)
{
    switch (content)
    {
    case Content::deepArrays:
    case Content::deepObjects:
        return role != Role::consent;
    // Deep XML stands in for deep JSON in the one XML file, and nowhere else.
    case Content::deepXml:
    case Content::selfReferringEntity:
    case Content::quoteWithoutEquals:
        return role == Role::consent;
    case Content::quoteAfterMinus:
    case Content::singleQuoteAfterMinus:
        return role == Role::crashLog || role == Role::events;
    default:
        return true;
    }
}

/** Text the plug-in would take if it read past the bound, padded with white space to just past it
    (events files: well past, as a file grown by someone else would be). */
std::string validTextPastBound(const TargetFile& target)
{
    std::string text;
    switch (target.role)
    {
    case Role::crashLog:
        text = R"({"_error":"past the bound","_os":"Linux","_nonfatal":false})";
        break;
    case Role::events:
        text = R"({"events":[)";
        break;
    case Role::consent:
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Analytics>\n"
               "  <UserPreferences userConsentsToAnalytics=\"1\"/>\n</Analytics>\n";
        break;
    case Role::userId:
        text = "0f8fad5b-d9cb-469f-a165-70867728950e";
        break;
    }
    const size_t size = target.role == Role::events ? 20 * kibibyte * kibibyte : target.sizeBound + 16;
    text.append(size - text.size() - 2, ' ');
    text += target.role == Role::events ? "]}" : "\n\n";
    return text;
}

/** The bytes of a hostile regular file; the same on every run. */
std::string bytesOf(Content content, const TargetFile& target)
{
    switch (content)
    {
    case Content::deepArrays:
        return analyticsTest::deepJsonArrays(60000).toStdString();
    case Content::deepObjects:
        // 65 000 bytes, inside the crash log's bound.
        return analyticsTest::deepJsonObjects(13000).toStdString();
    case Content::deepXml:
        return juce::String::repeatedString("<a>", 20000).toStdString();
    case Content::longNumber:
        return "1" + std::string(39999, '7');
    case Content::randomBytes:
    {
        std::mt19937 generator(20240611);
        std::string bytes(1000, '\0');
        for (auto& byte : bytes)
            byte = static_cast<char>(generator() & 0xff);
        return bytes;
    }
    case Content::pastSizeBound:
        return validTextPastBound(target);
    case Content::quoteAfterMinus:
        return "[-\"," + std::string(65000, '[');
    case Content::singleQuoteAfterMinus:
        return "{\"events\":[- '," + std::string(65000, '[');
    case Content::selfReferringEntity:
        return "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"&Xa;\">]><Analytics>&a;</Analytics>";
    case Content::quoteWithoutEquals:
        return "<Analytics><x y'>" + juce::String::repeatedString("<a>", 20000).toStdString();
    case Content::namedPipe:
    case Content::linkToDevZero:
        break;
    }
    return {};
}

/** What a path names, seen without following a link or opening a pipe. */
struct Entry
{
    enum class Type
    {
        missing,
        regular,
        pipe,
        link,
        other,
    };

    Type type = Type::missing;
    std::string bytes;      // a regular file's
    std::string linkTarget; // a link's

    static Entry at(const juce::File& file)
    {
        const auto path = file.getFullPathName().toStdString();
        struct stat status
        {
        };
        Entry entry;
        if (::lstat(path.c_str(), &status) != 0)
            return entry;
        if (S_ISREG(status.st_mode))
        {
            entry.type = Type::regular;
            juce::MemoryBlock data;
            file.loadFileAsData(data);
            entry.bytes.assign(static_cast<const char*>(data.getData()), data.getSize());
        }
        else if (S_ISFIFO(status.st_mode))
            entry.type = Type::pipe;
        else if (S_ISLNK(status.st_mode))
        {
            entry.type = Type::link;
            char target[4096];
            const auto length = ::readlink(path.c_str(), target, sizeof target);
            entry.linkTarget.assign(target, length > 0 ? static_cast<size_t>(length) : 0);
        }
        else
            entry.type = Type::other;
        return entry;
    }
};

struct HostileCase
{
    Product product;
    TargetFile target;
    Hostility hostility;

    std::string name() const
    {
        return std::string(product.name) + ", " + target.name + " holding " + hostility.name;
    }

    std::string id() const { return std::string(product.id) + "_" + target.id + "_" + hostility.id; }

    juce::File home() const { return juce::File(std::getenv("HOME")).getChildFile(id()); }
    juce::File analyticsFolder() const { return home().getChildFile(analyticsFolderInHome); }
    juce::File hostileFile() const { return analyticsFolder().getChildFile(target.name); }
    /** Beside a hostile consent file: events that only a worker, which runs with consent, takes in. */
    juce::File untouchedEvents() const { return analyticsFolder().getChildFile(keptEventsName); }

    /** Lays out the case's HOME: consent granted, so that the worker runs, unless the consent file is the
        hostile one; then the hostile file. */
    HostProcessQueue::Job job() const
    {
        ardix::sdkhost::caseHome(id(), target.role != Role::consent);
        analyticsFolder().createDirectory();
        if (target.role == Role::consent)
        {
            EXPECT_TRUE(untouchedEvents().replaceWithText(noEvents));
        }

        const auto path = hostileFile().getFullPathName();
        if (hostility.content == Content::namedPipe)
            EXPECT_TRUE(analyticsTest::putNamedPipe(hostileFile())) << path;
        else if (hostility.content == Content::linkToDevZero)
            EXPECT_TRUE(analyticsTest::putLinkToDevZero(hostileFile())) << path;
        else
        {
            const auto bytes = bytesOf(hostility.content, target);
            EXPECT_TRUE(hostileFile().replaceWithData(bytes.data(), bytes.size())) << path;
        }
        // With stacks of 1 MiB, as a host's threads may have: JUCE's parsers overflow such a stack well
        // within a file's size bound.
        std::vector<std::string> arguments{"/bin/sh", "-c", "ulimit -s 1024 && exec \"$@\"",
                                           "vst3-teardown-host"};
        arguments.insert(arguments.end(), {TEARDOWN_HOST, product.bundle, "terminate-both-first",
                                           "same-thread", "last-instance"});
        if (target.role == Role::events)
            arguments.insert(arguments.end(), {"--wait-until-taken", path.toStdString()});
        return {arguments, home().getFullPathName().toStdString()};
    }
};

// GoogleTest names a failed case's parameter with this.
void PrintTo(const HostileCase& hostile, std::ostream* out)
{
    *out << hostile.name();
}

std::vector<HostileCase> allCases()
{
    std::vector<HostileCase> cases;
    for (const auto& product : products)
        for (const auto& target : targetFiles)
            for (const auto& hostility : hostilities)
                if (appliesTo(hostility.content, target.role))
                    cases.push_back({product, target, hostility});
    return cases;
}

/** The file as it was put there: the same bytes, still a pipe, or still a link to /dev/zero. */
testing::AssertionResult isAsPutThere(const Entry& entry, const HostileCase& hostile)
{
    switch (hostile.hostility.content)
    {
    case Content::namedPipe:
        if (entry.type == Entry::Type::pipe)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no longer a named pipe";
    case Content::linkToDevZero:
        if (entry.type == Entry::Type::link && entry.linkTarget == "/dev/zero")
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no longer a link to /dev/zero";
    default:
        if (entry.type == Entry::Type::regular &&
            entry.bytes == bytesOf(hostile.hostility.content, hostile.target))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "changed or gone";
    }
}

/** Events saved by the plug-in: a regular file of JSON with an "events" array. Not for a hostile file
    left as it was, which could overflow this process's stack too. */
testing::AssertionResult isSavedEvents(const Entry& entry)
{
    if (entry.type != Entry::Type::regular)
        return testing::AssertionFailure() << "not a regular file";
    juce::var parsed;
    if (juce::JSON::parse(juce::String::fromUTF8(entry.bytes.data(), static_cast<int>(entry.bytes.size())),
                          parsed)
            .failed() ||
        !parsed.getProperty("events", {}).isArray())
        return testing::AssertionFailure() << "not JSON with an \"events\" array:\n" << entry.bytes;
    return testing::AssertionSuccess();
}

/** White space around it aside, the text is a dashed UUID: 36 characters, 8-4-4-4-12 hexadecimal digits. */
bool holdsDashedUuid(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos || last - first + 1 != 36)
        return false;
    for (size_t i = 0; i < 36; ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const auto c = text[first + i];
        if (dash ? c != '-' : std::isxdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    }
    return true;
}

class HostileFilesTableTest : public HostRunTable<HostileCase, allCases>
{
};

TEST_P(HostileFilesTableTest, InstanceComesAndGoesAndTheFileIsHandled)
{
    const auto& hostile = GetParam();
    const auto& host = runOf(hostile);
    ASSERT_TRUE(ardix::sdkhost::returnedFromEveryStep(host, false)) << hostile.name();
    ardix::sdkhost::expectStepsWithinBounds(host, false, hostile.name());

    const auto left = Entry::at(hostile.hostileFile());
    switch (hostile.target.role)
    {
    case Role::crashLog:
        // A plain value is JSON that never becomes a report; anything else may be a crash handler's
        // unfinished work, and stays.
        if (hostile.hostility.content == Content::longNumber)
        {
            EXPECT_EQ(left.type, Entry::Type::missing) << hostile.name() << ": a plain value is not deleted";
        }
        else
        {
            EXPECT_TRUE(isAsPutThere(left, hostile)) << hostile.name();
        }
        break;
    case Role::events:
    {
        // The host waited, before its teardown, until the worker had taken the file in, turned it down
        // and deleted it (a pipe or a link itself, not what it names). Only the release's save of what was
        // not sent may have put a file of events there since, as events.json.
        const bool eventsJson = hostile.target.name == std::string("events.json");
        if (eventsJson && left.type != Entry::Type::missing)
        {
            EXPECT_TRUE(isSavedEvents(left)) << hostile.name();
        }
        else
        {
            EXPECT_EQ(left.type, Entry::Type::missing) << hostile.name() << ": not taken";
        }
        const auto saved = Entry::at(hostile.analyticsFolder().getChildFile("events.json"));
        if (!eventsJson && saved.type != Entry::Type::missing)
        {
            EXPECT_TRUE(isSavedEvents(saved)) << hostile.name() << ": events.json";
        }
        break;
    }
    case Role::consent:
        EXPECT_TRUE(isAsPutThere(left, hostile)) << hostile.name();
        // With no answer read, sending is never allowed, so no worker starts to take events in. (With
        // the answer read, one may start before the teardown, or may not.)
        EXPECT_EQ(Entry::at(hostile.untouchedEvents()).bytes, noEvents)
            << hostile.name() << ": a worker ran, so an answer was read";
        break;
    case Role::userId:
        EXPECT_EQ(left.type, Entry::Type::regular) << hostile.name();
        EXPECT_FALSE(isAsPutThere(left, hostile)) << hostile.name() << ": not replaced";
        EXPECT_TRUE(holdsDashedUuid(left.bytes)) << hostile.name() << ":\n" << left.bytes;
        break;
    }
    if (hostile.hostility.content == Content::linkToDevZero)
    {
        struct stat status
        {
        };
        EXPECT_TRUE(::stat("/dev/zero", &status) == 0 && S_ISCHR(status.st_mode)) << "/dev/zero is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Vst3, HostileFilesTableTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<HostileCase>& row) { return row.param.id(); });
} // namespace
