"""Surfaces read and written by orbalind-render, checked with readers that are not ours.

A height map written by numpy is imported and exported as a VTK grid: its heights must be
numpy.loadtxt's, bit for bit as float32. Every export format is read back with meshio:
point and cell counts, bounds, and for STL and PLY the normals, recomputed here from the
points, to 1e-5 (the writer computes them in double and stores float: a few units in the
seventh digit).

Usage: independent_readers.py ORBALIND_RENDER OUTPUT_FOLDER
"""
import os
import shutil
import subprocess
import sys
import unittest

import meshio
import numpy as np

RENDER = sys.argv[1] if len(sys.argv) > 1 else "orbalind-render"
OUT = sys.argv[2] if len(sys.argv) > 2 else "/tmp/orbalind-formats"

COLUMNS, ROWS = 23, 17
NORMAL_TOLERANCE = 1e-5


def run(*args):
    done = subprocess.run([RENDER, *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"orbalind-render {' '.join(args)}: status {done.returncode}: {done.stderr}")


def path(name):
    return os.path.join(OUT, name)


def height_map():
    """Heights over several decades, negative and in exponent notation, with a header row."""
    rng = np.random.default_rng(7)
    z = rng.normal(size=(ROWS, COLUMNS)) * 10.0 ** rng.integers(-3, 4, size=(ROWS, COLUMNS))
    with open(path("heights.csv"), "w") as f:
        f.write(",".join(f"c{k}" for k in range(COLUMNS)) + "\n")
        np.savetxt(f, z, delimiter=",", fmt="%.10g")
    return np.loadtxt(path("heights.csv"), delimiter=",", skiprows=1)


def vertex_normals(points, triangles):
    p = points.astype(np.float64)
    n = np.cross(p[triangles[:, 1]] - p[triangles[:, 0]], p[triangles[:, 2]] - p[triangles[:, 0]])
    sums = np.zeros_like(p)
    for corner in range(3):
        np.add.at(sums, triangles[:, corner], n)
    length = np.linalg.norm(sums, axis=1, keepdims=True)
    return np.divide(sums, length, out=np.zeros_like(sums), where=length > 0)


def stl_facets(file_name):
    record = np.dtype([("normal", "<f4", 3), ("corners", "<f4", (3, 3)), ("attribute", "<u2")])
    with open(file_name, "rb") as f:
        data = f.read()
    count = int(np.frombuffer(data, "<u4", 1, 80)[0])
    assert len(data) == 84 + count * record.itemsize
    return np.frombuffer(data, record, count, 84)


class ImportedHeightMap(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.heights = height_map()
        for ext in ("vtk", "obj", "stl", "ply"):
            run("--input", path("heights.csv"), "--export", path(f"heights.{ext}"))
        run("--input", path("heights.csv"), "--obj-triangles", "--export", path("triangles.obj"))
        cls.cells = (COLUMNS - 1) * (ROWS - 1)

    def test_heights_are_those_of_numpy_loadtxt(self):
        grid = meshio.read(path("heights.vtk")).points.reshape(ROWS, COLUMNS, 3)
        self.assertEqual(grid.dtype.itemsize, 4)
        grid = grid.astype(np.float32)
        expected = self.heights.astype(np.float32)
        self.assertTrue(np.array_equal(grid[:, :, 2].view(np.uint32), expected.view(np.uint32)))
        columns, rows = np.meshgrid(np.arange(COLUMNS), np.arange(ROWS))
        self.assertTrue(np.array_equal(grid[:, :, 0], columns))
        self.assertTrue(np.array_equal(grid[:, :, 1], rows))

    def test_every_format_has_the_points_cells_and_bounds(self):
        reference = meshio.read(path("heights.vtk")).points
        cases = [("heights.vtk", "quad", 1), ("heights.obj", "quad", 1), ("triangles.obj", "triangle", 2),
                 ("heights.stl", "triangle", 2), ("heights.ply", "triangle", 2)]
        for name, kind, per_cell in cases:
            with self.subTest(file=name):
                mesh = meshio.read(path(name))
                # OBJ is text: its shortest decimal forms read back as the same float32.
                mesh.points = mesh.points.astype(np.float32)
                self.assertEqual(len(mesh.points), COLUMNS * ROWS)
                self.assertEqual([(c.type, len(c.data)) for c in mesh.cells], [(kind, per_cell * self.cells)])
                self.assertTrue(np.array_equal(mesh.points.min(axis=0), reference.min(axis=0)))
                self.assertTrue(np.array_equal(mesh.points.max(axis=0), reference.max(axis=0)))

    def test_stl_facet_normals_follow_their_corners(self):
        facets = stl_facets(path("heights.stl"))
        c = facets["corners"].astype(np.float64)
        n = np.cross(c[:, 1] - c[:, 0], c[:, 2] - c[:, 0])
        n /= np.linalg.norm(n, axis=1, keepdims=True)
        np.testing.assert_allclose(facets["normal"], n, atol=NORMAL_TOLERANCE)
        # A height map's cells face up, towards +z.
        self.assertTrue((facets["normal"][:, 2] > 0).all())

    def test_ply_vertex_normals_follow_the_triangles_around_them(self):
        mesh = meshio.read(path("heights.ply"))
        written = np.stack([mesh.point_data[k] for k in ("nx", "ny", "nz")], axis=1)
        expected = vertex_normals(mesh.points, mesh.cells[0].data)
        np.testing.assert_allclose(written, expected, atol=NORMAL_TOLERANCE)
        # meshio hands the unsigned colour bytes back as signed ones.
        colours = np.stack([mesh.point_data[k] for k in ("red", "green", "blue")], 1).astype(np.uint8)
        self.assertEqual(set(map(tuple, colours.tolist())), {(0, 255, 0)})

    def test_obj_vertex_normals_are_the_ply_ones(self):
        obj = meshio.read(path("heights.obj")).point_data["obj:vn"].astype(np.float32)
        ply = meshio.read(path("heights.ply"))
        np.testing.assert_array_equal(obj, np.stack([ply.point_data[k] for k in ("nx", "ny", "nz")], axis=1))


class ExportedDemoModels(unittest.TestCase):
    def test_two_models_share_one_file_and_round_trip_through_vtk(self):
        run("--model", "7", "--model", "5", "--grid", "14,9", "--export", path("two.ply"))
        mesh = meshio.read(path("two.ply"))
        self.assertEqual(len(mesh.points), 2 * 15 * 10)
        self.assertEqual(len(mesh.cells[0].data), 2 * 2 * 14 * 9)
        np.testing.assert_allclose(
            np.stack([mesh.point_data[k] for k in ("nx", "ny", "nz")], axis=1),
            vertex_normals(mesh.points, mesh.cells[0].data), atol=NORMAL_TOLERANCE)

        run("--model", "7", "--grid", "14,9", "--export", path("ripple.vtk"))
        run("--input", path("ripple.vtk"), "--export", path("ripple_again.vtk"))
        first = meshio.read(path("ripple.vtk")).points
        again = meshio.read(path("ripple_again.vtk")).points
        self.assertTrue(np.array_equal(first.view(np.uint32), again.view(np.uint32)))


if __name__ == "__main__":
    # One fresh folder for the whole run: the test classes run in name order, and each
    # writes into it.
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    unittest.main(argv=sys.argv[:1], verbosity=2)
