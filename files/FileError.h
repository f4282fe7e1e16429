// Why a file could not be read or written, in its user's terms.
//
// The system's words serve for most failures ("Permission denied", "No such
// file or directory"), but a few mislead a person: a pipe or a device given
// where a file is wanted is no "Invalid argument", and a full disk is better
// said plainly. FileError::NotRegularFile is the reason the readers and
// writers here give for a name that is not a regular file; FileErrorText
// turns any reason into the one line to show.
#pragma once

#include <string>
#include <system_error>
#include <type_traits>

enum class FileError {
    NotRegularFile = 1, // a FIFO, a socket or a device where a file is wanted (a character device only to read)
    NotWritableFile,    // a file of the kernel's (/proc, /sys), or one in a folder where no file can be made
    HasHardLinks,       // a file to replace that has other names, which a replacement would part from it
    NoReader,           // a named pipe to write that no program reads
};

[[nodiscard]] const std::error_category& FileErrorCategory() noexcept;
[[nodiscard]] std::error_code make_error_code(FileError error) noexcept;

template <>
struct std::is_error_code_enum<FileError> : std::true_type {
};

// One line, starting with a capital as the system's own messages do: "Not a
// regular file", "This is not a file Tintwheel can write: no file can be
// made beside it", "A folder, not a regular file", "The device is full: no
// space is left on it", "The pipe was closed: nothing reads it any more", or
// else the system's text for the error.
[[nodiscard]] std::string FileErrorText(const std::error_code& error);
