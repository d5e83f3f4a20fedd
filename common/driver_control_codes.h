#pragma once

#include <cstdint>

// The contract between a program and the receivers' driver: the device names and the
// five control codes (buffered, any access). Both sides include this one header.
namespace plndev {

// "\\.\PlnDev" followed by the receiver index, 0 to 8.
inline constexpr char kDeviceNamePrefix[] = "\\\\.\\PlnDev";
inline constexpr int kDeviceCount = 9;

// In: four event handles (device lost, reply ready, data ready, not responding).
// Out: the receiver's identity, 4 bytes.
inline constexpr uint32_t kAttachEvents = 0x80002000;
// Out: one 64-byte reply frame.
inline constexpr uint32_t kReadReply = 0x80002004;
// Out: the 4096-byte data block of the latest data announcement read.
inline constexpr uint32_t kReadData = 0x80002008;
// In: one 64-byte command frame.
inline constexpr uint32_t kWriteCommand = 0x8000200C;
// Out: 4 bytes, 1 while something the receiver sent waits in the driver (unread on its
// way in, or a reply frame no reply read has taken yet), else 0. Completes at once.
inline constexpr uint32_t kPeekReceived = 0x80002010;

} // namespace plndev
