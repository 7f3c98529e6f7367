// The help pages the help window shows: the contents list every menu command, every page is
// reachable from the contents, no link is dangling, and what the file format page shows
// (its example file, its colour names) is what the program reads and writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include "platform/pm_constants.h"
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/pm_constants.h"
#include "model/colour_names.h"
#include "resources/resources.h"
#include "shell_fixture.h"
#include "resources/resource_ids.h"

namespace fs = std::filesystem;

namespace {

const fs::path help_dir{ORBALIND_HELP_DIR};

// A page that can't be opened reads as an empty string, without an error; callers that care
// whether it exists must check that themselves. Binary mode keeps the bytes as they are in the
// file.
std::string read_page(const std::string& name) {
    std::ifstream in(help_dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks at the help directory itself, not at subdirectories. The order of the names is
// unspecified, so no test may depend on it.
std::vector<std::string> page_names() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(help_dir))
        if (e.path().extension() == ".html") names.push_back(e.path().filename().string());
    return names;
}

// The few entities the pages use in texts that are compared with the program's own.
std::string decode(std::string text) {
    // The ampersand must come last: "&amp;lt;" stands for the text "&lt;" and would become "<" if
    // "&amp;" were replaced first. For the same reason the search goes on behind each replacement,
    // so "&amp;amp;" gives "&amp;".
    static const std::pair<const char*, const char*> entities[] = {
        {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::strlen(entity), plain);
    return text;
}

struct link {
    std::string target;  // file part of href, without any #fragment
    std::string text;    // decoded link text
};

// The links own copies of their strings, so a caller may pass a temporary page.
std::vector<link> links_of(const std::string& page) {
    // Matches anchors whose one attribute is a double-quoted href. The text runs to the nearest
    // closing tag and may span lines, which a plain dot would not allow; tags inside it are kept.
    static const std::regex anchor(R"re(<a\s+href="([^"]*)"\s*>([\s\S]*?)</a>)re", std::regex::icase);
    std::vector<link> out;
    for (std::sregex_iterator it(page.begin(), page.end(), anchor), end; it != end; ++it) {
        std::string target = (*it)[1];
        // "general.html#keys" becomes "general.html", a name without # stays whole, and a bare
        // "#keys" becomes empty.
        target = target.substr(0, target.find('#'));
        out.push_back({target, decode((*it)[2])});
    }
    return out;
}

// The command items of the menu tree, depth first, texts as the menu shows them:
// without the mnemonic mark and the trailing blanks.
void collect_commands(const std::vector<menu_node>& items, std::vector<std::string>& out) {
    for (const menu_node& node : items) {
        // An item with a submenu contributes the commands below it, not its own text.
        if (!node.items.empty()) {
            collect_commands(node.items, out);
            continue;
        }
        if (node.text.empty()) continue;  // separator, or a recent file's empty place
        // Both conditions are needed: a command that is merely disabled must still be listed in
        // the contents.
        if (node.attributes & MIA_DISABLED && node.text == "(none)") continue;  // no recent file yet
        std::string text;
        for (char c : node.text)
            if (c != '~') text += c;
        // For a text of blanks alone the search returns npos, and npos + 1 wraps to 0, so the
        // whole text is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        out.push_back(text);
    }
}

TEST(help_pages, pages_the_help_window_opens_exist) {
    for (const char* name : {"index.html", "general.html", "using_help.html"})
        EXPECT_TRUE(fs::is_regular_file(help_dir / name)) << name;
}

TEST(help_pages, no_link_points_to_a_missing_page) {
    for (const std::string& name : page_names())
        for (const link& l : links_of(read_page(name))) {
            // An empty target is a link within the same page, and a colon marks a scheme such as
            // mailto:. Both are rejected. These are expectations, not assertions, so one run
            // reports every bad link.
            EXPECT_FALSE(l.target.empty() || l.target.find(':') != std::string::npos)
                << name << " links outside the help: \"" << l.target << "\"";
            EXPECT_TRUE(fs::is_regular_file(help_dir / l.target)) << name << " links to missing " << l.target;
        }
}

// Breadth-first walk from the contents page. A page is queued only when its name is new in the
// set, so pages linking to each other can't keep the loop running. A missing target reads as empty
// and adds no links.
TEST(help_pages, every_page_is_reachable_from_the_contents) {
    std::set<std::string> reached{"index.html"};
    std::deque<std::string> todo{"index.html"};
    while (!todo.empty()) {
        const std::string page = todo.front();
        todo.pop_front();
        for (const link& l : links_of(read_page(page)))
            if (reached.insert(l.target).second) todo.push_back(l.target);
    }
    for (const std::string& name : page_names()) EXPECT_TRUE(reached.count(name)) << name << " is unreachable";
}

TEST(help_pages, contents_list_every_menu_command_in_menu_order) {
    std::vector<std::string> commands;
    collect_commands(main_menu_resource(), commands);
    ASSERT_FALSE(commands.empty());
    const std::vector<link> listed = links_of(read_page("index.html"));
    // The position only moves forward, so the commands must appear among the links in the same
    // order, while other links in between are skipped. With commands A, B and links B, A, A
    // matches the second link and B is then not found. Stepping past each match makes two commands
    // of equal text need two links.
    size_t next = 0;
    for (const std::string& command : commands) {
        while (next < listed.size() && listed[next].text != command) ++next;
        ASSERT_LT(next, listed.size()) << "\"" << command << "\" is missing or out of menu order";
        ++next;
    }
}

// The colour names listed on the file format page, in table order.
std::vector<std::string> documented_colour_names() {
    // Takes the first table end after the heading. Without the heading, substr throws out_of_range
    // and the calling test fails. Only cells of plain text count; a cell containing a tag is
    // passed over.
    const std::string page = read_page("file_format.html");
    const size_t from = page.find("<h2>Colour names</h2>");
    const size_t to = page.find("</table>", from);
    const std::string table = page.substr(from, to - from);
    static const std::regex cell(R"(<td>([^<]*)</td>)");
    std::vector<std::string> names;
    for (std::sregex_iterator it(table.begin(), table.end(), cell), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
}

TEST(help_pages, documented_colour_names_are_the_ones_files_use) {
    const std::vector<std::string> names = documented_colour_names();
    ASSERT_FALSE(names.empty());
    // Name to index and back must give the same spelling, so a second name for one index fails
    // here.
    for (const std::string& name : names)
        EXPECT_EQ(colour_name(colour_index_of(name.c_str())), name) << "the reader does not know " << name;
    // Every name the writer can put into a file is documented.
    for (LONG index = CLR_DEFAULT; index <= CLR_PALEGRAY; ++index)
        EXPECT_EQ(std::count(names.begin(), names.end(), colour_name(index)), 1) << "colour index " << index;
}

class help_example_test : public shell_fixture {};

TEST_F(help_example_test, file_format_example_reads_as_one_model) {
    const std::string page = read_page("file_format.html");
    const size_t from = page.find("<pre>");
    const size_t to = page.find("</pre>", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The process id keeps test processes running at the same time from sharing a file.
    const fs::path file = fs::path(ORBALIND_TEST_OUTPUT) / ("help_example_" + std::to_string(::getpid()) + ".dat");
    // The 5 skips the opening tag. The temporary stream closes at the end of this statement, so
    // the file is complete before the program reads it.
    std::ofstream(file, std::ios::binary) << decode(page.substr(from + 5, to - from - 5));

    // The dialog answers are set up before the command that asks for them.
    ws.script_dialog(DLG_EYE_SCREEN).press(ID_EYE_DEFAULT);
    ws.script_file_dialog(file.string());
    ws.menu_command(IDM_ASCII_INPUT);
    ws.pump();
    // Removed before the checks, since a failed assertion leaves the test at once.
    fs::remove(file);

    // A message box here fails the test and passes on its text, which tells more than the wrong
    // model values below.
    for (const message_box_record& box : ws.message_boxes()) ADD_FAILURE() << "message: " << box.text;
    const model& m = ascii_models[0];
    ASSERT_EQ(m.in_use, 1);
    EXPECT_STREQ(first_body(m).name, "Tile");
    EXPECT_EQ(first_proj(m).colour, CLR_YELLOW);
    EXPECT_EQ(first_body(m).nu, 2);
    EXPECT_EQ(first_body(m).nv, 2);
    for (int slot = 1; slot < ascii_slot_count; ++slot) EXPECT_EQ(ascii_models[slot].in_use, 0) << slot;
}

}  // namespace

namespace {

// The keys are searched for in the raw page, with entities not decoded. Each shortcut's command
// must also belong to a menu item.
TEST(help_pages, every_menu_shortcut_is_described_with_the_mouse_and_keys) {
    const std::string page = read_page("mouse_and_keys.html");
    for (const accelerator& a : accelerator_table()) {
        EXPECT_NE(page.find(a.keys), std::string::npos) << a.keys << " is not described";
        const menu_node* item = find_menu_item(a.command);
        ASSERT_NE(item, nullptr) << a.keys << " chooses no menu item";
    }
}

}  // namespace
