#include <cstdint>
#include <filesystem>
#include <system_error>

#include "common/receiver_codes.h"
#include "receiver_link/link_library.h"

// The shared object USBPellorM1: loading it is the library's attach, and
// Rpu8NControl is its one export. The workstation sends command 0 before it unloads
// the library; unloading then only frees the memory, and a caller that forgot
// command 0 gets it run here, so no thread of ours outlives the unloaded code.
namespace {

usbpellor::LinkLibrary* library = nullptr;

__attribute__((constructor)) void attach() {
    std::error_code error;
    library = new usbpellor::LinkLibrary(std::filesystem::current_path(error));
}

__attribute__((destructor)) void detach() {
    delete library;
    library = nullptr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t Rpu8NControl(int32_t AnRpu, int32_t ACmd,
                                                                       void* AParam) {
    return library->control(AnRpu, ACmd, AParam);
}
