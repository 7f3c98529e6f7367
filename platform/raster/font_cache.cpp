// Sections: the text form's pieces (escaping, checksum); what steers fontconfig besides
// files (version, program, environment); stamps of files and folders; the paths
// fontconfig reads; the record and its text; the cache file on disk; the two entry points.
#include "platform/raster/font_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string_view>

#include "platform/file_paths.h"

// Loading fontconfig's configuration (FcInit) parses some fifty XML files and costs
// about 4 ms, twenty times the match itself and the largest fixed cost of a headless
// picture with labels. Its answer depends only on what is checked here, so a run whose
// checks all hold takes the answer of the run that last asked, and any doubt sends it
// back to fontconfig.

namespace {

constexpr std::string_view file_header = "orbalind font matches 1";
constexpr size_t largest_cache_file = 256 * 1024;
constexpr size_t most_faces_kept = 16;
constexpr size_t longest_face_kept = 256;
// File times come from a clock that may lag the wall clock by a tick, and some file
// systems keep whole or even seconds: a stamp this close to the lookup is too recent.
constexpr int64_t recent_stamp_seconds = 2;

// ---- The text form's pieces ----------------------------------------------------------

// A string as one token: '=' and then its bytes, those outside printable ASCII, spaces
// and '%' written as %XX, so that any byte of a path is safe in a one-line item.
std::string escaped(std::string_view s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "=";
    for (const unsigned char b : s) {
        if (b > 0x20 && b < 0x7f && b != '%') {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view token) {
    if (token.empty() || token[0] != '=') return std::nullopt;
    std::string out;
    for (size_t i = 1; i < token.size(); ++i) {
        if (token[i] != '%') {
            out += token[i];
            continue;
        }
        const int hi = i + 1 < token.size() ? hex_value(token[i + 1]) : -1;
        const int lo = i + 2 < token.size() ? hex_value(token[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

template <typename Int>
std::optional<Int> number(std::string_view token) {
    Int value{};
    const char* end = token.data() + token.size();
    const auto [at, error] = std::from_chars(token.data(), end, value);
    if (error != std::errc{} || at != end || token.empty()) return std::nullopt;
    return value;
}

// FNV-1a: the file's last line holds it, so that a flipped byte in an answer (an index,
// the exact flag) is seen rather than believed.
uint64_t checksum(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char b : text) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex64(uint64_t v) {
    char buf[17];
    for (int i = 15; i >= 0; --i, v >>= 4) buf[i] = "0123456789abcdef"[v & 15];
    buf[16] = 0;
    return buf;
}

std::vector<std::string_view> tokens_of(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= line.size()) {
        const size_t space = line.find(' ', start);
        const size_t stop = space == std::string_view::npos ? line.size() : space;
        out.push_back(line.substr(start, stop - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return out;
}

// ---- What steers fontconfig besides files ----------------------------------------------

// fontconfig reads these for its configuration (the file, its search path, the root,
// the home and XDG folders that name the user's files) and for its matching (the
// languages a face should cover). A run with any of them set otherwise asks again.
constexpr const char* steering_variables[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LANG", "LANGUAGE", "LC_ALL",
    "LC_CTYPE", "LC_MESSAGES", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "SOURCE_DATE_EPOCH",
};

using environment = std::vector<std::optional<std::string>>;

environment current_environment() {
    environment env;
    for (const char* name : steering_variables) {
        const char* value = std::getenv(name);
        env.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    return env;
}

// A configuration may match on the program's name, which fontconfig takes from the
// running executable or from the name it was invoked by; both are kept.
struct program_names {
    std::string executable, invoked;
    bool operator==(const program_names&) const = default;
};

program_names current_program() {
    program_names p;
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) p.executable = file_name_of(std::string(buf, static_cast<size_t>(n)));
    p.invoked = program_invocation_short_name ? program_invocation_short_name : "";
    return p;
}

// A root under which fontconfig reads all its paths would need its own stamps: such
// runs simply ask fontconfig every time.
bool cache_usable() { return std::getenv("FONTCONFIG_SYSROOT") == nullptr; }

// ---- Stamps of files and folders ----------------------------------------------------------

// A file or folder as it is now: absent, or its identity, size and times. A folder's
// modification time moves when an entry is added, removed or renamed in it, so the
// folders' stamps see a new configuration file or font; the change time sees a file
// rewritten with its old modification time put back.
struct path_stamp {
    bool present = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0, mtime_s = 0, mtime_ns = 0, ctime_s = 0, ctime_ns = 0;
    bool operator==(const path_stamp&) const = default;
};

// Nothing when the path cannot be stamped (not readable, say): then no cache holds.
std::optional<path_stamp> stamp_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return path_stamp{};
        return std::nullopt;
    }
    path_stamp s;
    s.present = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtime_s = st.st_mtim.tv_sec;
    s.mtime_ns = st.st_mtim.tv_nsec;
    s.ctime_s = st.st_ctim.tv_sec;
    s.ctime_ns = st.st_ctim.tv_nsec;
    return s;
}

bool recent(const path_stamp& s, const timespec& began) {
    return s.present && s.mtime_s >= static_cast<int64_t>(began.tv_sec) - recent_stamp_seconds;
}

std::string stamp_text(const path_stamp& s) {
    if (!s.present) return "absent";
    return std::to_string(s.device) + " " + std::to_string(s.inode) + " " + std::to_string(s.size) + " " +
           std::to_string(s.mtime_s) + " " + std::to_string(s.mtime_ns) + " " + std::to_string(s.ctime_s) + " " +
           std::to_string(s.ctime_ns);
}

// The stamp in tokens[from...]; `used` tells how many tokens it took.
std::optional<path_stamp> parse_stamp(const std::vector<std::string_view>& tokens, size_t from, size_t& used) {
    if (from < tokens.size() && tokens[from] == "absent") {
        used = 1;
        return path_stamp{};
    }
    if (tokens.size() < from + 7) return std::nullopt;
    path_stamp s;
    s.present = true;
    const auto device = number<uint64_t>(tokens[from]);
    const auto inode = number<uint64_t>(tokens[from + 1]);
    const auto size = number<int64_t>(tokens[from + 2]);
    const auto ms = number<int64_t>(tokens[from + 3]), mns = number<int64_t>(tokens[from + 4]);
    const auto cs = number<int64_t>(tokens[from + 5]), cns = number<int64_t>(tokens[from + 6]);
    if (!device || !inode || !size || !ms || !mns || !cs || !cns) return std::nullopt;
    s.device = *device;
    s.inode = *inode;
    s.size = *size;
    s.mtime_s = *ms;
    s.mtime_ns = *mns;
    s.ctime_s = *cs;
    s.ctime_ns = *cns;
    used = 7;
    return s;
}

// ---- The paths fontconfig reads ---------------------------------------------------------

void add_all(std::set<std::string>& paths, FcStrList* list) {
    if (!list) return;
    while (FcChar8* s = FcStrListNext(list)) paths.insert(reinterpret_cast<const char*>(s));
    FcStrListDone(list);
}

// The user's configuration files and font folders that the usual configuration reads
// when they exist: absent ones are stamped absent, so that creating one is a change.
void add_user_places(std::set<std::string>& paths) {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    std::vector<std::string> config_homes, data_homes;
    if (config) config_homes.push_back(config);
    if (data) data_homes.push_back(data);
    if (home && *home) {
        const std::string h = home;
        if (!config || !*config) config_homes.push_back(h + "/.config");
        if (!data || !*data) data_homes.push_back(h + "/.local/share");
        paths.insert(h + "/.fonts.conf");
        paths.insert(h + "/.fonts.conf.d");
        paths.insert(h + "/.fonts");
    }
    for (const std::string& c : config_homes) {
        paths.insert(c + "/fontconfig/fonts.conf");
        paths.insert(c + "/fontconfig/conf.d");
    }
    for (const std::string& d : data_homes) paths.insert(d + "/fonts");
}

// Every configuration file `config` loaded and the folder holding each (a file added
// beside them, as in conf.d, changes the folder), its font folders with their
// subfolders, its configuration folders, its own cache folders (rebuilt caches change
// them), and the user's places.
std::set<std::string> paths_read(FcConfig* config) {
    std::set<std::string> paths;
    std::set<std::string> files;
    add_all(files, FcConfigGetConfigFiles(config));
    for (const std::string& f : files) {
        paths.insert(f);
        paths.insert(folder_of(f));
    }
    add_all(paths, FcConfigGetFontDirs(config));
    add_all(paths, FcConfigGetConfigDirs(config));
    add_all(paths, FcConfigGetCacheDirs(config));
    add_user_places(paths);
    return paths;
}

// ---- The record and its text ------------------------------------------------------------

struct cached_face {
    std::string face;
    std::optional<font_location> where;
    path_stamp font_stamp;  // of where->file
};

struct cache_record {
    int fontconfig_version = 0;
    program_names program;
    environment env;
    std::vector<std::pair<std::string, path_stamp>> stamps;
    std::vector<cached_face> faces;
};

std::string record_text(const cache_record& r) {
    std::string t(file_header);
    auto item = [&t](std::initializer_list<std::string_view> parts) {
        const char* separator = "\n";
        for (const std::string_view p : parts) {
            t += separator;
            t += p;
            separator = " ";
        }
    };
    item({"fontconfig", std::to_string(r.fontconfig_version)});
    item({"program", escaped(r.program.executable), escaped(r.program.invoked)});
    for (size_t i = 0; i < r.env.size(); ++i) item({"env", steering_variables[i], r.env[i] ? escaped(*r.env[i]) : "!"});
    for (const auto& [path, stamp] : r.stamps) item({"stamp", escaped(path), stamp_text(stamp)});
    for (const cached_face& f : r.faces) {
        if (f.where)
            item({"face", escaped(f.face), escaped(f.where->file), std::to_string(f.where->index),
                  f.where->exact ? "1" : "0", stamp_text(f.font_stamp)});
        else
            item({"face", escaped(f.face), "none"});
    }
    t += '\n';
    const uint64_t sum = checksum(t);
    t += "end ";
    t += hex64(sum);
    t += '\n';
    return t;
}

bool parse_line(const std::vector<std::string_view>& tk, cache_record& r, size_t& env_seen) {
    const std::string_view kind = tk[0];
    if (kind == "fontconfig" && tk.size() == 2) {
        const auto v = number<int>(tk[1]);
        if (!v) return false;
        r.fontconfig_version = *v;
        return true;
    }
    if (kind == "program" && tk.size() == 3) {
        auto e = unescaped(tk[1]), i = unescaped(tk[2]);
        if (!e || !i) return false;
        r.program = {*e, *i};
        return true;
    }
    if (kind == "env" && tk.size() == 3) {
        if (env_seen >= std::size(steering_variables) || tk[1] != steering_variables[env_seen]) return false;
        ++env_seen;
        if (tk[2] == "!") {
            r.env.push_back(std::nullopt);
            return true;
        }
        auto v = unescaped(tk[2]);
        if (!v) return false;
        r.env.push_back(std::move(*v));
        return true;
    }
    if (kind == "stamp" && tk.size() >= 3) {
        auto path = unescaped(tk[1]);
        size_t used = 0;
        auto s = parse_stamp(tk, 2, used);
        if (!path || !s || 2 + used != tk.size()) return false;
        r.stamps.emplace_back(std::move(*path), *s);
        return true;
    }
    if (kind == "face" && tk.size() >= 3) {
        cached_face f;
        auto face = unescaped(tk[1]);
        if (!face) return false;
        f.face = std::move(*face);
        if (tk[2] == "none" && tk.size() == 3) {
            r.faces.push_back(std::move(f));
            return true;
        }
        auto file = unescaped(tk[2]);
        const auto index = tk.size() > 3 ? number<int>(tk[3]) : std::nullopt;
        if (!file || !index || tk.size() < 5 || (tk[4] != "0" && tk[4] != "1")) return false;
        size_t used = 0;
        auto s = parse_stamp(tk, 5, used);
        if (!s || 5 + used != tk.size()) return false;
        f.where = font_location{std::move(*file), *index, tk[4] == "1"};
        f.font_stamp = *s;
        r.faces.push_back(std::move(f));
        return true;
    }
    return false;
}

// The record of a cache file's text; nothing for any flaw: a foreign or newer header,
// a line out of form, a checksum that does not hold, anything after the last line.
std::optional<cache_record> parse_record(std::string_view text) {
    if (text.size() < 2 || text.back() != '\n') return std::nullopt;
    const size_t last = text.rfind('\n', text.size() - 2);
    if (last == std::string_view::npos) return std::nullopt;
    const std::string_view body = text.substr(0, last + 1);
    const std::string_view end_line = text.substr(last + 1, text.size() - last - 2);
    if (end_line != "end " + hex64(checksum(body))) return std::nullopt;

    cache_record r;
    size_t env_seen = 0;
    size_t start = 0;
    bool first = true;
    while (start < body.size()) {
        const size_t stop = body.find('\n', start);
        const std::string_view line = body.substr(start, stop - start);
        start = stop + 1;
        if (first) {
            if (line != file_header) return std::nullopt;
            first = false;
            continue;
        }
        const std::vector<std::string_view> tk = tokens_of(line);
        if (!parse_line(tk, r, env_seen)) return std::nullopt;
    }
    if (first || env_seen != std::size(steering_variables)) return std::nullopt;
    return r;
}

// ---- The cache file on disk ----------------------------------------------------------------

// One file per program, as its name may steer the configuration.
std::string cache_file_name(const program_names& p) {
    std::string name = "font-matches-";
    const std::string& prog = p.executable.empty() ? p.invoked : p.executable;
    for (const char c : prog.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        name += plain ? c : '_';
    }
    return name;
}

// The cache folder itself, not through a symbolic link, and ours; -1 otherwise.
int open_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct fd_closer {
    int fd;
    ~fd_closer() {
        if (fd >= 0) ::close(fd);
    }
};

// The cache file's text: a plain file of ours, of sane size, never through a symbolic
// link (nor a FIFO, which would block the open).
std::optional<std::string> read_cache_file(const std::string& folder, const std::string& name) {
    const fd_closer dir{open_folder(folder)};
    if (dir.fd < 0) return std::nullopt;
    const fd_closer file{::openat(dir.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size > static_cast<off_t>(largest_cache_file))
        return std::nullopt;
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(file.fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<size_t>(n);
    }
    return text;
}

bool make_folder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Written beside the old file and renamed over it, so that a reader sees the old file
// or the new one, whole; the rename replaces a symbolic link in its place rather than
// writing through it. No fsync: a file torn by a crash fails its checksum and only
// costs one full lookup.
bool write_cache_file(const std::string& folder, const std::string& name, const std::string& text) {
    make_folder(folder_of(folder));
    make_folder(folder);
    const fd_closer dir{open_folder(folder)};
    if (dir.fd < 0) return false;
    const std::string temporary = "." + name + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = ::openat(dir.fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t put = 0;
    bool ok = true;
    while (ok && put < text.size()) {
        const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) put += static_cast<size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(dir.fd, temporary.c_str(), dir.fd, name.c_str()) == 0;
    if (!ok) ::unlinkat(dir.fd, temporary.c_str(), 0);
    return ok;
}

// True when the record was written by this fontconfig, for this program, under this
// environment, and every stamp is as it was.
bool record_holds(const cache_record& r) {
    if (r.fontconfig_version != FcGetVersion() || r.program != current_program() || r.env != current_environment())
        return false;
    for (const auto& [path, stamp] : r.stamps) {
        const std::optional<path_stamp> now = stamp_of(path);
        if (!now || !(*now == stamp)) return false;
    }
    return true;
}

}  // namespace

// ---- The two entry points ----------------------------------------------------------------

std::string font_cache_folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/orbalind";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/orbalind";
    return "";
}

std::optional<std::optional<font_location>> cached_font_location(const std::string& folder,
                                                                 const std::string& face) {
    if (folder.empty() || !cache_usable()) return std::nullopt;
    const std::optional<std::string> text = read_cache_file(folder, cache_file_name(current_program()));
    if (!text) return std::nullopt;
    const std::optional<cache_record> r = parse_record(*text);
    if (!r) return std::nullopt;
    const auto entry = std::find_if(r->faces.begin(), r->faces.end(), [&](const cached_face& f) { return f.face == face; });
    if (entry == r->faces.end() || !record_holds(*r)) return std::nullopt;
    if (entry->where) {
        const std::optional<path_stamp> now = stamp_of(entry->where->file);
        if (!now || !(*now == entry->font_stamp)) return std::nullopt;
    }
    return entry->where;
}

bool save_font_cache(const std::string& folder, FcConfig* config, const std::vector<std::string>& faces,
                     const timespec& began) {
    if (folder.empty() || !cache_usable()) return false;
    cache_record r;
    r.fontconfig_version = FcGetVersion();
    r.program = current_program();
    r.env = current_environment();
    const std::string name = cache_file_name(r.program);

    // The faces asked for now first, then those other runs of the program asked for.
    std::vector<std::string> asked;
    auto add_face = [&](const std::string& f) {
        if (asked.size() < most_faces_kept && f.size() <= longest_face_kept &&
            std::find(asked.begin(), asked.end(), f) == asked.end())
            asked.push_back(f);
    };
    for (const std::string& f : faces) add_face(f);
    if (const std::optional<std::string> old = read_cache_file(folder, name))
        if (const std::optional<cache_record> before = parse_record(*old))
            for (const cached_face& f : before->faces) add_face(f.face);

    for (const std::string& path : paths_read(config)) {
        const std::optional<path_stamp> s = stamp_of(path);
        if (!s || recent(*s, began)) return false;
        r.stamps.emplace_back(path, *s);
    }
    for (const std::string& face : asked) {
        cached_face f{face, locate_font(config, face), {}};
        if (f.where) {
            const std::optional<path_stamp> s = stamp_of(f.where->file);
            if (!s || !s->present || recent(*s, began)) return false;
            f.font_stamp = *s;
        }
        r.faces.push_back(std::move(f));
    }
    return write_cache_file(folder, name, record_text(r));
}
