#!/usr/bin/env bash
# Installs the Python module from the source tree into a fresh folder with
# pip, as the README says (offline, Debian's setuptools and pybind11), for the
# module's tests to import. CMake builds in BUILD_DIR, kept from run to run,
# with warnings as errors.
#   install-module.sh PYTHON SOURCE_DIR TARGET_DIR BUILD_DIR
set -euo pipefail
python=$1
src=$2
target=$3
build=$4

rm -rf "$target"
FRETSCRIBE_CMAKE_BUILD_DIR=$build CMAKE_ARGS=-DFRETSCRIBE_WERROR=ON \
  exec "$python" -m pip install --no-build-isolation --no-deps --no-cache-dir --root-user-action=ignore \
  --quiet --target "$target" "$src"
