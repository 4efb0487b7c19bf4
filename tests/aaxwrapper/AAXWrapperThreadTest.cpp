// The render path on its own thread while the main thread automates, restores chunks and pumps the
// timers, as a host does. Run under ThreadSanitizer too.
#include "WrappedFixture.h"

#include <atomic>
#include <thread>

using namespace aaxtest;

TEST(AAXWrapperThread, RenderRunsBesideParameterChangesChunksAndTimers)
{
    WrappedFixture fixture;
    const std::vector<char> saved = fixture.instance->getChunk(AAX_FourCharCode("afxT")).data;
    ASSERT_FALSE(saved.empty());

    std::vector<std::vector<float>> in(2, std::vector<float>(512, 0.5f));
    std::vector<std::vector<float>> out(2, std::vector<float>(512, 0.0f));
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            while (!stop.load() || blocks.load() < 50)
            {
                fixture.instance->render(inputs, outputs, 512);
                ++blocks;
            }
        });

    for (int i = 0; i < 300; ++i)
    {
        fixture.instance->setParameter(std::to_string(i % 13), (i % 100) / 100.0);
        if (i % 7 == 0)
            fixture.instance->setParameter("", (i / 7) % 2 ? 1.0 : 0.0);
        if (i % 25 == 0)
        {
            EXPECT_EQ(fixture.instance->setChunk(AAX_FourCharCode("afxT"), saved), AAX_SUCCESS);
            EXPECT_EQ(fixture.instance->getChunk(AAX_FourCharCode("afxT")).data.size(), saved.size());
        }
        fixture.tick(10);
    }
    fixture.instance->setChunk(AAX_FourCharCode("afxT"), saved);
    stop = true;
    audio.join();

    // The last restore wins once a block has passed.
    fixture.render(64);
    EXPECT_DOUBLE_EQ(fixture.processor->GetParam(0)->GetValue(), 20.0);
    EXPECT_FLOAT_EQ(fixture.outputs[0][0], 0.125f);
}
