// Reading a file the user named, as a stream, without ever blocking on it.
//
// The name "-" is the program's standard input, read as it comes, whatever
// it is (a pipe, a terminal, a file the shell opened): the one stream that
// is read, and the one read that may wait, for the command line's sake.
// Otherwise only a regular file is read. The name is opened without blocking (a FIFO
// with no writer would otherwise hold the thread until one appears) and then
// what was opened is checked, so no one can swap the name for a pipe between
// a check and the open. A FIFO, a socket, a device or a folder is refused
// like a file that does not exist: nothing is read, and the reason is
// FileError::NotRegularFile (is_a_directory for a folder). A read that
// fails (EIO from a failing disk or /proc/self/mem) ends the stream there,
// and Error() then gives the system's reason: a read error is never taken
// for the end of the file.
#pragma once

#include <filesystem>
#include <istream>
#include <streambuf>
#include <string>
#include <system_error>

class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Why the file could not be opened, or why a read of it failed
    // (FileErrorText puts it in words); empty while all is well. Check it
    // after reading: the stream ends at a failed read as at the file's end.
    [[nodiscard]] const std::error_code& Error() const noexcept { return error ? error : buffer.Failure(); }
    [[nodiscard]] bool IsOpen() const noexcept { return !error; }

    // The file's bytes, in the classic "C" locale; at its end at once when
    // the file is not open.
    [[nodiscard]] std::istream& Stream() noexcept { return stream; }

private:
    class Buffer final : public std::streambuf {
    public:
        void Attach(int opened) noexcept { file = opened; }
        [[nodiscard]] const std::error_code& Failure() const noexcept { return failure; }

    protected:
        int_type underflow() override;

    private:
        int file = -1;
        std::error_code failure; // the first failed read; nothing is read after it
        char bytes[1 << 16];
    };

    int descriptor = -1;
    std::error_code error;
    Buffer buffer;
    std::istream stream;
};

// Reads what is left of in, up to limit bytes, into text. False when the
// stream holds more than limit bytes (text then holds the first limit).
// Whether path names standard input for InputFile: "-".
[[nodiscard]] bool IsStandardInput(const std::filesystem::path& path) noexcept;

bool ReadRest(std::istream& in, std::string& text, std::size_t limit);
