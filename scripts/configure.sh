#!/usr/bin/env bash
# Configures a build: runs cmake with the arguments given. CMake learns the system's library folders from the
# compiler's own link line, which names the compiler's temporary files; a quote or a ";" in their folder (TMPDIR)
# makes that line unreadable to CMake, which then finds no library in them. For this step only, such a TMPDIR gives
# way to a private folder of its own in /tmp, removed afterwards; the build and the tests keep the caller's TMPDIR.
set -euo pipefail
case "${TMPDIR:-}" in
*[\'\"\;]*)
    own=$(mktemp -d /tmp/nimbrel-configure-XXXXXX)
    trap 'rm -rf "$own"' EXIT
    TMPDIR="$own" cmake "$@"
    ;;
*)
    exec cmake "$@"
    ;;
esac
