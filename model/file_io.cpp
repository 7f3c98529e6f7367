/*
 * Reads regular files and replaces files by way of a temporary one. Reading checks the path, gives
 * the descriptor to an input_file and loops over short reads until the end. Saving resolves
 * symbolic links, writes and flushes beside the target and renames last, so the target changes
 * only in that final step. Failures put their text into the optional reason, which has to be built
 * from errno before another system call can overwrite it.
 */
#include "model/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_paths.h"

namespace {

bool fail_with_errno(std::string* reason) {
    if (reason) *reason = std::strerror(errno);
    return false;
}

bool fail_with(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

// One write may take fewer bytes than offered, so the loop goes on from where the last one
// stopped. Empty data succeeds without a call.
bool write_all(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before anything was transferred, so the same bytes are offered
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Why a file of this kind is not read.
const char* kind_refused(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a regular file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    return "is not a regular file";
}

}  // namespace

input_file::~input_file() { close(); }

// The source gives up its descriptor; otherwise both destructors would close the same number,
// which might by then belong to another file.
input_file::input_file(input_file&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

input_file& input_file::operator=(input_file&& other) noexcept {
    // Without this test, assigning a file to itself would close the descriptor it is about to
    // keep.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

// May be called repeatedly or on a file never opened: fd_ is then -1 and the system call is
// skipped.
void input_file::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool open_regular_file(const std::string& path, input_file& file, std::string* reason) {
    // Releases what the object held before, so a failed open leaves it closed, not still on the
    // old file.
    file.close();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail_with_errno(reason);
    if (!S_ISREG(st.st_mode)) return fail_with(reason, kind_refused(st.st_mode));
    // Non-blocking, so that a pipe swapped in after the check cannot make the open wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail_with_errno(reason);
    // The path may name something else since the first check, so the kind is tested again on the
    // descriptor itself.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The mode tells the two failures apart: a regular one means fstat itself failed and errno
        // has the cause. The text is made before the close, which could change errno.
        const bool result = S_ISREG(st.st_mode) ? fail_with_errno(reason) : fail_with(reason, kind_refused(st.st_mode));
        ::close(fd);
        return result;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.fd_ = fd;
    file.size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

// Short reads are joined, so fewer bytes than asked for means the end of the file. An error after
// some bytes still gives -1.
int64_t read_some(int fd, char* out, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, out + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(got);
}

bool read_whole_file(const std::string& path, std::string& text, std::string* reason) {
    input_file file;
    if (!open_regular_file(path, file, reason)) return false;
    // Cleared only after the open, so a refused file leaves the caller's text alone; a later read
    // error leaves the part read so far.
    text.clear();
    char buffer[1 << 16];
    for (;;) {
        const int64_t n = read_some(file.fd(), buffer, sizeof buffer);
        if (n < 0) return fail_with_errno(reason);
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
    }
}

bool save_target(const std::string& path, std::string& target, std::string* reason) {
    constexpr int most_links = 40;
    target = path;
    // Each round follows one link, and the fixed number of rounds is what ends a chain that loops.
    for (int k = 0; k < most_links; ++k) {
        struct stat st {};
        // lstat looks at the link itself, not at what it names. A name that does not exist also
        // ends the search with success, so a new file can be saved.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char link[PATH_MAX];
        // readlink writes no terminator, so one byte is kept back for it.
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
        if (n < 0) return fail_with_errno(reason);
        link[n] = '\0';
        // A relative link is read from the folder the link lies in.
        target = link[0] == '/' ? std::string(link) : folder_of(target) + "/" + link;
    }
    return fail_with(reason, "too many levels of symbolic links");
}

bool write_file_replacing(const std::string& path, std::string_view data, std::string* reason) {
    std::string target;
    if (!save_target(path, target, reason)) return false;
    // The temporary file shares the target's folder because rename replaces a file in one step
    // only within a file system.
    std::string temporary = folder_of(target) + "/." + file_name_of(target) + ".XXXXXX";
    // mkstemp fills in the six X in place, so `temporary` then holds the real name that the rename
    // and the clean-up need.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail_with_errno(reason);
    // A new file gets the permissions an ordinary save would give it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat old {};
    // An existing file keeps its permission bits; a new one with a mask of 022 gets 0644. mkstemp
    // alone would leave it readable by its owner only.
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask);
    ::fchmod(fd, mode);

    // The flush comes before the rename, so that a crash cannot leave the target's name on data
    // that never reached the disk.
    const bool written = write_all(fd, data) && ::fsync(fd) == 0;
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // A failed write or flush is reported in preference to the close, which may have changed
        // errno since.
        errno = written ? errno : write_error;
        const bool result = fail_with_errno(reason);
        ::unlink(temporary.c_str());
        return result;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const bool result = fail_with_errno(reason);
        ::unlink(temporary.c_str());
        return result;
    }
    return true;
}
