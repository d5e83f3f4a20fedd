/*
 * Checks bindLibrary, which loads a library by name and writes each listed procedure's address
 * into the pointer variable paired with its name. The result reports the module, the first missing
 * procedure and a one-line error, and bound() tells whether every pointer was set. A failed lookup
 * leaves all pointers null, and a failed load looks nothing up. On success the caller frees the
 * module itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/core/library_binding.h"

using namespace platform;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using Add = int (*)(int, int);
using AttachCount = int (*)();

TEST(LibraryBinding, BindsEveryProcedureAndTheTypedCallReachesIt) {
    Add add = nullptr;
    AttachCount attachCount = nullptr;
    const LibraryBinding binding =
        bindLibrary("CoreTestPlugin.dll",
                    {{"CoreTestPluginAdd", add}, {"CoreTestPluginAttachCount", attachCount}});
    ASSERT_TRUE(binding.bound()) << binding.errorLine;
    EXPECT_EQ(binding.missingProcedure, nullptr);
    EXPECT_EQ(binding.errorLine, "");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(attachCount, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    // A count of one shows that the binding loaded the library exactly once.
    EXPECT_EQ(attachCount(), 1);
    EXPECT_TRUE(freeLibrary(binding.module));
}

// The lookup stops at the first procedure missing and sets no pointer, not even those found
// before it; the library stays loaded for its caller to free.
TEST(LibraryBinding, AMissingProcedureIsNamedWithItsLibraryAndNothingIsBound) {
    Add add = nullptr;
    Add missing = nullptr;
    AttachCount after = nullptr;
    const LibraryBinding binding =
        bindLibrary("CoreTestPlugin.dll", {{"CoreTestPluginAdd", add},
                                           {"NoSuchProcedure", missing},
                                           {"CoreTestPluginAttachCount", after}});
    EXPECT_FALSE(binding.bound());
    // The module is kept after the failed lookup, so the test frees it at the end.
    ASSERT_TRUE(binding.module);
    EXPECT_STREQ(binding.missingProcedure, "NoSuchProcedure");
    EXPECT_EQ(lastError(), kErrorProcNotFound);
    // The line is built as the procedure, then the library, then the error number in brackets,
    // then the loader's own words.
    EXPECT_THAT(binding.errorLine, StartsWith("NoSuchProcedure in CoreTestPlugin.dll: [" +
                                              std::to_string(kErrorProcNotFound) + "] "));
    EXPECT_THAT(binding.errorLine, HasSubstr(loaderMessage()));
    EXPECT_EQ(add, nullptr);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(after, nullptr);
    EXPECT_TRUE(freeLibrary(binding.module));
}

TEST(LibraryBinding, AMissingLibraryIsNamedAndNothingIsLookedUp) {
    Add add = nullptr;
    const LibraryBinding binding = bindLibrary("NoSuchLibrary.dll", {{"CoreTestPluginAdd", add}});
    EXPECT_FALSE(binding.bound());
    EXPECT_FALSE(binding.module);
    EXPECT_EQ(binding.missingProcedure, nullptr);
    EXPECT_EQ(lastError(), kErrorModNotFound);
    EXPECT_EQ(binding.errorLine, libraryErrorLine("NoSuchLibrary.dll"));
    EXPECT_THAT(binding.errorLine, StartsWith("NoSuchLibrary.dll: ["));
    EXPECT_EQ(add, nullptr);
}

} // namespace
