#!/usr/bin/env bash
# Checks the formatting and the lint of the Python and JavaScript files, as CI does: black and
# flake8 (configured in pyproject.toml and .flake8) over every Python file, eslint
# (.eslintrc.json) over web/ and bench/. Prints what each finds, and ends with status 1 when any
# finds something. The tools are Debian's packages black, flake8 and eslint (scripts/setup.sh
# --ci installs them); `black .` makes the formatting right.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
black --check --diff --quiet . || status=1
flake8 . || status=1
# Debian's eslint finds its modules where Debian's Node looks, and another Node does not.
NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" \
  eslint --format unix --ext .js,.mjs web bench || status=1
exit "$status"
