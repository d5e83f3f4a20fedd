#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

// Fonts, text, pictures and widgets need Qt's application object; one lives for the whole
// run of a test program.
namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Also when run by hand, outside the test driver's environment.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "ui_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
