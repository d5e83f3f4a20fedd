/*
 * Tests LineReader through a pipe. Lines come out as they complete, and a partial line waits for
 * more input. An empty line still counts as a line. A last line without its end comes only after
 * the writer closes.
 */
#include "tools/receiver_console/line_reader.h"

#include <gtest/gtest.h>

#include <string_view>
#include <unistd.h>

namespace {

class LineReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
    void TearDown() override {
        ::close(fds_[0]);
        if (fds_[1] >= 0) {
            ::close(fds_[1]);
        }
    }
    void write(std::string_view text) {
        ASSERT_EQ(::write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Marks the end as closed so that TearDown does not close it twice; closing is what lets the
    // reader see the input end.
    void closeWriter() {
        ::close(fds_[1]);
        fds_[1] = -1;
    }

    int fds_[2] = {-1, -1};
};

TEST_F(LineReaderTest, WholeLinesOnlyUntilTheInputEnds) {
    console::LineReader reader(fds_[0]);
    write("tune 14250000\nsta");
    reader.readAvailable();
    EXPECT_EQ(reader.nextLine(), "tune 14250000");
    EXPECT_EQ(reader.nextLine(), std::nullopt) << "half a line waits for its end";
    write("te\n\nquit");
    reader.readAvailable();
    EXPECT_EQ(reader.nextLine(), "state");
    EXPECT_EQ(reader.nextLine(), "");
    EXPECT_EQ(reader.nextLine(), std::nullopt);
    EXPECT_FALSE(reader.finished());

    closeWriter();
    reader.readAvailable();
    EXPECT_TRUE(reader.ended());
    EXPECT_FALSE(reader.finished()) << "the last line is still to be taken";
    EXPECT_EQ(reader.nextLine(), "quit");
    EXPECT_TRUE(reader.finished());
    EXPECT_EQ(reader.nextLine(), std::nullopt);
}

} // namespace
