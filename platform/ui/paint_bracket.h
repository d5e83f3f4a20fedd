#pragma once

#include <exception>

// Runs paint between begin and end, and closes the bracket whatever paint throws, so a
// failing picture never leaves a control's drawing count open.
namespace ui {

template <typename Begin, typename Paint, typename End>
void paintBracketed(Begin begin, Paint paint, End end) {
    begin();
    try {
        paint();
    } catch (...) {
        end();
        throw;
    }
    end();
}

} // namespace ui
