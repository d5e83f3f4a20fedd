#pragma once

#include "common/receiver_records.h"
#include "platform/core/file_descriptor.h"

#include <filesystem>

// The decoder's text file: the characters of each decoder record appended as they came,
// with nothing between them. Opened for appending, so that a name opened twice in one
// second keeps the text written under it; every write goes straight to the system.
namespace workstation {

class DecodTextFile {
public:
    // Closes an open file first; false when the file can neither be created nor opened.
    bool open(const std::filesystem::path& path);
    void close() { file_.reset(); }
    bool isOpen() const { return file_.isOpen(); }
    // Writes the record's first Count characters, at most 16; a Count of 0 or less writes
    // nothing. A failed write is dropped: the decoder goes on.
    void append(const TDecodData& data);

private:
    platform::FileDescriptor file_;
};

} // namespace workstation
