/*
 * Creates the Qt application with the scale factor kept at one, then runs the main block, handing
 * it the CPU clock reader and the post factory as seams.
 */
#include "workstation/post/cpu_clock.h"
#include "workstation/program/pellor_me.h"
#include "workstation/program/post_composition.h"

#include "platform/ui/application.h"

#include <QApplication>

// PellorME: the workstation program of the listening post.
int main(int argc, char* argv[]) {
    ui::keepScaleFactorOne();
    QApplication qtApplication(argc, argv);
    return workstation::RunPellorME({workstation::GetCpuClockMHz, workstation::MakePost});
}
