#include "driver/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/output.h"

namespace fretscribe {

namespace {

namespace fs = std::filesystem;

std::string failure(const fs::path& path, int error)
{
    return format_text<"Can't write '%s': %s.">(path.string(), std::generic_category().message(error));
}

// Writes and closes; the error of the first step that failed, or 0.
int write_and_close(std::FILE* file, std::string_view text)
{
    int error = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) error = errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return error;
}

} // namespace

std::string write_whole_file(const fs::path& path, std::string_view text)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return failure(path, ec.value());
    // Hidden, and named after the one output it becomes: no two jobs share it.
    const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".part");
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return failure(path, errno);
    int error = write_and_close(file, text);
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error == 0) return "";
    fs::remove(temporary, ec);
    return failure(path, error);
}

} // namespace fretscribe
