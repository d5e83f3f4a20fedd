#include "display/system_resources.h"

#include <gtest/gtest.h>

// The analyzer draws with the system's own pictures and faces: they are registered before
// the first test, as the program registers them before it makes its windows.
namespace {

class InstalledResources : public ::testing::Environment {
public:
    void SetUp() override { display::installResources(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new InstalledResources);

} // namespace
