// Models written for other programs: cells split along the diagonals the line table
// chose, and files that do not depend on how many threads wrote them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "lines/body_lines.h"
#include "model/obj_format.h"
#include "model/ply_format.h"
#include "model/stl_format.h"
#include "model/surface_triangles.h"
#include "platform/parallel_loops.h"

namespace {

class surface_export_test : public geometry_test {
protected:
    void TearDown() override {
        set_thread_count(default_thread_count());
        geometry_test::TearDown();
    }
};

uint32_t grey(LONG) { return 0x808080; }

TEST_F(surface_export_test, each_cell_is_split_along_its_line_table_diagonal) {
    const model& m = build_demo(4, 9, 7);  // the spiral shell: both diagonals occur
    const body& b = first_body(m);
    const body_proj& p = first_proj(m);
    int seen[2] = {0, 0};
    for (int32_t i = 0; i < b.nu; ++i)
        for (int32_t j = 0; j < b.nv; ++j) {
            const surf_line& d = p.lines[diag_line_index(i, j, b)];
            const int32_t ends[2] = {d.from, d.to};  // pdot numbers
            int32_t t[2][3];
            cell_triangles(m, i, j, t);
            // The two triangles share exactly the diagonal's two corners.
            int shared = 0;
            for (int32_t a : t[0])
                for (int32_t c : t[1]) shared += a == c && (a == ends[0] || a == ends[1]);
            EXPECT_EQ(shared, 2) << "cell " << i << ", " << j;
            ++seen[line_diagonal(d) == diagonal_13 ? 0 : 1];
        }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST_F(surface_export_test, files_are_byte_identical_for_any_thread_count) {
    const model& ripple = build_demo(6, 40, 33);
    const model& shell = build_demo(4, 17, 21);
    const std::vector<named_model> models = {{&ripple, "Demo#1"}, {&shell, "Demo#2"}};
    set_thread_count(1);
    const std::string stl = write_stl(models), ply = write_ply(models, grey);
    const std::string obj = write_obj(models, obj_faces::triangles);
    for (int threads : {2, 7}) {
        set_thread_count(threads);
        EXPECT_EQ(write_stl(models), stl) << threads << " threads";
        EXPECT_EQ(write_ply(models, grey), ply) << threads << " threads";
        EXPECT_EQ(write_obj(models, obj_faces::triangles), obj) << threads << " threads";
    }
}

TEST_F(surface_export_test, obj_numbers_vertices_across_objects) {
    const model& a = build_demo(6, 2, 2);
    const model& b = build_demo(4, 2, 2);
    const std::string obj = write_obj({{&a, "a"}, {&b, "b"}}, obj_faces::quadrilaterals);
    // The second object's first cell starts at vertex 9 + 1.
    EXPECT_NE(obj.find("o b\n"), std::string::npos);
    EXPECT_NE(obj.find("\nf 10//10 13//13 14//14 11//11\n"), std::string::npos) << obj;
    EXPECT_EQ(obj.find("f 1//1 4//4 5//5 2//2\n", obj.find("o b\n")), std::string::npos);
}

}  // namespace
