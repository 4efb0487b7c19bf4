/*
 * Tests HostProcess by running commands as its child in a temporary folder that the fixture makes
 * and removes. The run helper starts "/bin/sh -c" with the given settings and polls until the
 * child ends, then the tests read its exit code and captured output. The settings give the child
 * its HOME, its whole environment and an optional file size limit. The tests check that these
 * apply only to the child and not to the test process, and that a program that cannot start is
 * reported.
 */
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
using ardix::sdkhost::HostProcess;
using namespace std::chrono_literals;

/** A folder of its own for the test, removed afterwards. */
class HostProcessTest : public testing::Test
{
protected:
    HostProcessTest()
    {
        // mkdtemp fills in the XXXXXX of pattern's own buffer, so pattern then holds the made
        // path; on failure folder stays empty and each test's first ASSERT stops it.
        auto pattern = (std::filesystem::temp_directory_path() / "host-process-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~HostProcessTest() override
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    /** Runs a shell command to its end. */
    static const HostProcess& run(std::unique_ptr<HostProcess>& process, const std::string& command,
                                  const HostProcess::Settings& settings)
    {
        // The caller's unique_ptr owns the process, so the reference returned below stays valid
        // after run returns.
        process = std::make_unique<HostProcess>(std::vector<std::string>{"/bin/sh", "-c", command}, settings);
        while (!process->poll(10s))
            std::this_thread::sleep_for(5ms);
        return *process;
    }

    std::string folder;
};

TEST_F(HostProcessTest, TheChildHasItsHomeAndTheVariablesGivenInPlaceOfInheritedOnes)
{
    ASSERT_FALSE(folder.empty());
    ::setenv("ARDIX_HOST_PROCESS_PROBE", "inherited", 1);
    std::unique_ptr<HostProcess> process;
    const auto& child =
        run(process, R"(echo "$HOME|$ARDIX_HOST_PROCESS_PROBE|$ARDIX_HOST_PROCESS_ADDED")",
            {folder, {"ARDIX_HOST_PROCESS_PROBE=given", "ARDIX_HOST_PROCESS_ADDED=added"}, {}});
    ::unsetenv("ARDIX_HOST_PROCESS_PROBE");
    EXPECT_EQ(child.getExitCode(), 0);
    // "given" rather than "inherited" shows the listed variables replace the test process's
    // environment instead of adding to it.
    EXPECT_EQ(child.getOutput(), folder + "|given|added\n");
}

TEST_F(HostProcessTest, AWritePastTheFileSizeLimitIsShortAndTheNextFailsInsteadOfASignal)
{
    ASSERT_FALSE(folder.empty());
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);

    struct Case
    {
        const char* name;
        std::optional<off_t> limit;
        uintmax_t written;
        const char* headSays; // on its last line, before its exit status
    };
    // head writes its 4096 bytes at once: a part of them goes, then writing the rest fails.
    const Case cases[] = {
        {"limited", 1000, 1000, "File too large\nhead 1\n"},
        {"no limit", std::nullopt, 4096, "head 0\n"},
    };
    for (const auto& c : cases)
    {
        const auto file = folder + "/" + c.name;
        std::unique_ptr<HostProcess> process;
        const auto& child = run(process, "head -c 4096 /dev/zero > '" + file + "'; echo \"head $?\"",
                                {folder, {"LC_ALL=C"}, c.limit});
        // The exit code is that of the final echo, so 0 means SIGXFSZ did not kill the shell.
        EXPECT_EQ(child.getExitCode(), 0) << c.name << ": the shell itself was not killed";
        // Only the end of the output is compared, so anything printed before head's message does
        // not matter.
        EXPECT_TRUE(child.getOutput().size() >= std::strlen(c.headSays) &&
                    child.getOutput().compare(child.getOutput().size() - std::strlen(c.headSays),
                                              std::string::npos, c.headSays) == 0)
            << c.name << ":\n"
            << child.getOutput();
        EXPECT_EQ(std::filesystem::file_size(file), c.written) << c.name;
    }

    rlimit after{};
    ::getrlimit(RLIMIT_FSIZE, &after);
    // The limit was set in the child alone; the parent's soft limit is unchanged.
    EXPECT_EQ(after.rlim_cur, before.rlim_cur) << "the test process keeps its own limit";
    struct sigaction action
    {
    };
    ::sigaction(SIGXFSZ, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "and its own handling of SIGXFSZ";
}

TEST_F(HostProcessTest, AProgramThatCannotStartIsReported)
{
    // No shell is used here, so the missing path itself must fail to start, which gives exit code
    // -1 and a "cannot start" line naming the error.
    HostProcess process({folder + "/missing"}, {folder, {}, {}});
    EXPECT_TRUE(process.poll(10s));
    EXPECT_EQ(process.getExitCode(), -1);
    EXPECT_EQ(process.getOutput(), "cannot start " + folder + "/missing: No such file or directory\n");
}
} // namespace
