#pragma once

#include "common/receiver_codes.h"
#include "platform/core/library.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/ui_test_support.h"
#include "workstation/channel/instance_km1.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/tests/analyzer_fixture.h"
#include "workstation/tests/fake_library_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace workstation::test {

// A channel in a program folder of its own: the fake receiver library bound and started,
// the FFT library chosen by the test beside it, a registry of its own, and every message
// box recorded instead of shown.
class ChannelTest : public ::testing::Test {
protected:
    ChannelTest() : formats(pointSettings()) {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(FAKE_RECEIVER_LINK_DIR) / "libUSBPellorM1.so",
                      scratch / "libUSBPellorM1.so");
        fake = std::make_unique<testing::FakeLibraryScope>(scratch.path());
        platform::setRegistryRoot(scratch / "registry");
        ui::setMessageBoxInterceptor([this](const ui::MessageBoxRequest& request) {
            boxes.push_back(request);
            return ui::IDOK;
        });
        binding = std::make_unique<TPlrM1Core>(nullptr, 1);
        binding->Init();
    }
    ~ChannelTest() override {
        channel.reset();
        binding.reset();
        ui::setMessageBoxInterceptor({});
        platform::installRegistryBackend(nullptr);
        fake.reset();
    }

    // The FFT library the channel finds as "jFFT.dll"; none when not called. The library
    // keeps its transform plans until it is unloaded and does not free them then, so the
    // test program holds it loaded to its end.
    void provideFFT(const char* library) {
        std::filesystem::create_symlink(library, scratch / "libjFFT.so");
        static std::map<std::string, platform::ModuleHandle> kept;
        if (!kept.contains(library)) {
            kept[library] = platform::loadLibrary(library);
        }
    }
    // A procedure of the build's FFT library, for what the channel should make of a block.
    template <typename Procedure>
    static Procedure fftProcedure(const char* name) {
        static const platform::ModuleHandle library = platform::loadLibrary(JFFT_LIBRARY);
        return platform::getProcAddress<Procedure>(library, name);
    }
    void build(int32_t index = 0) {
        channel = std::make_unique<TInstanceKM1>(nullptr, index);
        channel->SetRpuM1(binding.get());
        channel->SetOnMsgDebug([this](const QString& line) { log.push_back(line.toStdString()); });
    }
    // A channel as the post starts it: the whole FFT library, the settings restored.
    void buildStarted() {
        provideFFT(JFFT_LIBRARY);
        build();
        channel->Init();
    }
    void connect(bool connected = true) { channel->DataFromRpu(EV_CONNECT, connected ? 1 : 0); }
    void feed(const TPlrM1Data& block) {
        channel->DataFromRpu(EV_DATA, reinterpret_cast<intptr_t>(&block));
    }
    // What the receiver was sent since the last call.
    std::vector<testing::Sent> sentSinceLast() {
        const std::vector<testing::Sent> all = testing::sentOf(fake->calls());
        std::vector<testing::Sent> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen),
                                         all.end());
        seen = all.size();
        return fresh;
    }

    ui::ApplicationScope application;
    ui::FakeTimersScope timers;
    FakeKeyStateScope keyState;
    FormatSettingsScope formats;
    platform::testing::ScratchFolder scratch;
    std::unique_ptr<testing::FakeLibraryScope> fake;
    std::unique_ptr<TPlrM1Core> binding;
    std::unique_ptr<TInstanceKM1> channel;
    std::vector<ui::MessageBoxRequest> boxes;
    std::vector<std::string> log;
    size_t seen = 0;
};

} // namespace workstation::test
