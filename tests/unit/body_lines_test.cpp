// Sections: the numbering; small grids (diamond, flat, fold, borders); the table's
// structure over random grids of every demo surface; grids one cell wide or without cells.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "geometry_fixture.h"
#include "lines/body_lines.h"
#include "lines/orientation.h"
#include "platform/parallel_loops.h"
#include "kept_thread_count.h"

namespace {

using body_lines_test = geometry_test;

// ---- Numbering ------------------------------------------------------------------------

// Numbers the lines as a row-by-row scan of the cells first meets them, each cell
// offering diagonal, next-row, next-column, row and column line.
std::map<std::tuple<char, int, int>, int32_t> scan_numbering(int32_t nu, int32_t nv) {
    std::map<std::tuple<char, int, int>, int32_t> number;
    int32_t next = 1;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const std::tuple<char, int, int> offered[] = {
                {'d', i, j}, {'r', i + 1, j}, {'c', i, j + 1}, {'r', i, j}, {'c', i, j}};
            for (const auto& key : offered)
                if (!number.count(key)) number[key] = next++;
        }
    }
    return number;
}

TEST_F(body_lines_test, closed_form_numbers_follow_the_cell_scan) {
    for (int32_t nu = 1; nu <= 6; ++nu) {
        for (int32_t nv = 1; nv <= 6; ++nv) {
            body b;
            b.nu = nu;
            b.nv = nv;
            auto scan = scan_numbering(nu, nv);
            ASSERT_EQ(int32_t(scan.size()), 3 * nu * nv + nu + nv);
            for (int i = 0; i < nu; ++i) {
                for (int j = 0; j < nv; ++j) {
                    SCOPED_TRACE(testing::Message() << nu << "x" << nv << " cell " << i << "," << j);
                    EXPECT_EQ(diag_line_index(i, j, b), (scan[{'d', i, j}]));
                    EXPECT_EQ(next_row_line_index(i, j, b), (scan[{'r', i + 1, j}]));
                    EXPECT_EQ(next_col_line_index(i, j, b), (scan[{'c', i, j + 1}]));
                    EXPECT_EQ(row_line_index(i, j, b), (scan[{'r', i, j}]));
                    EXPECT_EQ(col_line_index(i, j, b), (scan[{'c', i, j}]));
                }
            }
        }
    }
}

TEST_F(body_lines_test, two_by_three_grid_numbers_every_line_once) {
    body b;
    b.nu = 2;
    b.nv = 3;
    struct cell_numbers {
        int i, j, diag, next_row, next_col, row, col;
    };
    const cell_numbers known[] = {{0, 0, 1, 2, 3, 4, 5}, {1, 2, 21, 22, 23, 11, 20}};
    for (const cell_numbers& c : known) {
        EXPECT_EQ(diag_line_index(c.i, c.j, b), c.diag);
        EXPECT_EQ(next_row_line_index(c.i, c.j, b), c.next_row);
        EXPECT_EQ(next_col_line_index(c.i, c.j, b), c.next_col);
        EXPECT_EQ(row_line_index(c.i, c.j, b), c.row);
        EXPECT_EQ(col_line_index(c.i, c.j, b), c.col);
    }
    std::multiset<int32_t> used;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            used.insert(diag_line_index(i, j, b));
            used.insert(next_row_line_index(i, j, b));
            used.insert(next_col_line_index(i, j, b));
            if (i == 0) used.insert(row_line_index(i, j, b));
            if (j == 0) used.insert(col_line_index(i, j, b));
        }
    }
    ASSERT_EQ(used.size(), 23u);
    for (int32_t n = 1; n <= 23; ++n) EXPECT_EQ(used.count(n), 1u) << n;
}

// ---- Small grids --------------------------------------------------------------------------

void flat(int32_t i, int32_t j, dot& d) { d = dot{float(i), float(j), 0.0f}; }

TEST_F(body_lines_test, flat_two_by_two_grid_gets_a_diamond_of_diagonals) {
    test_grid g(2, 2, flat);
    g.build_lines();
    struct expected_diagonal {
        int i, j;
        uint32_t code;
    };
    const expected_diagonal diamond[] = {{0, 0, diagonal_24}, {1, 1, diagonal_24}, {0, 1, diagonal_13},
                                         {1, 0, diagonal_13}};
    for (const expected_diagonal& e : diamond) {
        const surf_line& d = g.p.lines[diag_line_index(e.i, e.j, g.b)];
        EXPECT_EQ(line_kind(d), line_kind_diagonal);
        EXPECT_EQ(line_diagonal(d), e.code) << e.i << "," << e.j;
        EXPECT_NE(line_from(g.p, d), g.pat(1, 1));
        EXPECT_NE(line_to(g.p, d), g.pat(1, 1));
    }
    const surf_line& d00 = g.p.lines[diag_line_index(0, 0, g.b)];
    EXPECT_EQ(line_from(g.p, d00), g.pat(1, 0));
    EXPECT_EQ(line_to(g.p, d00), g.pat(0, 1));
}

TEST_F(body_lines_test, flat_grids_have_no_silhouette) {
    struct observer_case {
        float phi, theta;
    };
    // The default eye, one from below, and one in the grid's own plane.
    const observer_case observers[] = {{30, 70}, {200, 150}, {45, 90}};
    for (const observer_case& o : observers) {
        set_observer(20, o.phi, o.theta, 150);
        test_grid g(6, 5, [](int32_t i, int32_t j, dot& d) { d = dot{3.0f * i, 2.0f * j, 0.0f}; });
        g.build_lines();
        EXPECT_EQ(g.p.visual_bound_lines.head, nullptr) << o.phi << "," << o.theta;
    }
}

// A ridge along v at x = 0: the side x < 0 faces away from the default eye.
void ridge(int32_t i, int32_t j, dot& d) {
    const float x = float(i - 1);
    d = dot{x, float(j), 2.0f - 2.0f * std::fabs(x)};
}

std::vector<surf_line*> items_of(line_queue& q) {
    std::vector<surf_line*> out;
    for (line_node* n = q.head; n; n = n->next) out.push_back(n->item);
    return out;
}

TEST_F(body_lines_test, ridge_seen_from_the_side_has_its_crest_as_silhouette) {
    test_grid g(2, 3, ridge);
    g.build_lines();
    const std::vector<surf_line*> expected{&g.p.lines[2], &g.p.lines[7], &g.p.lines[11]};
    ASSERT_EQ(items_of(g.p.visual_bound_lines), expected);
    for (surf_line* l : expected) {
        // The crest keeps the triangle of the side facing the eye, the cell above it.
        EXPECT_NE(line_wing(g.p, *l, 1), nullptr);
        EXPECT_NE(line_wing(g.p, *l, 2), nullptr);
        EXPECT_EQ(line_wing(g.p, *l, 3), nullptr);
        EXPECT_EQ(line_wing(g.p, *l, 4), nullptr);
    }
}

TEST_F(body_lines_test, border_lists_hold_the_border_lines_in_grid_order) {
    test_grid g(3, 4, flat);
    g.build_lines();
    std::vector<surf_line*> u_min, u_max, v_min, v_max;
    for (int j = 0; j < 4; ++j) {
        u_min.push_back(&g.p.lines[row_line_index(0, j, g.b)]);
        u_max.push_back(&g.p.lines[next_row_line_index(2, j, g.b)]);
    }
    for (int i = 0; i < 3; ++i) {
        v_min.push_back(&g.p.lines[col_line_index(i, 0, g.b)]);
        v_max.push_back(&g.p.lines[next_col_line_index(i, 3, g.b)]);
    }
    EXPECT_EQ(items_of(g.p.u_min_lines), u_min);
    EXPECT_EQ(items_of(g.p.u_max_lines), u_max);
    EXPECT_EQ(items_of(g.p.v_min_lines), v_min);
    EXPECT_EQ(items_of(g.p.v_max_lines), v_max);
}

TEST_F(body_lines_test, rebuilding_starts_the_lists_afresh) {
    test_grid g(2, 3, ridge);
    g.build_lines();
    g.build_lines();
    EXPECT_EQ(items_of(g.p.visual_bound_lines).size(), 3u);
    EXPECT_EQ(items_of(g.p.u_min_lines).size(), 3u);
}

// ---- Structure of the table ------------------------------------------------------------

// Ends are compared as pdot numbers, 0 standing for none.
bool has_end(const surf_line* l, int32_t end) { return l && (l->from == end || l->to == end); }
int32_t other_end(const surf_line* l, int32_t end) { return l->from == end ? l->to : l->from; }

// A wing pair is a triangle with the line: `at_from` meets the line's from end,
// `at_to` its to end, and the two meet at a third point. Returns that point, 0 for none.
int32_t triangle_apex(const surf_line& l, const surf_line* at_from, const surf_line* at_to) {
    if (!has_end(at_from, l.from) || !has_end(at_to, l.to)) return 0;
    const int32_t apex = other_end(at_from, l.from);
    if (apex != other_end(at_to, l.to) || apex == l.from || apex == l.to) return 0;
    return apex;
}

// Checks every line of a built table: both ends set on adjacent grid points (or cell
// corners for diagonals), each edge and each cell's diagonal exactly once, grid lines
// running as laid out, and wings forming triangles on opposite sides, with one pair on
// border lines and silhouette lines. Returns the number of silhouette lines.
int check_table(const body& b, body_proj& p) {
    const int32_t nu = b.nu, nv = b.nv;
    const int32_t n_lines = 3 * nu * nv + nu + nv;
    const auto pos = [&](int32_t number) {
        const int32_t n = number - 1;
        return std::pair<int, int>{n / (nv + 1), n % (nv + 1)};
    };
    std::set<std::tuple<int, int, int, int>> edges;
    std::set<surf_line*> silhouette;
    for (surf_line* l : items_of(p.visual_bound_lines)) EXPECT_TRUE(silhouette.insert(l).second);
    int cleared = 0;
    for (int32_t n = 1; n <= n_lines; ++n) {
        surf_line& l = p.lines[n];
        SCOPED_TRACE(testing::Message() << nu << "x" << nv << " line " << n);
        if (!l.from || !l.to) {
            ADD_FAILURE() << "line without ends";
            continue;
        }
        const auto [fi, fj] = pos(l.from);
        const auto [ti, tj] = pos(l.to);
        const bool diagonal = line_kind(l) == line_kind_diagonal;
        const int di = ti - fi, dj = tj - fj;
        if (diagonal) {
            EXPECT_EQ(std::abs(di) + std::abs(dj), 2);
            EXPECT_TRUE(std::abs(di) == 1 && std::abs(dj) == 1);
            const int ci = std::min(fi, ti), cj = std::min(fj, tj);
            EXPECT_TRUE(edges.insert({'d', ci, cj, 0}).second) << "second diagonal in a cell";
        } else {
            EXPECT_EQ(std::abs(di) + std::abs(dj), 1);
            EXPECT_TRUE(edges.insert({std::min(fi, ti), std::min(fj, tj), std::max(fi, ti), std::max(fj, tj)}).second)
                << "edge laid twice";
            if (di == 0) {
                EXPECT_EQ(dj, fi == 0 ? -1 : 1) << "row line direction";
            } else {
                EXPECT_EQ(di, fj == 0 ? 1 : -1) << "column line direction";
            }
        }
        const bool pair1 = l.wing1 || l.wing2, pair2 = l.wing3 || l.wing4;
        const auto wing = [&](int k) { return line_wing(p, l, k); };
        const bool on_row_border = !diagonal && di == 0 && (fi == 0 || fi == nu);
        const bool on_col_border = !diagonal && dj == 0 && (fj == 0 || fj == nv);
        // Lines of row 0 and column 0 keep their one triangle with wing1 at the to end.
        const bool first_border = (on_row_border && fi == 0) || (on_col_border && fj == 0);
        const int32_t apex1 = !pair1          ? 0
                              : first_border ? triangle_apex(l, wing(2), wing(1))
                                             : triangle_apex(l, wing(1), wing(2));
        const int32_t apex2 = pair2 ? triangle_apex(l, wing(4), wing(3)) : 0;
        if (pair1) {
            EXPECT_NE(apex1, 0) << "first wings are no triangle";
        }
        if (pair2) {
            EXPECT_NE(apex2, 0) << "second wings are no triangle";
        }
        if (pair1 && pair2) {
            EXPECT_NE(apex1, apex2);
        }
        if (on_row_border || on_col_border) {
            EXPECT_NE(pair1, pair2) << "border line has one triangle";
            EXPECT_EQ(pair1, first_border);
            EXPECT_EQ(silhouette.count(&l), 0u);
        } else if (silhouette.count(&l)) {
            EXPECT_FALSE(diagonal);
            EXPECT_NE(pair1, pair2) << "silhouette line keeps exactly one triangle";
            ++cleared;
        } else {
            EXPECT_TRUE(pair1 && pair2);
        }
    }
    EXPECT_EQ(int(edges.size()), n_lines);
    EXPECT_EQ(cleared, int(silhouette.size()));
    return cleared;
}

// The numbers of a list's lines, in order.
std::vector<int32_t> numbers_of(const body_proj& p, line_queue& q) {
    std::vector<int32_t> out;
    for (surf_line* l : items_of(q)) out.push_back(line_number(p, *l));
    return out;
}

// Everything the table holds, as numbers: every record, then the five lists.
std::vector<int32_t> table_image(body_proj& p) {
    std::vector<int32_t> out;
    for (const surf_line& l : p.lines)
        out.insert(out.end(), {int32_t(l.flags), l.from, l.to, l.wing1, l.wing2, l.wing3, l.wing4});
    for (line_queue* q : {&p.visual_bound_lines, &p.u_min_lines, &p.u_max_lines, &p.v_min_lines, &p.v_max_lines}) {
        const std::vector<int32_t> n = numbers_of(p, *q);
        out.push_back(-1);
        out.insert(out.end(), n.begin(), n.end());
    }
    return out;
}

// The table is built band by band of rows over the threads; grids taller than one
// band, and grids one cell wide, give the same table and lists for any thread count.
TEST_F(body_lines_test, tables_are_the_same_for_any_thread_count) {
    const kept_thread_count guard;
    struct grid_case {
        int k;
        int32_t nu, nv;
    };
    const grid_case cases[] = {{6, 700, 100}, {2, 90, 900}, {4, 1, 40}, {3, 40, 1}, {5, 37, 29}};
    for (const grid_case& c : cases) {
        set_thread_count(1);
        model& m = build_demo(c.k, c.nu, c.nv);
        ASSERT_EQ(m.in_use, 1);
        const std::vector<int32_t> one = table_image(first_proj(m));
        release_model(m);
        for (int threads : {2, 3, 8}) {
            set_thread_count(threads);
            model& again = build_demo(c.k, c.nu, c.nv);
            EXPECT_TRUE(table_image(first_proj(again)) == one)
                << "surface " << c.k << ", " << c.nu << " x " << c.nv << ", " << threads << " threads";
            release_model(again);
        }
    }
}

TEST_F(body_lines_test, tables_of_random_demo_grids_are_complete_and_consistent) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> size(2, 40);
    int silhouettes = 0;
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < demo_slot_count; ++k) {
            const int32_t nu = size(rng), nv = size(rng);
            model& m = build_demo(k, nu, nv);
            ASSERT_EQ(m.in_use, 1);
            silhouettes += check_table(first_body(m), first_proj(m));
            release_model(m);
        }
    }
    EXPECT_GT(silhouettes, 50);  // the curved surfaces did test the silhouette
}

// The table's choices, against the cell measures applied one cell at a time: the
// diagonal of each cell and the silhouette lines in their order (interior cells row
// by row, next-row before next-column line; then the last row; then the last column).
TEST_F(body_lines_test, diagonals_and_silhouette_follow_the_cell_measures) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> size(2, 30);
    std::uniform_real_distribution<float> angle(0.0f, 180.0f);
    for (int k = 0; k < demo_slot_count; ++k) {
        set_observer(20, 2 * angle(rng), angle(rng), 150);
        const int32_t nu = size(rng), nv = size(rng);
        model& m = build_demo(k, nu, nv);
        body& b = first_body(m);
        body_proj& p = first_proj(m);
        for (int32_t i = 0; i < nu; ++i) {
            for (int32_t j = 0; j < nv; ++j) {
                const uint32_t expected =
                    corner_agreement_13(b, i, j) <= corner_agreement_24(b, i, j) ? diagonal_13 : diagonal_24;
                ASSERT_EQ(line_diagonal(p.lines[diag_line_index(i, j, b)]), expected)
                    << "surface " << k << " cell " << i << "," << j;
            }
        }
        std::vector<surf_line*> expected;
        const auto test = [&](int32_t i, int32_t j, int code) {
            if (view_angle2(eye, view_state.screen_dist, b, i, j, code) < -1e-7)
                expected.push_back(&p.lines[code == shared_next_row ? next_row_line_index(i, j, b)
                                                                    : next_col_line_index(i, j, b)]);
        };
        for (int32_t i = 0; i <= nu - 2; ++i) {
            for (int32_t j = 0; j <= nv - 2; ++j) {
                test(i, j, shared_next_row);
                test(i, j, shared_next_col);
            }
        }
        for (int32_t j = 0; j <= nv - 2; ++j) test(nu - 1, j, shared_next_col);
        for (int32_t i = 0; i <= nu - 2; ++i) test(i, nv - 1, shared_next_row);
        EXPECT_EQ(items_of(p.visual_bound_lines), expected) << "surface " << k;
        release_model(m);
    }
}

// ---- Grids one cell wide or without cells --------------------------------------------

TEST_F(body_lines_test, grids_one_cell_wide_get_a_complete_table) {
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {1, 4}, {5, 1}};
    for (auto [nu, nv] : sizes) {
        test_grid g(nu, nv, [](int32_t i, int32_t j, dot& d) { d = dot{float(i), float(j), 0.3f * i * j}; });
        g.build_lines();
        check_table(g.b, g.p);
    }
}

TEST_F(body_lines_test, grids_without_cells_get_their_single_line_of_grid_lines) {
    test_grid row(0, 3, flat);
    row.build_lines();
    for (int32_t j = 0; j < 3; ++j) {
        const surf_line& l = row.p.lines[j + 1];
        EXPECT_EQ(line_from(row.p, l), row.pat(0, j + 1));
        EXPECT_EQ(line_to(row.p, l), row.pat(0, j));
        EXPECT_EQ(line_kind(l), line_kind_grid);
    }
    test_grid column(2, 0, flat);
    column.build_lines();
    EXPECT_EQ(line_from(column.p, column.p.lines[2]), column.pat(1, 0));
    EXPECT_EQ(line_to(column.p, column.p.lines[2]), column.pat(2, 0));
    EXPECT_EQ(column.p.u_min_lines.head, nullptr);
}

}  // namespace
