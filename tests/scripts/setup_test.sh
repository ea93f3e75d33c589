#!/usr/bin/env bash
# Tests of the set-up scripts, without touching the machine.
#
# scripts/setup.sh runs with PATH holding only fakes of id, dpkg-query, apt-get and sudo (each
# row picks which exist), which record their calls; the fake dpkg-query answers from the row's
# installed packages as the real one does. The script runs in a new session without a terminal,
# or under script(1) with one. Each row checks the whole transcript: status, standard output,
# standard error and the calls made.
#
# scripts/readme_command.sh reads sample READMEs written here.
#
# Ends with status 1 and a diff per failing row.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
setup=$root/scripts/setup.sh
readme_command=$root/scripts/readme_command.sh
bash_bin=$(command -v bash)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Compares two transcripts; the diff names the row.
compare() { # NAME EXPECTED ACTUAL
    if [[ $3 != "$2" ]]; then
        echo "FAIL: $1"
        diff -u --label expected --label actual <(printf '%s\n' "$2") <(printf '%s\n' "$3") ||
            true
        failures=$((failures + 1))
    fi
}

transcript() { # STATUS OUT_FILE ERR_FILE [CALLS_FILE]
    printf 'status %s\n-- stdout\n%s\n-- stderr\n%s\n' "$1" "$(cat "$2")" "$(cat "$3")"
    if [[ -n ${4-} ]]; then printf -- '-- calls\n%s\n' "$(cat "$4" 2>/dev/null)"; fi
}

# --- scripts/setup.sh ------------------------------------------------------------------------

fakes=$work/fakes
mkdir "$fakes"
# The fakes use nothing but bash's builtins: PATH holds only the fakes.
cat >"$fakes/id" <<EOF
#!$bash_bin
[[ \$1 == -u ]] && echo "\$FAKE_UID"
EOF
cat >"$fakes/dpkg-query" <<EOF
#!$bash_bin
# dpkg-query -W -f=FORMAT PACKAGE...: FORMAT's \${Package} and \${Status} for each known package,
# an error for each unknown one.
printf 'dpkg-query %s\n' "\$*" >>"\$FAKE_LOG"
format=\${2#-f=}
shift 2
result=0
for package in "\$@"; do
    case " \$FAKE_INSTALLED " in *" \$package "*) state="install ok installed" ;;
    *) case " \$FAKE_REMOVED " in *" \$package "*) state="deinstall ok config-files" ;;
       *) echo "dpkg-query: no packages found matching \$package" >&2; result=1; continue ;;
       esac ;;
    esac
    line=\${format//'\${Package}'/\$package}
    printf '%b' "\${line//'\${Status}'/\$state}"
done
exit \$result
EOF
cat >"$fakes/apt-get" <<EOF
#!$bash_bin
printf 'apt-get %s (DEBIAN_FRONTEND=%s)\n' "\$*" "\${DEBIAN_FRONTEND-unset}" >>"\$FAKE_LOG"
echo "apt-get's report"
if [[ \$1 == "\$FAKE_APT_FAILS" ]]; then echo "E: apt-get \$1 failed" >&2; exit 100; fi
EOF
cat >"$fakes/sudo" <<EOF
#!$bash_bin
# sudo -n true succeeds when FAKE_SUDO_N=yes; sudo [VAR=value]... COMMAND runs the command in an
# environment reset as the real sudo's is, with the variables given.
printf 'sudo %s\n' "\$*" >>"\$FAKE_LOG"
if [[ \$1 == -n ]]; then [[ \$FAKE_SUDO_N == yes ]]; exit; fi
unset DEBIAN_FRONTEND
while [[ \$1 == *=* ]]; do export "\$1"; shift; done
exec "\$@"
EOF
chmod +x "$fakes"/*

row_number=0
# Runs scripts/setup.sh with ARGS and compares the transcript with stdin. SETTINGS:
#   fakes="id dpkg-query apt-get sudo"  the commands on PATH (default: these four)
#   uid=N                               what id -u says (default 1000)
#   sudo_n=yes|no                       whether sudo -n true succeeds (default no)
#   terminal=yes|no                     whether a terminal is there (default no)
#   installed="..."  removed="..."      packages installed, removed with their configuration left
#   apt_fails=update|install            an apt-get step that fails with status 100
row() { # NAME SETTING... -- ARGS...; the expected transcript on stdin
    local name=$1 fake_list="id dpkg-query apt-get sudo" uid=1000 sudo_n=no terminal=no
    local installed="" removed="" apt_fails="" expected setting
    shift
    while [[ $1 != -- ]]; do
        setting=$1
        case ${setting%%=*} in
            fakes) fake_list=${setting#*=} ;;
            uid) uid=${setting#*=} ;;
            sudo_n) sudo_n=${setting#*=} ;;
            terminal) terminal=${setting#*=} ;;
            installed) installed=${setting#*=} ;;
            removed) removed=${setting#*=} ;;
            apt_fails) apt_fails=${setting#*=} ;;
            *) echo "unknown setting $setting" && exit 2 ;;
        esac
        shift
    done
    shift
    expected=$(cat)

    row_number=$((row_number + 1))
    local dir=$work/setup_$row_number fake
    mkdir -p "$dir/bin"
    for fake in $fake_list; do ln -s "$fakes/$fake" "$dir/bin/$fake"; done
    local command=(env -i PATH="$dir/bin" FAKE_LOG="$dir/calls" FAKE_UID="$uid"
        FAKE_SUDO_N="$sudo_n" FAKE_INSTALLED="$installed" FAKE_REMOVED="$removed"
        FAKE_APT_FAILS="$apt_fails" "$bash_bin" "$setup" "$@")
    local status=0
    if [[ $terminal == yes ]]; then
        local line
        line="$(printf '%q ' "${command[@]}")>$(printf '%q' "$dir/out") 2>$(printf '%q' "$dir/err")"
        SHELL=$bash_bin script -qec "$line" /dev/null </dev/null >/dev/null || status=$?
    else
        setsid -w "${command[@]}" </dev/null >"$dir/out" 2>"$dir/err" || status=$?
    fi
    compare "setup.sh: $name" "$expected" \
        "$(transcript "$status" "$dir/out" "$dir/err" "$dir/calls")"
}

# Listed with the order of the lists kept and each package once.
mapfile -t product < <("$setup" --print)
mapfile -t tests < <("$setup" --print --tests)
mapfile -t ci < <("$setup" --print --tests --ci)
# LIST without the packages named after it.
without() {
    local list=" $1 " package
    shift
    for package in "$@"; do list=${list/ $package / }; done
    echo "$list"
}
query="dpkg-query -W -f=\${Package}\t\${Status}\n"

row "--print: the full product" -- --print <<'EOF'
status 0
-- stdout
g++
cmake
make
pkg-config
libcli11-dev
nlohmann-json3-dev
libxxhash-dev
pybind11-dev
python3-pybind11
python3-dev
python3-numpy
emscripten
nodejs
python3-dask
python3-distributed
-- stderr

-- calls

EOF

row "--print with every group, an option given twice" -- --ci --print --tests --ci <<'EOF'
status 0
-- stdout
g++
cmake
make
pkg-config
libcli11-dev
nlohmann-json3-dev
libxxhash-dev
pybind11-dev
python3-pybind11
python3-dev
python3-numpy
emscripten
nodejs
python3-dask
python3-distributed
libgtest-dev
libbenchmark-dev
python3-pytest
python3-matplotlib
python3-nbclient
python3-ipykernel
python3-venv
python3-pip
python3-setuptools
python3-wheel
googletest
chromium
chromium-driver
python3-selenium
node-typescript
clang-format
clang
libclang-rt-14-dev
libsimde-dev
g++-aarch64-linux-gnu
qemu-user
g++-mingw-w64-x86-64-posix
wine64
dpkg-dev
file
lintian
black
flake8
eslint
-- stderr

-- calls

EOF

row "--print --ci: the product and CI's tools, not the tests'" -- --print --ci <<EOF
status 0
-- stdout
$(printf '%s\n' "${product[@]}" "${ci[@]:${#tests[@]}}")
-- stderr

-- calls

EOF

row "nothing missing: no install, no word, even where nothing could install" \
    fakes="id dpkg-query apt-get" installed="${tests[*]}" -- --tests <<EOF
status 0
-- stdout

-- stderr

-- calls
$query ${tests[*]}
EOF

row "root: update, then exactly the missing ones; removed with configuration left is missing" \
    uid=0 installed="$(without "${product[*]}" make libcli11-dev python3-numpy)" \
    removed="python3-numpy" -- <<EOF
status 0
-- stdout
setup: installing 3 missing Debian packages: make libcli11-dev python3-numpy
-- stderr

-- calls
$query ${product[*]}
apt-get update -qq (DEBIAN_FRONTEND=noninteractive)
apt-get install -y -qq --no-install-recommends make libcli11-dev python3-numpy (DEBIAN_FRONTEND=noninteractive)
EOF

row "root, every group, one missing" \
    uid=0 installed="$(without "${ci[*]}" wine64)" -- --tests --ci <<EOF
status 0
-- stdout
setup: installing 1 missing Debian package: wine64
-- stderr

-- calls
$query ${ci[*]}
apt-get update -qq (DEBIAN_FRONTEND=noninteractive)
apt-get install -y -qq --no-install-recommends wine64 (DEBIAN_FRONTEND=noninteractive)
EOF

row "not root, sudo without a password, no terminal: through sudo" \
    sudo_n=yes installed="$(without "${tests[*]}" python3-pytest)" -- --tests <<EOF
status 0
-- stdout
setup: installing 1 missing Debian package with sudo: python3-pytest
-- stderr

-- calls
$query ${tests[*]}
sudo -n true
sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
apt-get update -qq (DEBIAN_FRONTEND=noninteractive)
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends python3-pytest
apt-get install -y -qq --no-install-recommends python3-pytest (DEBIAN_FRONTEND=noninteractive)
EOF

row "not root, sudo asking for a password on the terminal: through sudo" \
    terminal=yes installed="$(without "${product[*]}" g++ pybind11-dev)" -- <<EOF
status 0
-- stdout
setup: installing 2 missing Debian packages with sudo: g++ pybind11-dev
-- stderr

-- calls
$query ${product[*]}
sudo -n true
sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
apt-get update -qq (DEBIAN_FRONTEND=noninteractive)
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends g++ pybind11-dev
apt-get install -y -qq --no-install-recommends g++ pybind11-dev (DEBIAN_FRONTEND=noninteractive)
EOF

row "not root, sudo needing a password, no terminal: the sudo line, no install" \
    installed="$(without "${product[*]}" g++ pybind11-dev)" -- <<EOF
status 1
-- stdout

-- stderr
setup: cannot install 2 missing Debian packages here (sudo needs a password and there is no terminal to ask for it); run:
  sudo apt-get update && sudo apt-get install --no-install-recommends g++ pybind11-dev
-- calls
$query ${product[*]}
sudo -n true
EOF

row "not root, no sudo, with a terminal: the line for root, no install" \
    fakes="id dpkg-query apt-get" terminal=yes \
    installed="$(without "${tests[*]}" libgtest-dev)" -- --tests <<EOF
status 1
-- stdout

-- stderr
setup: cannot install 1 missing Debian package here (not root, and no sudo); as root, run:
  apt-get update && apt-get install --no-install-recommends libgtest-dev
-- calls
$query ${tests[*]}
EOF

row "no apt-get: the packages needed" fakes="id dpkg-query sudo" uid=0 -- <<EOF
status 1
-- stdout

-- stderr
setup: apt-get or dpkg-query not found (not a Debian system?), so the packages cannot be checked or installed; Vintaro needs these Debian packages or this system's equivalents:
  ${product[*]}
-- calls

EOF

row "no dpkg-query: the packages needed" fakes="id apt-get sudo" uid=0 -- --tests <<EOF
status 1
-- stdout

-- stderr
setup: apt-get or dpkg-query not found (not a Debian system?), so the packages cannot be checked or installed; Vintaro needs these Debian packages or this system's equivalents:
  ${tests[*]}
-- calls

EOF

row "root, the install fails: apt-get's error and status" \
    uid=0 apt_fails=install installed="$(without "${product[*]}" cmake)" -- <<EOF
status 100
-- stdout
setup: installing 1 missing Debian package: cmake
-- stderr
E: apt-get install failed
setup: 'apt-get install -y -qq --no-install-recommends cmake' failed with status 100
-- calls
$query ${product[*]}
apt-get update -qq (DEBIAN_FRONTEND=noninteractive)
apt-get install -y -qq --no-install-recommends cmake (DEBIAN_FRONTEND=noninteractive)
EOF

row "not root, sudo, the update fails: no install" \
    sudo_n=yes apt_fails=update installed="$(without "${product[*]}" cmake)" -- <<EOF
status 100
-- stdout
setup: installing 1 missing Debian package with sudo: cmake
-- stderr
E: apt-get update failed
setup: 'sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq' failed with status 100
-- calls
$query ${product[*]}
sudo -n true
sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
apt-get update -qq (DEBIAN_FRONTEND=noninteractive)
EOF

row "a wrong option" uid=0 -- --tests --all <<EOF
status 2
-- stdout

-- stderr
setup: unknown option: --all
usage: scripts/setup.sh [--tests] [--ci] [--print]
-- calls

EOF

# --- scripts/readme_command.sh ---------------------------------------------------------------

# Runs scripts/readme_command.sh NAME on a README of the given text; compares with stdin.
readme_row() { # NAME COMMAND_NAME README_TEXT; the expected transcript on stdin
    row_number=$((row_number + 1))
    local dir=$work/readme_$row_number status=0
    mkdir "$dir"
    printf '%s' "$3" >"$dir/README.md"
    (cd "$dir" && "$readme_command" "$2" README.md >out 2>err) || status=$?
    compare "readme_command.sh: $1" "$(cat)" "$(transcript "$status" "$dir/out" "$dir/err")"
}

run_line='scripts/setup.sh && cmake --workflow --preset release && build/release/bin/vintaro'
test_line='scripts/setup.sh --tests && cmake --workflow --preset test'
readme=$(printf '%s\n' '# Vintaro' '' 'Run it:' '<!-- command: run -->' '```sh' "$run_line" \
    '```' '' 'Test it:' '' '<!-- command: test -->' '' '```sh' "$test_line" '```' \
    '```sh' 'another command' '```')

readme_row "the run command" run "$readme" <<EOF
status 0
-- stdout
$run_line
-- stderr

EOF

readme_row "the test command, the file with CR LF line ends" test "${readme//$'\n'/$'\r\n'}" <<EOF
status 0
-- stdout
$test_line
-- stderr

EOF

readme_row "the last line without its line end" test \
    "$(printf '%s\n' '<!-- command: test -->' '```sh' "$test_line")"$'\n```' <<EOF
status 0
-- stdout
$test_line
-- stderr

EOF

readme_row "no such marker" install "$readme" <<'EOF'
status 1
-- stdout

-- stderr
readme_command: README.md: no "<!-- command: install -->"
EOF

readme_row "a marker twice" run "$readme"$'\n<!-- command: run -->\n```sh\nmake\n```\n' <<'EOF'
status 1
-- stdout

-- stderr
readme_command: README.md: line 19: a second "<!-- command: run -->"
EOF

readme_row "two lines in the block" run \
    $'<!-- command: run -->\n```sh\nscripts/setup.sh &&\n  cmake --workflow --preset release\n```\n' \
    <<'EOF'
status 1
-- stdout

-- stderr
readme_command: README.md: line 5: the block under "<!-- command: run -->" holds 2 lines, not one command line
EOF

readme_row "an empty block" run $'<!-- command: run -->\n```sh\n```\n' <<'EOF'
status 1
-- stdout

-- stderr
readme_command: README.md: line 3: the block under "<!-- command: run -->" holds 0 lines, not one command line
EOF

readme_row "text between the marker and the block" run \
    $'<!-- command: run -->\nRun:\n```sh\nmake\n```\n' <<'EOF'
status 1
-- stdout

-- stderr
readme_command: README.md: line 2: "<!-- command: run -->" is not followed by a ```sh block
EOF

readme_row "a block of another language" run $'<!-- command: run -->\n```console\n$ make\n```\n' \
    <<'EOF'
status 1
-- stdout

-- stderr
readme_command: README.md: line 2: "<!-- command: run -->" is not followed by a ```sh block
EOF

readme_row "the marker last" run $'text\n<!-- command: run -->\n' <<'EOF'
status 1
-- stdout

-- stderr
readme_command: README.md: "<!-- command: run -->" is not followed by a ```sh block
EOF

readme_row "the block not closed" run $'<!-- command: run -->\n```sh\nmake\n' <<'EOF'
status 1
-- stdout

-- stderr
readme_command: README.md: the block under "<!-- command: run -->" is not closed
EOF

if ((failures > 0)); then
    echo "$failures of $row_number rows failed"
    exit 1
fi
echo "all $row_number rows passed"
