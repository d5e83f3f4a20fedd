#include "recognition/main_ctrl.h"
#include "recognition/recognition_library.h"

#include <cstdint>

// The shared object Ondrel0: loading it makes the library's state with its two windows
// on the loading thread, and MainCtrl is its one export. A host that unloads it without
// CM_UNINIT still has every analysis thread stopped before the code goes.
namespace {

recognition::RecognitionLibrary* library = nullptr;

__attribute__((constructor)) void attach() {
    library = new recognition::RecognitionLibrary();
}

__attribute__((destructor)) void detach() {
    delete library;
    library = nullptr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t MainCtrl(int32_t command, void* param) {
    return library->MainCtrl(static_cast<uint32_t>(command), param);
}
