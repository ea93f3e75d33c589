#!/usr/bin/env bash
# Builds the Debian packages vintaro, libvintaro-dev and python3-vintaro (the workflow preset deb,
# with Debian's build flags) and checks them as a Debian user meets them:
#   - lintian finds no error and no warning in any of them;
#   - all three install; vintaro --version and a batch line work; examples/solve_one builds
#     against the installed library through find_package and through pkg-config and prints what
#     the installed vintaro prints; python3 imports vintaro from /usr/lib/python3/dist-packages
#     with no PYTHONPATH;
#   - after their removal nothing that they installed is left.
# As root (it installs and removes packages), from any directory:
#   packaging/check_debs.sh
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(vintaro libvintaro-dev python3-vintaro)

fail() {
    echo "check_debs: $*" >&2
    exit 1
}

# Removes those of the packages that are installed.
purge_installed() {
    local package
    for package in "${packages[@]}"; do
        if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then
            dpkg --purge "$package" >/dev/null
        fi
    done
}
# An earlier run that stopped half-way may have left them installed.
purge_installed

# Debian's build flags (format checks, every hardening), less -g: the packages carry no
# debugging information. A fresh configure, so that they are taken.
export DEB_CXXFLAGS_MAINT_STRIP=-g DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
rm -rf build/deb/packages
mkdir -p build
cmake --workflow --preset deb --fresh >build/deb.log 2>&1 || {
    cat build/deb.log
    fail "the workflow preset deb failed"
}
debs=()
for package in "${packages[@]}"; do
    deb=$(ls build/deb/packages/"${package}"_*.deb 2>/dev/null) || fail "no package $package"
    debs+=("$deb")
done

# Lintian: errors and warnings fail the check; what it says besides is shown.
for deb in "${debs[@]}"; do
    echo "== $(basename "$deb")"
    dpkg-deb --field "$deb"
    dpkg-deb --contents "$deb" | awk '{print "   " $6 ($7 ? " " $7 " " $8 : "")}'
    lintian --fail-on error,warning --display-info "$deb" || fail "lintian: $(basename "$deb")"
done

work=$(mktemp -d)
# Whatever happens, the machine is left without them.
trap 'purge_installed; rm -rf "$work"' EXIT
dpkg -i "${debs[@]}" >/dev/null
for package in "${packages[@]}"; do dpkg -L "$package" >"$work/$package.list"; done

# The programs.
version=$(dpkg-deb --field "${debs[0]}" Version)
[ "$(vintaro --version | head -n 1)" = "vintaro ${version%-*}" ] ||
    fail "vintaro --version: $(vintaro --version)"
# Built for the architecture's baseline, the package still takes the widest vector level this
# processor runs (what an unrestricted build says, where there is one), and each level it runs
# solves alike.
if [ -x build/release/bin/vintaro ]; then
  [ "$(vintaro --version | sed -n 2p)" = "$(build/release/bin/vintaro --version | sed -n 2p)" ] ||
      fail "the package's vector level: $(vintaro --version | sed -n 2p)"
fi
levels="scalar sse2 avx2 avx512"
[ "$(uname -m)" = x86_64 ] || levels="scalar neon"
for level in $levels; do
  [ "$(echo '11 11 0 11 11 0 0 0 0 0 0 0 0 0' |
      VINTARO_ISA=$level vintaro --batch --table "$work/phase2.table")" = "1: UDDD u" ] ||
      fail "vintaro --batch at level $level"
done
scramble=(9 1 10 10 1 11 10 2 7 3 1 6 3 2)
batch=$(echo "${scramble[*]}" | vintaro --batch --table "$work/phase2.table")
[[ $batch == "10: "* ]] || fail "vintaro --batch printed: $batch"
[ "$(echo '11 11 0 11 11 0 0 0 0 0 0 0 0 0' | vintaro --batch --table "$work/phase2.table")" = \
    "1: UDDD u" ] || fail "vintaro --batch does not solve a one-move scramble"
gzip -t /usr/share/man/man1/vintaro.1.gz /usr/share/man/man1/vintaro_stats.1.gz || fail "man pages"

# The example against the installed library: through the CMake package, then pkg-config.
expected=$(printf 'Optimal length: 10\nSolution: %s' "${batch#10: }")
cmake -S examples/solve_one -B "$work/solve_one" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/solve_one" >/dev/null
[ "$("$work/solve_one/solve_one" "${scramble[@]}")" = "$expected" ] ||
    fail "solve_one (find_package)"
# shellcheck disable=SC2046  # the flags are words
c++ -std=c++20 examples/solve_one/main.cpp $(pkg-config --cflags --libs vintaro) \
    -o "$work/solve_one_pc"
[ "$("$work/solve_one_pc" "${scramble[@]}")" = "$expected" ] || fail "solve_one (pkg-config)"

# The Python module, from Debian's own package directory, with no help.
where=$(cd "$work" && env -u PYTHONPATH /usr/bin/python3 -c '
import vintaro
assert vintaro.Solver().solve([9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]).length == 10
print(vintaro.__file__)')
[ "$where" = /usr/lib/python3/dist-packages/vintaro/__init__.py ] || fail "vintaro from $where"

# Removed, nothing of theirs is left: no file, and no directory that no other package owns.
dpkg --purge "${packages[@]}" >/dev/null
left=0
for package in "${packages[@]}"; do
    while read -r path; do
        [ "$path" != /. ] || continue
        [ -e "$path" ] || [ -L "$path" ] || continue
        if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
            continue
        fi
        echo "left behind by $package: $path" >&2
        left=1
    done <"$work/$package.list"
done
((left == 0)) || fail "files were left behind"
echo "check_debs: ${packages[*]}: lintian clean, installed, used, removed without a trace"
