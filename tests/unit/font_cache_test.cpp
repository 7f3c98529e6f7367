// The label font's matches kept between runs: a kept answer is fontconfig's own answer;
// any change to what fontconfig reads, or to the environment that steers it, sends the
// lookup back to fontconfig; damaged, foreign and linked cache files are never believed.
// Each case runs on a small font configuration of its own in a temporary folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/font_cache.h"
#include "platform/raster/font_locate.h"

namespace {

namespace fs = std::filesystem;

// Saves font lookups with save_font_cache and checks when cached_font_location still answers from
// them. The fixture builds a small configuration, ages its files, notes the time and only then
// loads it, because a save is judged against that time. The parameterised suites run tables of
// named cases, most of them making one change between a save and a lookup: to a file fontconfig
// reads, to the environment or to the cache file. The environment belongs to the whole process, so
// the variables listed here are saved before a case and restored after it.
constexpr const char* kept_variables[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LANG", "LANGUAGE", "LC_ALL",
    "LC_CTYPE", "LC_MESSAGES", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "SOURCE_DATE_EPOCH",
};

// The environment as it was, put back when the case ends.
class saved_environment {
public:
    // Values are copied into strings because a pointer from getenv may go stale once the variable
    // is changed. A variable that is unset gets no entry, which keeps it apart from one set to an
    // empty string.
    saved_environment() {
        for (const char* name : kept_variables)
            if (const char* v = std::getenv(name)) values_[name] = v;
    }
    ~saved_environment() {
        for (const char* name : kept_variables) {
            const auto it = values_.find(name);
            // No entry means the variable was unset before, so whatever the case gave it is
            // removed.
            if (it == values_.end())
                ::unsetenv(name);
            else
                ::setenv(name, it->second.c_str(), 1);
        }
    }

private:
    std::map<std::string, std::string> values_;
};

// Reads in binary so that comparisons and damaged copies work on the exact bytes. A missing file
// reads as an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates first, so no tail of a longer old text remains. The file is closed on return, and a
// caller may stat or read it at once.
void spill(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Sets access and modification time to a whole second, on a link itself and not on its target. The
// file's change time cannot be set this way: the kernel moves it to the present.
void set_times(const fs::path& path, time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Every file and folder under `root` last changed at `when`, as an installed
// configuration is long before a run: the cache refuses stamps newer than the lookup.
void age(const fs::path& root, time_t when) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) set_times(entry.path(), when);
    // The iterator does not yield the root folder, so it is stamped separately.
    set_times(root, when);
}

// Uses the wall clock because the result is compared with file stamps, which a monotonic clock
// could not be. The nanoseconds matter for files changed within the same second.
timespec now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// Copied into each case's own folder, so the font package has to be installed; copy_file throws if
// the font is missing.
const char* const serif_font = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";
// Both from the package the label font comes from.
const char* const sans_font = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// A font configuration of the case's own: one file naming one font folder with a serif
// and a sans-serif font and taking the serif one for Times, and fontconfig's own cache in
// the same temporary folder; a home without any of the user's font files.
class font_cache_test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orbalind-font-cache-XXXXXX").string();
        // mkdtemp replaces the X characters inside the string's own buffer, so root is taken from
        // the pattern only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "conf");
        fs::create_directories(root / "fonts");
        fs::create_directories(root / "home");
        fs::copy_file(serif_font, root / "fonts" / "serif.otf");
        fs::copy_file(sans_font, root / "fonts" / "sans.otf");
        spill(root / "conf" / "fonts.conf",
              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
              "<fontconfig>\n  <dir>" + (root / "fonts").string() + "</dir>\n  <cachedir>" +
                  (root / "fccache").string() + "</cachedir>\n"
              "  <alias><family>Times</family><prefer><family>Nimbus Roman</family></prefer></alias>\n"
              "</fontconfig>\n");
        // Every listed variable is cleared before the four needed ones are set, so the settings of
        // whoever runs the tests cannot steer fontconfig. The originals are already held by
        // environment_before, which is constructed before SetUp runs.
        for (const char* name : kept_variables) ::unsetenv(name);
        ::setenv("FONTCONFIG_FILE", (root / "conf" / "fonts.conf").c_str(), 1);
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        ::setenv("LANG", "C", 1);
        load_config();
    }

    void TearDown() override {
        if (config) FcConfigDestroy(config);
        std::error_code ignored;
        // The error code keeps a failed removal from throwing out of TearDown.
        fs::remove_all(root, ignored);
    }

    // Loads the configuration as a run would, after fontconfig has built its own cache
    // of the font folder anew (ageing the folder hides changes from fontconfig's cache)
    // and everything has aged; `began` is the time before the load.
    void load_config() {
        // Cases call this again after changing files, so the previous configuration is released
        // first.
        if (config) FcConfigDestroy(config);
        // Removing fontconfig's cache forces a fresh scan. The folders get the same old stamp
        // every time, so a leftover cache would look current even after a font was added or
        // removed.
        fs::remove_all(root / "fccache");
        age(root, aged);
        // This load is thrown away; it is here to make fontconfig write its cache files now.
        // Otherwise the real load below would write them after `began`, and they would count as
        // changed during the lookup.
        FcConfigDestroy(FcInitLoadConfigAndFonts());
        // Building the cache has created new files, so everything is aged a second time.
        age(root, aged);
        // Taken after the ageing, which itself moves change times to the present, and before the
        // load, so that a file changed while fontconfig reads it counts as newer.
        began = now();
        config = FcInitLoadConfigAndFonts();
        ASSERT_NE(config, nullptr);
    }

    // Returns whether anything was kept. It passes the `began` of the latest load_config, so a
    // file changed since then makes it refuse.
    bool save(const std::vector<std::string>& faces = {"Tms Rmn"}) {
        return save_font_cache(font_cache_folder(), config, faces, began);
    }

    // The two optionals mean different things. An empty outer one says the cache cannot answer and
    // fontconfig must be asked; a filled outer one with an empty inner one is a kept answer that
    // no font was found.
    std::optional<std::optional<font_location>> cached(const std::string& face = "Tms Rmn") {
        return cached_font_location(font_cache_folder(), face);
    }

    // The one cache file in the folder.
    fs::path cache_file() {
        // Names starting with a dot are passed over, so a hidden file in the folder is not taken
        // for the cache.
        for (const auto& entry : fs::directory_iterator(font_cache_folder()))
            if (entry.path().filename().string()[0] != '.') return entry.path();
        // An empty path tells the caller that the folder holds no cache file.
        return {};
    }

    // As a member it outlives TearDown, so the variables are restored last, even when SetUp fails.
    saved_environment environment_before;
    fs::path root;
    // One hour back, fixed once per case, so every ageing in a case gives the same stamp.
    const time_t aged = ::time(nullptr) - 3600;
    FcConfig* config = nullptr;
    timespec began{};
};

TEST_F(font_cache_test, a_kept_answer_is_what_fontconfig_answers) {
    const std::vector<std::string> faces = {"Tms Rmn", "Nimbus Sans", "Nimbus Roman", "No Such Face"};
    // The list mixes an aliased name, two real families and one unknown name, all kept by one
    // save.
    ASSERT_TRUE(save(faces));
    for (const std::string& face : faces) {
        SCOPED_TRACE(face);
        const auto answer = cached(face);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, locate_font(config, face));
    }
    // The answers differ from face to face, so the comparison above can fail.
    EXPECT_EQ(locate_font(config, "Tms Rmn")->file, (root / "fonts" / "serif.otf").string());
    EXPECT_EQ(locate_font(config, "Nimbus Sans")->file, (root / "fonts" / "sans.otf").string());
    EXPECT_TRUE(locate_font(config, "Nimbus Sans")->exact);
    // An unknown face still gets a font, marked as not exact, and that substitute is kept like any
    // other answer.
    EXPECT_FALSE(locate_font(config, "No Such Face")->exact);
    EXPECT_FALSE(cached("Helv").has_value()) << "a face no run asked for";
}

TEST_F(font_cache_test, a_configuration_without_fonts_keeps_that_it_has_none) {
    fs::remove_all(root / "fonts");
    // The folder is put back empty, so the configuration still names an existing folder that just
    // has no fonts.
    fs::create_directories(root / "fonts");
    load_config();
    ASSERT_FALSE(locate_font(config, "Tms Rmn").has_value());
    ASSERT_TRUE(save());
    const auto answer = cached();
    ASSERT_TRUE(answer.has_value());
    // The outer optional is filled and the inner one empty: having no font is itself remembered,
    // and fontconfig is not asked again.
    EXPECT_FALSE(answer->has_value());
}

TEST_F(font_cache_test, the_system_configuration_is_kept_and_answered_alike) {
    ::unsetenv("FONTCONFIG_FILE");
    // Without FONTCONFIG_FILE the system's configuration is loaded. HOME and XDG_CACHE_HOME still
    // point into the temporary folder, so the kept answer is written there.
    load_config();
    ASSERT_TRUE(save());
    const auto answer = cached();
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(*answer, locate_font(config, "Tms Rmn"));
}

TEST_F(font_cache_test, faces_other_runs_asked_for_are_kept_beside_new_ones) {
    ASSERT_TRUE(save({"Nimbus Sans"}));
    // The second save names only its own face and must carry the first one over instead of
    // replacing the file's contents.
    ASSERT_TRUE(save({"Tms Rmn"}));
    EXPECT_EQ(cached("Nimbus Sans"), locate_font(config, "Nimbus Sans"));
    EXPECT_EQ(cached("Tms Rmn"), locate_font(config, "Tms Rmn"));
}

// Whatever fontconfig reads that changes after the answer was kept sends the next run
// back to fontconfig.
struct change_case {
    const char* name;
    // Takes the root as an argument because the table is built before any case has created its
    // temporary folder.
    std::function<void(const fs::path& root)> change;
};

void touch_now(const fs::path& path) { set_times(path, ::time(nullptr)); }

// Writes an empty but well-formed configuration and creates the folders leading to it, as the home
// folder starts out bare.
void create_file(const fs::path& path) {
    fs::create_directories(path.parent_path());
    spill(path, "<fontconfig/>\n");
}

// Names become part of the test names, so they must be unique and use only letters, digits and
// underscores. Several cases create paths that did not exist at the save, so the cache has to
// notice a missing file or folder appearing, not just an existing one changing.
const change_case changes[] = {
    {"config_file_touched", [](const fs::path& r) { touch_now(r / "conf" / "fonts.conf"); }},
    {"config_file_rewritten_with_its_old_time",
     [](const fs::path& r) {
         const fs::path file = r / "conf" / "fonts.conf";
         struct stat before {};
         ::stat(file.c_str(), &before);
         spill(file, slurp(file) + "<!-- xx -->\n");
         // The argument is read before spill truncates the file, and cutting at the old size drops
         // the added comment again. Bytes, size and modification time all end as they were, so
         // only the change time tells that the file was written.
         spill(file, slurp(file).substr(0, before.st_size));  // the same size too
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, file.c_str(), times, 0);
     }},
    {"file_added_beside_the_config", [](const fs::path& r) { create_file(r / "conf" / "local.conf"); }},
    {"font_added_to_the_font_folder",
     [](const fs::path& r) { fs::copy_file(sans_font, r / "fonts" / "another.otf"); }},
    {"matched_font_touched", [](const fs::path& r) { touch_now(r / "fonts" / "serif.otf"); }},
    {"matched_font_removed", [](const fs::path& r) { fs::remove(r / "fonts" / "serif.otf"); }},
    {"fontconfig_cache_rebuilt", [](const fs::path& r) { spill(r / "fccache" / "new.cache", "x"); }},
    {"user_fonts_conf_created", [](const fs::path& r) { create_file(r / "home" / ".fonts.conf"); }},
    {"user_xdg_config_created", [](const fs::path& r) { create_file(r / "home" / ".config/fontconfig/fonts.conf"); }},
    {"user_xdg_conf_d_created", [](const fs::path& r) { fs::create_directories(r / "home" / ".config/fontconfig/conf.d"); }},
    {"user_font_folder_created", [](const fs::path& r) { fs::create_directories(r / "home" / ".local/share/fonts"); }},
    {"old_user_font_folder_created", [](const fs::path& r) { fs::create_directories(r / "home" / ".fonts"); }},
};

// Lets a failure show the case's name; a struct holding a std::function would otherwise be printed
// as raw bytes.
void PrintTo(const change_case& c, std::ostream* os) { *os << c.name; }

class font_cache_change : public font_cache_test, public ::testing::WithParamInterface<change_case> {};

TEST_P(font_cache_change, makes_the_next_lookup_ask_fontconfig_again) {
    ASSERT_TRUE(save());
    // Shows that the answer was there before the change, so the failed lookup below is due to the
    // change alone.
    ASSERT_TRUE(cached().has_value());
    GetParam().change(root);
    EXPECT_FALSE(cached().has_value());
    // Asked again, fontconfig's new answer is kept and holds.
    load_config();
    // This save works because load_config took a new `began`; against the old one the changed file
    // would be too new.
    ASSERT_TRUE(save());
    EXPECT_EQ(cached(), locate_font(config, "Tms Rmn"));
}

INSTANTIATE_TEST_SUITE_P(changes, font_cache_change, ::testing::ValuesIn(changes),
                         [](const auto& info) { return std::string(info.param.name); });

// The environment that steers fontconfig's configuration and matching.
struct environment_case {
    const char* name;
    const char* variable;
    const char* value;  // null: unset
};

// Each row must differ from what SetUp left: LANG is "C", HOME and FONTCONFIG_FILE point into the
// temporary folder, and the other variables here are unset. A row with the same value would test
// nothing.
const environment_case environments[] = {
    {"language", "LANG", "de_DE.UTF-8"},
    {"language_unset", "LANG", nullptr},
    {"fontconfig_language", "FC_LANG", "ja"},
    {"all_locale", "LC_ALL", "C.UTF-8"},
    {"character_locale", "LC_CTYPE", "C.UTF-8"},
    {"config_file", "FONTCONFIG_FILE", "/nonexistent/fonts.conf"},
    {"config_path", "FONTCONFIG_PATH", "/tmp"},
    {"home", "HOME", "/nonexistent"},
    {"xdg_config", "XDG_CONFIG_HOME", "/nonexistent"},
    {"xdg_data", "XDG_DATA_HOME", "/nonexistent"},
    {"sysroot", "FONTCONFIG_SYSROOT", "/"},
};

void PrintTo(const environment_case& c, std::ostream* os) { *os << c.name; }

class font_cache_environment : public font_cache_test, public ::testing::WithParamInterface<environment_case> {};

TEST_P(font_cache_environment, another_value_does_not_take_the_kept_answer) {
    ASSERT_TRUE(save());
    const environment_case& c = GetParam();
    const char* before = std::getenv(c.variable);
    // Copied before the variable changes, because setenv may invalidate the text `before` points
    // to. After that `before` serves only to tell set from unset.
    const std::string kept = before ? before : "";
    if (c.value)
        ::setenv(c.variable, c.value, 1);
    else
        ::unsetenv(c.variable);
    EXPECT_FALSE(cached().has_value());
    if (before)
        ::setenv(c.variable, kept.c_str(), 1);
    else
        ::unsetenv(c.variable);
    // With the old value back the same file answers again, so a lookup under another environment
    // neither deletes nor alters what is kept.
    EXPECT_TRUE(cached().has_value());
}

INSTANTIATE_TEST_SUITE_P(variables, font_cache_environment, ::testing::ValuesIn(environments),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged or foreign file is never believed, and the next full lookup replaces it.
struct damage_case {
    const char* name;
    // Gets the text of a valid cache file and returns what is to stand in its place.
    std::function<std::string(const std::string& good)> damage;
};

// For the missing last line, the search starts before the final newline: "a\nb\n" has 4
// characters, the search from index 2 finds the newline at 1, and "a\n" remains. The added line is
// well formed and names the very face looked up, so it must be refused for standing after the end.
// The binary text gives its length of 6 because it holds a zero byte, which would otherwise end
// the string.
const damage_case damages[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"without_its_last_line",
     [](const std::string& good) { return good.substr(0, good.rfind('\n', good.size() - 2) + 1); }},
    {"without_its_last_newline", [](const std::string& good) { return good.substr(0, good.size() - 1); }},
    {"face_index_changed",
     [](const std::string& good) {
         std::string bad = good;
         size_t at = bad.find("\nface ");
         // Starting from the newline before "face", the third space is the one before the line's
         // fourth field.
         for (int space = 0; space < 3; ++space) at = bad.find(' ', at + 1);
         // Swaps one digit and leaves the length and layout alone, so a check of the file's form
         // would not notice.
         bad[at + 1] = bad[at + 1] == '0' ? '1' : '0';
         return bad;
     }},
    {"line_added_after_the_end", [](const std::string& good) { return good + "face =Tms%20Rmn none\n"; }},
    {"foreign_text", [](const std::string&) { return std::string("[fonts]\nTimes = /tmp/x.ttf\n"); }},
    {"binary", [](const std::string&) { return std::string("\0\xff\x01\n\x80\n", 6); }},
    {"too_large", [](const std::string& good) { return good + std::string(300 * 1024, '\n'); }},
};

void PrintTo(const damage_case& c, std::ostream* os) { *os << c.name; }

class font_cache_damage : public font_cache_test, public ::testing::WithParamInterface<damage_case> {};

TEST_P(font_cache_damage, is_ignored_and_replaced) {
    ASSERT_TRUE(save());
    const fs::path file = cache_file();
    // The good text is read before spill opens and truncates the same file.
    spill(file, GetParam().damage(slurp(file)));
    EXPECT_FALSE(cached().has_value());
    // Saving normally keeps the faces already in the file, so it also has to cope with a file it
    // cannot use.
    ASSERT_TRUE(save());
    EXPECT_EQ(cached(), locate_font(config, "Tms Rmn"));
}

INSTANTIATE_TEST_SUITE_P(files, font_cache_damage, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(font_cache_test, a_symbolic_link_in_place_of_the_file_is_neither_read_nor_written_through) {
    ASSERT_TRUE(save());
    const fs::path file = cache_file();
    const fs::path elsewhere = root / "elsewhere";
    // The moved file keeps its valid contents, so the lookup through the link can fail only
    // because it is a link.
    fs::rename(file, elsewhere);
    const std::string kept = slurp(elsewhere);
    fs::create_symlink(elsewhere, file);
    EXPECT_FALSE(cached().has_value());
    ASSERT_TRUE(save());
    // The save puts a regular file in the link's place and leaves the old target byte for byte as
    // it was.
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(slurp(elsewhere), kept);
    EXPECT_TRUE(cached().has_value());
}

TEST_F(font_cache_test, a_symbolic_link_in_place_of_the_folder_is_not_used) {
    ASSERT_TRUE(save());
    const fs::path folder = font_cache_folder();
    const fs::path elsewhere = root / "elsewhere";
    fs::rename(folder, elsewhere);
    fs::create_symlink(elsewhere, folder);
    EXPECT_FALSE(cached().has_value());
    // A linked folder is not replaced as a linked file is; the save gives up and reports false.
    EXPECT_FALSE(save());
}

TEST_F(font_cache_test, the_folder_and_file_are_private_to_their_user) {
    ASSERT_TRUE(save());
    // The comparison is exact, so the folder must be 0700 and the file 0600; a single bit for the
    // group or others fails.
    EXPECT_EQ(fs::status(font_cache_folder()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(cache_file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(font_cache_test, a_file_changed_after_the_lookup_began_keeps_nothing) {
    // fontconfig may have read it before the change: its stamp would vouch for the new file.
    touch_now(root / "conf" / "fonts.conf");
    // touch_now cuts to whole seconds, so the modification time may even lie before `began`: a
    // start at 100.7 s and a touch in the same second give 100.0. The change time set by the
    // kernel is the one that lies after it.
    EXPECT_FALSE(save());
    // The folder is tested first because cache_file throws when there is none. A folder without a
    // cache file is accepted too.
    EXPECT_FALSE(fs::exists(font_cache_folder()) && !cache_file().empty());
}

TEST_F(font_cache_test, no_folder_keeps_nothing_and_answers_nothing) {
    // An empty folder name is what font_cache_folder returns when neither variable gives a usable
    // path, so both calls have to accept it.
    EXPECT_FALSE(save_font_cache("", config, {"Tms Rmn"}, began));
    EXPECT_FALSE(cached_font_location("", "Tms Rmn").has_value());
}

struct folder_case {
    const char* name;
    const char* cache_home;  // null: unset
    const char* home;
    const char* folder;
};

// Only absolute paths count. A relative or empty XDG_CACHE_HOME is treated as unset and the home
// is used, while a relative home leaves no folder at all.
const folder_case folders[] = {
    {"xdg_cache_home", "/x/cache", "/h", "/x/cache/orbalind"},
    {"home", nullptr, "/h", "/h/.cache/orbalind"},
    {"relative_xdg_cache_home", "cache", "/h", "/h/.cache/orbalind"},
    {"empty_xdg_cache_home", "", "/h", "/h/.cache/orbalind"},
    {"neither", nullptr, nullptr, ""},
    {"relative_home", nullptr, "h", ""},
};

void PrintTo(const folder_case& c, std::ostream* os) { *os << c.name; }

class font_cache_folder_choice : public ::testing::TestWithParam<folder_case> {};

TEST_P(font_cache_folder_choice, follows_the_xdg_cache_home_then_the_home) {
    // This suite does not use the font fixture, so it saves the environment itself; the destructor
    // restores it even when the check fails.
    const saved_environment before;
    const folder_case& c = GetParam();
    auto put = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    // Both variables are written in every case, including unset ones, so no value from the
    // surrounding environment decides the result.
    put("XDG_CACHE_HOME", c.cache_home);
    put("HOME", c.home);
    EXPECT_EQ(font_cache_folder(), c.folder);
}

INSTANTIATE_TEST_SUITE_P(environments, font_cache_folder_choice, ::testing::ValuesIn(folders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
