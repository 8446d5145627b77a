// One thread processes while another changes parameters and loads states, as
// a DAW's audio and main threads do. The thread-sanitizer build runs this to
// prove that the shell shares nothing between them without atomics.

#include "LoadedPlugin.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace TarrowTest {
namespace {

class ConcurrencyTest : public PluginTest {};

TEST_F(ConcurrencyTest, MainThreadEditsAndStateLoadsWhileAudioRuns)
{
    // A state with the reverb on and bypass off, and one with bypass on.
    const TarrowHost::ByteVector defaults = saveState();
    TarrowHost::ByteVector reverbOn = defaults;
    const double on = 1.0;
    std::memcpy(reverbOn.data() + 8 + 8 * Position::offOn, &on, sizeof(on));
    TarrowHost::ByteVector bypassed = reverbOn;
    bypassed[80] = 1;
    auto reverbOnStream = TarrowHost::streamWithBytes(reverbOn);
    auto bypassedStream = TarrowHost::streamWithBytes(bypassed);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        TarrowHost::ProcessBlock block(std::vector<int32>{2, 2}, std::vector<int32>{2}, 128);
        int i = 0;
        while (running.load()) {
            block.prepare(128);
            block.fillInput(0, (i++ % 16) == 0 ? 0.5f : 0.0f);
            if (i % 5 == 0) {
                block.inputChanges().addChange(Ids::wetLevel, (i % 10) / 10.0);
                block.inputChanges().addChange(Ids::bypass, (i % 20) < 10 ? 0.0 : 1.0);
            }
            plugin->processor()->process(block.data());
            if (!std::isfinite(block.output(0, 0)[7])) {
                finite.store(false);
            }
            blocks.fetch_add(1);
        }
    });

    IEditController& controller = *plugin->controller();
    for (int round = 0; round < 300; ++round) {
        controller.setParamNormalized(Ids::revTime, (round % 9) / 8.0);
        controller.setParamNormalized(Ids::wideMode, round % 2);
        controller.setParamNormalized(Ids::volume, (round % 4) / 3.0);
        controller.setParamNormalized(Ids::program, 0.0);
        IPtr<MemoryStream> stream = (round % 2 == 0) ? reverbOnStream : bypassedStream;
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(plugin->component()->setState(stream), kResultOk);
        if (round % 50 == 0) {
            saveState();
        }
    }
    // Let the audio thread see the last changes before it stops.
    while (blocks.load() < 50) {
        std::this_thread::yield();
    }
    running.store(false);
    audio.join();
    EXPECT_TRUE(finite.load());
}

}  // namespace
}  // namespace TarrowTest
