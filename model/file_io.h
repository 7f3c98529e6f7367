// Opening input files safely, whole-file reading and a save that never destroys the old file.
// Every reader of outside files opens them through `open_regular_file`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A file open for reading; closes itself.
class input_file {
public:
    input_file() = default;
    ~input_file();
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;
    input_file(input_file&& other) noexcept;
    input_file& operator=(input_file&& other) noexcept;

    int fd() const { return fd_; }
    // Bytes in the file when it was opened.
    uint64_t size() const { return size_; }
    bool is_open() const { return fd_ >= 0; }
    void close();

private:
    friend bool open_regular_file(const std::string&, input_file&, std::string*);
    int fd_ = -1;
    uint64_t size_ = 0;
};

// Opens `path` for reading only when it is a regular file (a symbolic link to one is
// followed). A folder, named pipe, socket or device is refused before it is opened, and
// the open itself never waits (a pipe put in the file's place meanwhile is refused too).
// False with a one-line reason ("is a named pipe, not a regular file", or the system's).
bool open_regular_file(const std::string& path, input_file& file, std::string* reason);

// Reads `count` bytes or up to the end into `out`, retrying interrupted reads; the number
// read, or -1 with errno set.
int64_t read_some(int fd, char* out, size_t count);

// Reads the whole of a regular file; false with the reason when it cannot be read.
bool read_whole_file(const std::string& path, std::string& text, std::string* reason);

// The file a save to `path` must replace: `path` itself, or when it is a symbolic link
// (or a chain of them) the file the last link names, even one that does not exist yet.
// A chain that loops or is deeper than 40 links gives false with a reason.
bool save_target(const std::string& path, std::string& target, std::string* reason);

// Writes `data` to a temporary file beside the file `path` names (following symbolic
// links, which stay as they are), flushes it to the disk and renames it over that file
// only when everything was written. On any failure the temporary file is removed, the
// old file stays as it was, and `reason` says what went wrong.
bool write_file_replacing(const std::string& path, std::string_view data, std::string* reason);
