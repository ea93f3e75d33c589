#!/usr/bin/env bash
# Prints one of the README's commands, so that CI runs them as the README writes them:
#
#   scripts/readme_command.sh NAME [README]
#
# The README marks each command with a line "<!-- command: NAME -->" followed (blank lines
# allowed) by a fenced block opened with ```sh that holds the command on one line. Ends with
# status 1 and says why when the marker is missing or repeated, or the block is not exactly one
# command line in a ```sh fence. README: the repository's README.md unless given.
set -euo pipefail

if (($# < 1 || $# > 2)) || [[ -z $1 ]]; then
    echo "usage: scripts/readme_command.sh NAME [README]" >&2
    exit 2
fi
name=$1
readme=${2:-$(dirname "$0")/../README.md}

fail() {
    echo "readme_command: $readme: $*" >&2
    exit 1
}

[[ -r $readme ]] || fail "cannot be read"
marker="<!-- command: $name -->"
# state: before the marker, at it (blank lines until the fence), in the block, after the block.
state=before
command=""
lines=0
number=0
while IFS= read -r line || [[ -n $line ]]; do
    number=$((number + 1))
    line=${line%$'\r'}
    case $state in
        before | after)
            if [[ $line == "$marker" ]]; then
                [[ $state == after ]] && fail "line $number: a second \"$marker\""
                state=marker
            fi
            ;;
        marker)
            if [[ $line == '```sh' ]]; then
                state=block
            elif [[ -n ${line//[[:space:]]/} ]]; then
                fail "line $number: \"$marker\" is not followed by a \`\`\`sh block"
            fi
            ;;
        block)
            if [[ $line == '```' ]]; then
                ((lines == 1)) || fail "line $number: the block under \"$marker\" holds $lines" \
                    "lines, not one command line"
                state=after
            else
                lines=$((lines + 1))
                command=$line
            fi
            ;;
    esac
done <"$readme"

case $state in
    before) fail "no \"$marker\"" ;;
    marker) fail "\"$marker\" is not followed by a \`\`\`sh block" ;;
    block) fail "the block under \"$marker\" is not closed" ;;
esac
[[ -n ${command//[[:space:]]/} ]] || fail "the block under \"$marker\" is empty"
printf '%s\n' "$command"
