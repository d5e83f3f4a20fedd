#include <gtest/gtest.h>

#include "driver/socket_folder.h"

namespace plndev {

namespace {

// A refusal met at every open, several times a second, is said once per cause, and
// again only after a change of cause or a folder that was taken in between.
TEST(FolderRefusals, EachCauseIsSaidOnceUntilItChangesOrTheFolderIsTaken) {
    FolderRefusals refusals;
    struct Step {
        const char* cause; // null: the folder was taken
        bool said;
    };
    const Step steps[] = {
        {"others can enter", true}, {"others can enter", false}, {"others can enter", false},
        {"a symbolic link", true},  {"a symbolic link", false},  {"others can enter", true},
        {nullptr, false},           {"others can enter", true},  {"others can enter", false},
    };
    int index = 0;
    for (const Step& step : steps) {
        if (step.cause == nullptr) {
            refusals.accepted();
        } else {
            EXPECT_EQ(refusals.firstOf(step.cause), step.said) << "step " << index;
        }
        ++index;
    }
}

} // namespace

} // namespace plndev
