#!/usr/bin/env bash
# `cpack -G DEB`, run into a scratch directory, builds fretscribe's .deb: it
# holds the program, the manual page, the changelog and the copyright file
# under /usr, its control data name the package, version, section, maintainer
# and the shared libraries it needs, the changelog's latest entry is this
# version's, lintian finds neither error nor warning in it, and the packaged
# program converts the shipped example like the build tree's.
# CPack first brings the build tree up to date (its preinstall step), which
# is quick once the tree is built, as it is when the suite runs.
#   deb_package.sh SOURCE_DIR BUILD_DIR FRETSCRIBE CPACK VERSION
set -euo pipefail
src=$1
build=$2
exe=$3
cpack=$4
version=$5

declare -A from=([dpkg-deb]=dpkg [dpkg-shlibdeps]=dpkg-dev [file]=file [readelf]=binutils [lintian]=lintian)
for tool in dpkg-deb dpkg-shlibdeps file readelf lintian; do
  command -v "$tool" >/dev/null || { echo "$tool not found (Debian package ${from[$tool]})"; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  echo "cpack failed:"; cat "$tmp/cpack.log"; exit 1
fi
deb=$tmp/out/fretscribe_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  echo "no $(basename "$deb"); cpack made:"; ls "$tmp/out"; exit 1
fi

failed=0
dpkg-deb -c "$deb" >"$tmp/contents"
for path in ./usr/bin/fretscribe ./usr/share/man/man1/fretscribe.1.gz \
            ./usr/share/doc/fretscribe/changelog.gz ./usr/share/doc/fretscribe/copyright; do
  grep -qE " $path\$" "$tmp/contents" || { echo "package lacks $path"; failed=1; }
done
grep -qE '^-rwxr-xr-x .* \./usr/bin/fretscribe$' "$tmp/contents" || { echo "./usr/bin/fretscribe is not mode 0755"; failed=1; }

dpkg-deb -I "$deb" >"$tmp/info"
for field in "Package: fretscribe" "Version: $version" "Section: sound" \
             "Maintainer: FRETSCRIBE developers <fretscribe-devel@lists.fretscribe.org>" \
             "Description: turn Standard MIDI Files into guitar tablature"; do
  grep -qxF " $field" "$tmp/info" || { echo "control lacks '$field'"; failed=1; }
done
# Without dpkg-shlibdeps CPack only warns and leaves Depends out.
depends=$(sed -n 's/^ Depends: //p' "$tmp/info")
# A release program has the C++ runtime linked in and needs the C library
# alone; a sanitizer build loads the runtime, and Depends must say so.
[[ ", $depends," == *", libc6 "* || ", $depends," == *", libc6,"* ]] ||
  { echo "Depends '$depends' lacks libc6"; failed=1; }
if readelf -d "$exe" | grep -q 'NEEDED.*libstdc++'; then
  [[ "$depends" == *libstdc++6* ]] || { echo "Depends '$depends' lacks libstdc++6"; failed=1; }
else
  [[ "$depends" != *libstdc++* ]] || { echo "Depends '$depends' names the C++ runtime"; failed=1; }
fi
if [ "$failed" -ne 0 ]; then cat "$tmp/contents" "$tmp/info"; exit 1; fi

dpkg-deb -x "$deb" "$tmp/root"
latest=$(gzip -dc "$tmp/root/usr/share/doc/fretscribe/changelog.gz" | sed -n 1p)
[[ "$latest" == "fretscribe ($version) "* ]] ||
  { echo "the changelog's latest entry is '$latest', not version $version"; exit 1; }

# lintian warns that it runs as root; only its findings are judged.
if ! lintian --fail-on none "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err"; then
  echo "lintian failed:"; cat "$tmp/lintian" "$tmp/lintian.err"; exit 1
fi
if grep -qE '^[EW]: ' "$tmp/lintian"; then
  echo "lintian finds errors or warnings in the package:"; cat "$tmp/lintian"; exit 1
fi

cd "$src"
"$tmp/root/usr/bin/fretscribe" examples/example.mid >"$tmp/packaged.out" 2>&1 ||
  { echo "packaged fretscribe failed:"; cat "$tmp/packaged.out"; exit 1; }
"$exe" examples/example.mid >"$tmp/build.out" 2>&1
cmp -s "$tmp/packaged.out" "$tmp/build.out" ||
  { echo "packaged and build-tree programs differ:"; diff -u "$tmp/build.out" "$tmp/packaged.out"; exit 1; }
