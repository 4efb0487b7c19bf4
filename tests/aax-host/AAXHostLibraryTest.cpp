/*
 * Drives the host library inside the test process: it opens modules with optional registration
 * faults, checks what the registration records, and renders, restores chunks, passes MIDI and
 * automates across threads. Each test opens its own session, and an instance is made from that
 * session before any audio or parameter call.
 */
#include "AAXHostSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ardix::aaxhost;

namespace
{
// Only a null session counts as a failure here; a session whose registration failed is still
// returned, so tests can inspect its result.
std::unique_ptr<AAXHostSession> Open(const char* path, RegistrationFaults faults = {})
{
    std::string error;
    auto session = AAXHostSession::open(path, error, std::move(faults));
    EXPECT_TRUE(session) << error;
    return session;
}
} // namespace

TEST(AAXHostLibrary, RegistersTheLoadedModule)
{
    auto session = Open(ARDIX_FIXTURE_MODULE);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->registrationResult(), AAX_SUCCESS);
    ASSERT_NE(session->effect(), nullptr);
    EXPECT_EQ(session->effect()->names.front(), "Ardix Fixture");
    // The fixture registers components 1 and 2 and none under 6.
    EXPECT_NE(session->componentFor(1), nullptr);
    EXPECT_NE(session->componentFor(2), nullptr);
    EXPECT_EQ(session->componentFor(6), nullptr);
}

TEST(AAXHostLibrary, FaultsInjectedIntoTheRegistration)
{
    RegistrationFaults noDescriptor;
    noDescriptor.noDescriptor = true;
    // The session still opens; the fault shows only in its registration result.
    EXPECT_EQ(Open(ARDIX_FIXTURE_MODULE, noDescriptor)->registrationResult(), AAX_ERROR_NULL_OBJECT);

    RegistrationFaults failingName;
    failingName.addNameResult = AAX_ERROR_INVALID_PARAMETER_ID;
    auto named = Open(ARDIX_FIXTURE_MODULE, failingName);
    EXPECT_EQ(named->registrationResult(), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(named->effect(), nullptr);
    // When the name is refused, no effect is kept, yet the manufacturer and package version are
    // still recorded, and instantiation fails with a message.
    EXPECT_EQ(named->registration().manufacturerNames, std::vector<std::string>{"Quorindal"});
    EXPECT_EQ(named->registration().packageVersion, 0x00010100u);
    std::string error;
    EXPECT_EQ(named->instantiate(48000.0f, 2, error), nullptr);
    EXPECT_FALSE(error.empty());

    // An exception inside the description never reaches the host.
    for (const char* call : {"AddName", "AddCategory", "NewComponentDescriptor", "AddProperty", "AddEffect"})
    {
        RegistrationFaults throwing;
        // Each pass makes a different description call throw; every one must end as an
        // unexpected-exception result.
        throwing.throwIn = call;
        EXPECT_EQ(Open(ARDIX_FIXTURE_MODULE, throwing)->registrationResult(), AAX_RESULT_UNEXPECTED_EXCEPTION)
            << call;
    }
}

TEST(AAXHostLibrary, ABadModulePathIsAnErrorNotACrash)
{
    std::string error;
    EXPECT_EQ(AAXHostSession::open("/nonexistent/Nothing.aaxplugin", error), nullptr);
    EXPECT_NE(error.find("no module"), std::string::npos);
    // The file exists but is no loadable library, which is a different error from a missing
    // module.
    EXPECT_EQ(AAXHostSession::open("/etc/hostname", error), nullptr);
    EXPECT_NE(error.find("cannot load"), std::string::npos);
    EXPECT_EQ(AAXHostModule::libraryPath("/x/Name.aaxplugin"), "/x/Name.aaxplugin");
}

TEST(AAXHostLibrary, RendersRestoresAndPumpsTheLoadedModule)
{
    auto session = Open(ARDIX_FIXTURE_MODULE);
    std::string error;
    // One channel at 44.1 kHz, unlike the stereo 48 kHz used elsewhere.
    auto instance = session->instantiate(44100.0f, 1, error);
    ASSERT_TRUE(instance) << error;

    std::vector<float> in(3000, 0.5f);
    std::vector<float> out(3000, 0.0f);
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    instance->render(inputs, outputs, 3000);
    // The fixture halves its input, so 0.5 becomes 0.25.
    EXPECT_FLOAT_EQ(out[2999], 0.25f);
    EXPECT_TRUE(session->advanceTimers(50));

    const auto chunk = instance->getChunk(instance->chunkId());
    ASSERT_EQ(chunk.result, AAX_SUCCESS);
    EXPECT_EQ(chunk.data.size(), 156u);
    // The processor takes the host's change, and so its state shows it, with the next block.
    EXPECT_EQ(instance->setParameter("0", 1.0), AAX_SUCCESS);
    // Without this block the chunk would still match, because the change reaches the processor
    // only with the next block.
    instance->render(inputs, outputs, 64);
    bool equal = true;
    instance->compareChunk(instance->chunkId(), chunk.data, equal);
    EXPECT_FALSE(equal);
    // Restoring the saved chunk puts parameter 0 back, so the comparison matches again.
    EXPECT_EQ(instance->setChunk(instance->chunkId(), chunk.data), AAX_SUCCESS);
    instance->compareChunk(instance->chunkId(), chunk.data, equal);
    EXPECT_TRUE(equal);
}

TEST(AAXHostLibrary, TheMidiModuleTranslatesThroughItsNodes)
{
    auto session = Open(ARDIX_MIDI_FIXTURE_MODULE);
    std::string error;
    auto instance = session->instantiate(48000.0f, 2, error);
    ASSERT_TRUE(instance) << error;
    // A note-on on the first channel, key 60, velocity 100; the MIDI variant passes it through
    // unchanged to its output node.
    AAX_CMidiPacket note;
    note.mLength = 3;
    note.mData[0] = 0x90;
    note.mData[1] = 60;
    note.mData[2] = 100;
    instance->midiInput().incoming.push_back(note);
    std::vector<float> buffer(64, 0.0f);
    // Both channels share one buffer and the render works in place.
    float* channels[] = {buffer.data(), buffer.data()};
    instance->render(channels, channels, 64);
    ASSERT_EQ(instance->midiOutput().posted.size(), 1u);
    EXPECT_EQ(instance->midiOutput().posted[0].mData[0], 0x90);
    EXPECT_EQ(instance->midiOutput().posted[0].mData[2], 100);
}

TEST(AAXHostLibraryThread, RendersOnASecondThreadWhileTheMainThreadAutomates)
{
    auto session = Open(ARDIX_FIXTURE_MODULE);
    std::string error;
    auto instance = session->instantiate(48000.0f, 2, error);
    ASSERT_TRUE(instance) << error;
    const auto chunk = instance->getChunk(instance->chunkId()).data;

    std::vector<float> buffer(256, 0.1f);
    float* channels[] = {buffer.data(), buffer.data()};
    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            while (!stop.load())
                instance->render(channels, channels, 256);
        });
    for (int i = 0; i < 200; ++i)
    {
        // Cycles through all thirteen identifiers, and every twentieth pass also restores the
        // chunk, ten times in all, while audio renders.
        instance->setParameter(std::to_string(i % 13), 0.5);
        if (i % 20 == 0)
            instance->setChunk(instance->chunkId(), chunk);
        session->advanceTimers(20);
    }
    // The thread must be joined before the vector, the instance and the session it uses leave
    // scope.
    stop = true;
    audio.join();
    // Passing means only that the run finished without a crash.
    SUCCEED();
}
