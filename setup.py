"""Builds the Python module: CMake builds the extension (FRETSCRIBE_PYTHON)
for the interpreter running this, and setuptools packages it beside
python/fretscribe. FRETSCRIBE_CMAKE_BUILD_DIR, when set, is where CMake
builds; CMAKE_ARGS adds to its configuring (e.g. -DFRETSCRIBE_WERROR=ON);
CMAKE_BUILD_PARALLEL_LEVEL, when set, is how many jobs it runs."""

import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(fretscribe VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = Path(os.environ.get("FRETSCRIBE_CMAKE_BUILD_DIR") or Path(self.build_temp) / "cmake").resolve()
        configure = ["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                     "-DFRETSCRIBE_PYTHON=ON", "-DFRETSCRIBE_TESTS=OFF", f"-DPython_EXECUTABLE={sys.executable}"]
        configure += shlex.split(os.environ.get("CMAKE_ARGS", ""))
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake looks for pybind11-dev's own files
        subprocess.run(configure, check=True)
        build = ["cmake", "--build", str(build_dir), "--target", "_fretscribe"]
        if "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
            build += ["--parallel", str(os.cpu_count() or 1)]
        subprocess.run(build, check=True)
        built = sorted((build_dir / "python").glob("_fretscribe*.so"))
        if len(built) != 1:
            raise RuntimeError(f"expected one built module in {build_dir / 'python'}, found {built}")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


setup(
    version=project_version(),
    package_dir={"": "python"},
    packages=["fretscribe"],
    ext_modules=[Extension("fretscribe._fretscribe", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
