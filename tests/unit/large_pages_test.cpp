#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/large_pages.h"

namespace {

// The mapping of this process that holds `address`: its name and its flags, read from
// /proc/self/smaps.
struct mapping_of {
    bool found = false;
    std::string name;
    std::string flags;
};

mapping_of find_mapping(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    mapping_of m;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find("VmFlags:") == 0) {
            if (inside) {
                m.flags = line.substr(8);
                return m;
            }
        } else if ((head >> std::hex >> from >> dash >> to) && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
            if (inside) {
                m.found = true;
                std::string perms, offset, device, inode;
                head >> perms >> offset >> device >> inode;
                std::getline(head >> std::ws, m.name);
            }
        }
    }
    return m;
}

bool has_flag(const std::string& flags, const std::string& flag) {
    std::istringstream words(flags);
    for (std::string w; words >> w;)
        if (w == flag) return true;
    return false;
}

// In a child process of its own, since the allocator's settings last for the process: a
// block of several megabytes then comes from the heap, inside the reach advised for
// large pages, and a block freed there serves the next one of its size.
TEST(large_pages, big_blocks_come_from_the_advised_heap) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
    if (access("/sys/kernel/mm/transparent_hugepage", F_OK) != 0) GTEST_SKIP() << "no large pages here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!heap_on_large_pages(size_t{64} << 20)) {
                std::fputs("the reach was not advised\n", stderr);
                std::_Exit(1);
            }
            void* block = std::malloc(size_t{8} << 20);
            asm volatile("" : : "r"(block) : "memory");
            // Its start too: the part of the heap's growth before the first large page is
            // taken up, and no big block starts there on small pages.
            const mapping_of m = find_mapping(block);
            if (!m.found || m.name != "[heap]" || !has_flag(m.flags, "hg")) {
                std::fprintf(stderr, "block in '%s' with flags '%s'\n", m.name.c_str(), m.flags.c_str());
                std::_Exit(2);
            }
            std::free(block);
            void* again = std::malloc(size_t{8} << 20);
            asm volatile("" : : "r"(again) : "memory");
            std::_Exit(again == block ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// Outside the reach it takes, the call changes nothing and says so.
TEST(large_pages, refuses_an_empty_or_huge_reach) {
    EXPECT_FALSE(heap_on_large_pages(0));
    EXPECT_FALSE(heap_on_large_pages(size_t{1} << 40));
}

}  // namespace
