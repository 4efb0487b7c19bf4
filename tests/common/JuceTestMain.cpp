// GoogleTest main for tests that use JUCE: the test thread is JUCE's message thread.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{
// CTest runs every test in a process of its own, many at once. Plug-ins keep the user's analytics
// consent and files in HOME, so each process gets a fresh HOME under the build folder's test home: no test
// sees what another one stored. Returns the folder made, or an empty string when there is no root.
std::string makeFreshHome()
{
#ifdef ARDIX_TEST_HOME_ROOT
    const char* root = ARDIX_TEST_HOME_ROOT;
    ::mkdir(root, 0755);
    std::string folder = std::string(root) + "/home-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return {};
    ::setenv("HOME", folder.c_str(), 1);
    return folder;
#else
    return {};
#endif
}
} // namespace

int main(int argc, char** argv)
{
    const auto freshHome = makeFreshHome();
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    if (!freshHome.empty())
        juce::File(freshHome).deleteRecursively();
    return result;
}
