#include "workstation/channel/instance_km1.h"

#include "platform/ui/screen.h"
#include "workstation/windows/ompk_set_analyzer.h"

// The channel's settings panel, shown where the analyzer asks for it.
namespace workstation {

void TInstanceKM1::ShowSetForm(const TCommandPoint& APoint) {
    // A panel that would run off the bottom of the screen is lifted onto it.
    const int screenHeight = ui::screenMetrics().height;
    int top = APoint.Y;
    if (top + FSetForm->Height() > screenHeight) {
        top = screenHeight - FSetForm->Height();
    }
    FSetForm->SetBounds(APoint.X, top, FSetForm->Width(), FSetForm->Height());
    FSetForm->Show();
}

} // namespace workstation
