"""The build of the Python package vintaro for pip (metadata in pyproject.toml): the extension
vintaro._vintaro is the project's CMake target vintaro_python, configured and built here and put
in the package; the version is the one CMakeLists.txt gives the project.

    python3 -m venv --system-site-packages venv
    venv/bin/pip install --no-build-isolation .
    venv/bin/pip wheel --no-build-isolation --no-deps .

CMake's build folder is build/pip/ (VINTARO_PIP_BUILD_DIR names another), kept between builds so
that the next one compiles only what changed. The C++ build needs what the module needs on
Debian: g++, cmake, pybind11-dev, python3-pybind11, python3-dev and numpy.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent


def project_version():
    """The version in CMakeLists.txt's project() call."""
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"^project\(vintaro\s+VERSION\s+([0-9]+(?:\.[0-9]+)*)\b", text, re.MULTILINE)
    if not match:
        raise RuntimeError("CMakeLists.txt: no project(vintaro VERSION ...) found")
    return match.group(1)


def build_folder():
    folder = pathlib.Path(os.environ.get("VINTARO_PIP_BUILD_DIR") or SOURCE / "build" / "pip")
    return folder.resolve()


class CMakeExtension(Extension):
    """An extension that a CMake target of the project builds."""

    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    """Configures the project for the interpreter that runs the build (the programs, tests,
    benchmarks and the web page left out), builds the extension's target and copies it to where
    setuptools packs the package."""

    def build_extension(self, ext):
        if not isinstance(ext, CMakeExtension):
            return super().build_extension(ext)
        cmake = shutil.which("cmake")
        if cmake is None:
            raise RuntimeError("cmake not found: the extension is built with CMake (Debian: cmake)")
        folder = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = [
            cmake,
            "-S",
            str(SOURCE),
            "-B",
            str(folder),
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython_EXECUTABLE={sys.executable}",
            "-DVINTARO_BUILD_PYTHON=ON",
            "-DVINTARO_BUILD_TESTS=OFF",
            "-DVINTARO_BUILD_BENCHMARKS=OFF",
            "-DVINTARO_BUILD_WEB=OFF",
        ]
        subprocess.run(configure, check=True)
        if not (folder / "python" / "CMakeFiles" / "vintaro_python.dir").is_dir():
            raise RuntimeError(
                "CMake left the Python module out (its report above names the missing package: "
                "pybind11-dev python3-pybind11, python3-dev or numpy)"
            )
        # build_ext -j N, else CMake's own variable, else every core.
        jobs = self.parallel if type(self.parallel) is int and self.parallel > 0 else None
        jobs = jobs or os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or os.cpu_count() or 1
        build = [cmake, "--build", str(folder), "--target", ext.target, "--parallel", str(jobs)]
        subprocess.run(build, check=True)
        destination = pathlib.Path(self.get_ext_fullpath(ext.name))
        built = folder / "python" / "vintaro" / destination.name
        if not built.is_file():
            raise RuntimeError(f"CMake built no {built}")
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, destination)
        shutil.copymode(built, destination)


build_base = build_folder()
build_base.mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    ext_modules=[CMakeExtension("vintaro._vintaro", target="vintaro_python")],
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own folders beside CMake's, none in the source tree's python/.
    options={"build": {"build_base": str(build_base)}, "egg_info": {"egg_base": str(build_base)}},
)
