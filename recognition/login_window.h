#pragma once

#include "platform/ui/form.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ui {
class BitmapLamp;
class Label;
class Memo;
} // namespace ui

// TFormLogin (module Login): the small always-on-top window that a host shows and hides
// with CM_DEBUG; its memo names the reference classes that could not be loaded, and a
// double-click clears it. Its position lives in "DBG_Pose.ini".
namespace recognition {

class TFormLogin : public ui::Form {
public:
    TFormLogin();

    // Null when the program has no "LED_OFF" and "LED_ON" pictures: the lamp's bitmaps
    // are the program's, and the window does without it.
    ui::BitmapLamp* VrBmpImg_Runing;
    ui::Label* LbPeriod;
    ui::Label* LbMax;
    ui::Label* LbMin;
    ui::Memo* MemoMessage;
};

// The diagnostic window where the loading thread runs Qt's application, and its position
// either way: without a Qt application there is no window, CM_DEBUG does nothing and the
// position stays in memory.
class DiagnosticWindow {
public:
    static constexpr int kDefaultPosition = 100;

    DiagnosticWindow();
    ~DiagnosticWindow();

    void loadPosition(const std::filesystem::path& file);
    void savePosition(const std::filesystem::path& file);
    void show(bool visible);
    // One line for the operator: on standard error, and in the memo when there is a window.
    void note(const std::string& line);

    int top() const;
    int left() const;
    TFormLogin* form() { return form_.get(); }

private:
    std::unique_ptr<TFormLogin> form_;
    int top_ = kDefaultPosition;
    int left_ = kDefaultPosition;
};

} // namespace recognition
