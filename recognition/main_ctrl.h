#pragma once

#include <cstdint>

// The one export of Ondrel0, which a host loads by name: a command code of MainCtrl
// (recognition_records.h) and the command's block, or the channel number itself for
// CM_RESET_TASK; the answer is a CR_ result. The library's definition and the type its hosts
// bind come from this one declaration, so they cannot differ. stdcall on the 32-bit post;
// x86-64 has one calling convention, so the type carries none.
extern "C" int32_t MainCtrl(int32_t command, void* param);

namespace recognition {

using MainCtrlProc = decltype(&::MainCtrl);
// The name under which the library exports it.
inline constexpr const char* kMainCtrlName = "MainCtrl";

} // namespace recognition
