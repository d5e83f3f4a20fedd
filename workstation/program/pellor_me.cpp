#include "workstation/program/pellor_me.h"

#include "display/system_resources.h"
#include "platform/core/single_instance.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "workstation/post/j_debug_wnd.h"
#include "workstation/post/j_preamble.h"

namespace workstation {

int RunPellorME(TBasisForm::TSeams seams) {
    // The faces first: the application object installs them for its life and removes
    // them when it goes, after every window.
    display::installResources();
    ui::Application application;
    if (!ScreenModeFits()) {
        return 0;
    }
    // After the screen check, as the original's start-up modules ran before its main
    // block: on a small screen a second start shows the screen box.
    const platform::SingleInstanceLock instance(kSingleInstanceName);
    if (instance.state() == platform::SingleInstanceLock::State::AlreadyHeld) {
        ui::beep();
        ui::messageBox(nullptr, QStringLiteral("\"Сорвента\" уже запущен !"), QString(),
                       ui::MB_SYSTEMMODAL);
        return 0;
    }
    application.SetTitle(QStringLiteral("Пеллор МЕ"));
    auto* bar = new TBasisForm(&application, std::move(seams));
    application.SetMainForm(bar);
    auto* debug = new TDebugForm(&application);
    debug->SetFormStyle(ui::fsNormal);
    bar->SetDebugForm(debug);
    application.OnMessage = [bar](platform::Message& message, bool& handled) {
        bar->MessageHandler(message, handled);
    };
    application.SetShowMainForm(false);
    application.CloseMainFormOnSignals();
    return application.Run();
}

} // namespace workstation
