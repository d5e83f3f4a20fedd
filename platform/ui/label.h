#pragma once

#include "platform/ui/control.h"

// A line of text drawn by the control itself, in its font (the raster faces included)
// on its colour, which follows the parent's until set.
namespace ui {

enum Alignment { taLeftJustify, taRightJustify, taCenter };
enum TextLayout { tlTop, tlCenter, tlBottom };

class Label : public GraphicControl {
public:
    explicit Label(Component* owner);

    QString Caption() const { return Text(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    ui::Alignment Alignment() const { return alignment_; }
    void SetAlignment(ui::Alignment alignment);
    TextLayout Layout() const { return layout_; }
    void SetLayout(TextLayout layout);
    // Off by default: the windows give every label its size in their descriptions.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    void Paint() override;

protected:
    void TextChanged() override;
    void FontChanged() override;
    // The label's background filled and its font chosen (grey while disabled), ready for
    // the text to be written over it.
    ui::Canvas& paintBackground();

private:
    void adjustSize();

    ui::Alignment alignment_ = taLeftJustify;
    TextLayout layout_ = tlTop;
    bool autoSize_ = false;
};

} // namespace ui
