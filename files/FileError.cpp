/*
 * Gives FileError values the form of std::error_code, so that they travel and compare like the
 * system's own errors. make_error_code pairs a value with the one category object, whose message
 * supplies its words. FileErrorText rewords a few system failures and leaves everything else to
 * the code's own category.
 */
#include "FileError.h"

#include <cerrno>

namespace {

class Category final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "tintwheel file"; }

    [[nodiscard]] std::string message(int value) const override
    {
        switch (static_cast<FileError>(value)) {
        case FileError::NotRegularFile: return "Not a regular file";
        case FileError::NotWritableFile: return "This is not a file Tintwheel can write: no file can be made beside it";
        case FileError::HasHardLinks:
            return "The file has other hard links; Tintwheel replaces a file whole and would break them";
        case FileError::NoReader: return "A named pipe that no program reads";
        }
        return "Unknown file error";
    }
};

} // namespace

const std::error_category& FileErrorCategory() noexcept
{
    // Categories compare by address, so codes must share this one object.
    static const Category category;
    return category;
}

std::error_code make_error_code(FileError error) noexcept
{
    return {static_cast<int>(error), FileErrorCategory()};
}

std::string FileErrorText(const std::error_code& error)
{
    // Comparing with std::errc goes through the code's category, so a platform's own number for
    // the same failure matches too.
    if (error == std::errc::is_a_directory) {
        return "A folder, not a regular file";
    }
    if (error == std::errc::no_space_on_device) {
        return "The device is full: no space is left on it";
    }
    if (error == std::errc::broken_pipe) {
        return "The pipe was closed: nothing reads it any more";
    }
#ifdef EDQUOT
    if (error == std::error_condition(EDQUOT, std::generic_category())) {
        return "The disk quota is used up: no space is left for this user";
    }
#endif
    return error.message();
}
