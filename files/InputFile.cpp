/*
 * Opens a named file, or a duplicate of standard input, and serves its bytes through a
 * std::istream over a private buffer. The constructor settles the outcome: on failure it keeps the
 * reason and marks the stream ended, on success it hands the descriptor to the buffer. Later reads
 * reach underflow(), which keeps its own failure, so Error() has to be asked again after reading.
 * ReadRest drains a stream up to a byte limit.
 */
#include "InputFile.h"

#include "FileError.h"

#include <cerrno>
#include <locale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

InputFile::InputFile(const std::filesystem::path& path) : stream(&buffer)
{
    stream.imbue(std::locale::classic());
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
    // writer. It changes nothing for a regular file. Standard input is a
    // descriptor of its own, so that closing it leaves the program's.
    const bool standardInput = IsStandardInput(path);
    const int opened = standardInput ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                     : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        error = {errno, std::generic_category()};
        stream.setstate(std::ios::eofbit | std::ios::failbit);
        return;
    }
    struct stat info {};
    if (::fstat(opened, &info) != 0) {
        error = {errno, std::generic_category()};
    } else if (S_ISDIR(info.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
    } else if (!S_ISREG(info.st_mode) && !standardInput) {
        error = make_error_code(FileError::NotRegularFile);
    }
    // descriptor is still -1 here, so the destructor will not close this one; it has to be closed
    // before returning.
    if (error) {
        ::close(opened);
        stream.setstate(std::ios::eofbit | std::ios::failbit);
        return;
    }
    descriptor = opened;
    buffer.Attach(descriptor);
}

InputFile::~InputFile()
{
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

InputFile::Buffer::int_type InputFile::Buffer::underflow()
{
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    // A failure sticks: even if the stream's state is cleared, no further read is tried.
    if (file < 0 || failure) {
        return traits_type::eof();
    }
    for (;;) {
        const ssize_t count = ::read(file, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failure = {errno, std::generic_category()};
            return traits_type::eof();
        }
        if (count == 0) {
            return traits_type::eof();
        }
        setg(bytes, bytes, bytes + count);
        return traits_type::to_int_type(*gptr());
    }
}

bool IsStandardInput(const std::filesystem::path& path) noexcept
{
    return path.native() == "-";
}

bool ReadRest(std::istream& in, std::string& text, std::size_t limit)
{
    text.clear();
    char chunk[1 << 16];
    while (in) {
        in.read(chunk, sizeof chunk);
        // A short last chunk sets failbit, yet gcount() still tells how many bytes came, so they
        // are kept before the loop tests in again.
        const auto count = static_cast<std::size_t>(in.gcount());
        if (text.size() + count > limit) {
            text.append(chunk, limit - text.size());
            return false;
        }
        text.append(chunk, count);
    }
    return true;
}
