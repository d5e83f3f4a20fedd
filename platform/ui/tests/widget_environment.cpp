#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

// Widgets need the application object of Qt Widgets; one lives for the whole run.
namespace {

class WidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[17] = "ui_control_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

} // namespace
