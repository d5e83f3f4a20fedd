#include "platform/core/library.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct Exports {
    const char* library;
    std::array<bool, 3> found; // InitFFT, ProcessFFT, ProcessACF
};

// The library has the three procedures; each test library lacks exactly one, and nothing
// of the code behind them is visible.
TEST(JfftExports, EachLibraryResolvesExactlyItsProcedures) {
    const std::array<const char*, 3> names{"InitFFT", "ProcessFFT", "ProcessACF"};
    for (const Exports& exports : {Exports{"jFFT.dll", {true, true, true}},
                                   Exports{"jFFTNoInitFFT.dll", {false, true, true}},
                                   Exports{"jFFTNoProcessFFT.dll", {true, false, true}},
                                   Exports{"jFFTNoProcessACF.dll", {true, true, false}}}) {
        SCOPED_TRACE(exports.library);
        const platform::ModuleHandle module = platform::loadLibrary(exports.library);
        ASSERT_TRUE(module) << platform::loaderMessage();
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(platform::getProcAddress(module, names[i]) != nullptr, exports.found[i])
                << names[i];
        }
        EXPECT_EQ(platform::getProcAddress(module, "_ZN4jfft16prepareTransformEi"), nullptr);
        EXPECT_TRUE(platform::freeLibrary(module));
    }
}

} // namespace
