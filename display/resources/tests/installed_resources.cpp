#include "display/system_resources.h"

#include <gtest/gtest.h>

// Every test here reads the system's own pictures and faces, so they are registered
// before the first test, as a program registers them before it draws.
namespace {

class InstalledResources : public ::testing::Environment {
public:
    void SetUp() override { display::installResources(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new InstalledResources);

} // namespace
