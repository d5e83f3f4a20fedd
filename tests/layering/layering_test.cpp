// The layering rule of the README, checked on every quoted include of the tree.
#include "tests/layering/include_scan.h"
#include "tests/layering/layer_table.h"

#include "platform/core/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using layering::refusal;

TEST(LayeringTest, EveryIncludeOfTheTreeIsAnArrowTheTableAllows) {
    for (const std::string& fault : layering::layeringFaults(SORVENTA_SOURCE_DIR)) {
        ADD_FAILURE() << fault;
    }
}

struct Arrow {
    const char* file;
    const char* included;
    bool allowed;
};

// Made-up arrows on each side of the rule, so that a table edited wrongly shows here.
TEST(LayerTableTest, AllowsTheDesignsArrowsAndRefusesTheRest) {
    const Arrow arrows[] = {
        {"common/a.h", "common/b.h", true},
        {"common/a.h", "platform/core/b.h", false},
        {"platform/core/a.cpp", "common/b.h", false},
        {"platform/ui/a.cpp", "platform/core/b.h", true},
        {"platform/ui/a.cpp", "display/b.h", false},
        {"display/a.cpp", "platform/ui/b.h", true},
        {"display/a.cpp", "platform/core/b.h", true},
        {"display/a.cpp", "common/b.h", false},
        {"receiver_link/a.cpp", "common/b.h", true},
        {"receiver_link/a.cpp", "platform/core/b.h", true},
        {"receiver_link/a.cpp", "platform/ui/b.h", false},
        {"receiver_link/a.cpp", "display/mem_buffer.h", false},
        {"recognition/a.cpp", "platform/ui/b.h", true},
        {"recognition/a.cpp", "display/b.h", false},
        {"recognition/a.cpp", "receiver_link/b.h", false},
        {"workstation/a.cpp", "receiver_link/b.h", true},
        {"workstation/a.cpp", "recognition/b.h", true},
        {"workstation/a.cpp", "driver/b.h", false},
        {"platform/core/a.cpp", "workstation/b.h", false},
        // The workstation's folders: the analyzer and the windows never reach the channel or
        // the post, the post never reaches a channel but through its interface, and only the
        // program and the tests see everything.
        {"workstation/analyzer/a.cpp", "workstation/channel/b.h", false},
        {"workstation/analyzer/a.cpp", "workstation/post/b.h", false},
        {"workstation/analyzer/a.cpp", "workstation/shared/b.h", true},
        {"workstation/windows/a.cpp", "workstation/channel/b.h", false},
        {"workstation/windows/a.cpp", "workstation/analyzer/b.h", false},
        {"workstation/receivers/a.cpp", "workstation/post/b.h", false},
        {"workstation/post/a.cpp", "workstation/channel/b.h", false},
        {"workstation/post/a.cpp", "workstation/receivers/b.h", true},
        {"workstation/channel/a.cpp", "workstation/post/b.h", true},
        {"workstation/channel/a.cpp", "workstation/program/b.h", false},
        {"workstation/program/a.cpp", "workstation/channel/b.h", true},
        {"workstation/tests/a.cpp", "workstation/program/b.h", true},
        // Programs outside the system use all of it, and the driver's pieces; nothing
        // includes a tool or a benchmark.
        {"driver/sim/a.cpp", "common/b.h", true},
        {"driver/sim/a.cpp", "common/testing/b.h", true},
        {"driver/a.cpp", "tools/b.h", false},
        {"bench/a.cpp", "driver/scripted/b.h", true},
        {"bench/a.cpp", "display/testing/b.h", true},
        {"bench/a.cpp", "tools/synthetic_frames/b.h", false},
        {"tools/a/a.cpp", "bench/b.h", false},
        {"tools/a/a.cpp", "receiver_link/b.h", true},
        // Tests and test support belong to their module; only tests use test support,
        // and only tests of the system drive the receivers' stand-ins.
        {"receiver_link/tests/a.cpp", "driver/scripted/b.h", true},
        {"receiver_link/testing/a.cpp", "driver/sim/b.h", true},
        {"receiver_link/tests/a.cpp", "platform/core/testing/b.h", true},
        {"receiver_link/tests/a.cpp", "platform/ui/testing/b.h", false},
        {"receiver_link/tests/a.cpp", "tools/b.h", false},
        {"receiver_link/a.cpp", "driver/scripted/b.h", false},
        {"receiver_link/a.cpp", "receiver_link/testing/b.h", false},
        {"display/a.cpp", "platform/ui/testing/b.h", false},
        {"display/tests/a.cpp", "platform/ui/testing/b.h", true},
        {"display/tests/a.cpp", "platform/ui/tests/b.h", false},
        {"bench/a.cpp", "display/tests/b.h", false},
        {"display/tests/a.cpp", "display/tests/b.h", true},
        // Folders the table does not name.
        {"platform/audio/a.cpp", "platform/core/b.h", false},
        {"display/a.cpp", "platform/audio/b.h", false},
    };
    for (const Arrow& arrow : arrows) {
        const std::string why = refusal(arrow.file, arrow.included);
        EXPECT_EQ(why.empty(), arrow.allowed)
            << arrow.file << " -> " << arrow.included << ": " << why;
    }
}

TEST(LayerTableTest, ARefusalNamesBothSidesAndTheRule) {
    EXPECT_EQ(refusal("receiver_link/data_ring.cpp", "display/mem_buffer.h"),
              "receiver_link may not include display/mem_buffer.h (receiver_link stands on "
              "common, platform/core only)");
    EXPECT_EQ(refusal("receiver_link/data_ring.cpp", "driver/provider/control_codes.h"),
              "receiver_link may not include driver/provider/control_codes.h (system code never "
              "depends on the driver; only a module's tests may)");
}

TEST(IncludeScanTest, ReadsQuotedIncludesWithTheirLines) {
    std::istringstream source("#include \"a/b.h\"\n"
                              "#include <vector>\n"
                              "// #include \"commented/out.h\"\n"
                              "  #  include   \"c/d.h\" // why\n"
                              "#define X \"e/f.h\"\n"
                              "#include \"local.h\"\n");
    const auto includes = layering::quotedIncludes(source);
    ASSERT_EQ(includes.size(), 3u);
    EXPECT_EQ(includes[0].line, 1);
    EXPECT_EQ(includes[0].path, "a/b.h");
    EXPECT_EQ(includes[1].line, 4);
    EXPECT_EQ(includes[1].path, "c/d.h");
    EXPECT_EQ(includes[2].path, "local.h");
}

// A small tree with one bad arrow, one allowed arrow, an include of no project path, a
// build folder of no layer and a module folder of no layer.
TEST(IncludeScanTest, NamesTheFileAndLineOfEachRefusedArrow) {
    platform::testing::ScratchFolder root("layering-test");
    std::filesystem::create_directories(root / "receiver_link");
    std::filesystem::create_directories(root / "build");
    std::filesystem::create_directories(root / "gadgets");
    platform::testing::writeBytes(root / "receiver_link/ring.cpp",
                                  "#include \"receiver_link/ring.h\"\n"
                                  "#include \"platform/core/event.h\"\n"
                                  "#include \"display/mem_buffer.h\"\n"
                                  "#include \"gtest/gtest.h\"\n");
    platform::testing::writeBytes(root / "build/moc.cpp", "#include \"display/mem_buffer.h\"\n");
    platform::testing::writeBytes(root / "gadgets/CMakeLists.txt", "");
    EXPECT_EQ(layering::layeringFaults(root.path()),
              (std::vector<std::string>{
                  "gadgets/CMakeLists.txt:1: gadgets is in no layer of the layering table",
                  "receiver_link/ring.cpp:3: receiver_link may not include display/mem_buffer.h "
                  "(receiver_link stands on common, platform/core only)"}));
}

} // namespace
