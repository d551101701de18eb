#!/usr/bin/env bash
# with_private_x.sh PROGRAM [ARGUMENT...]: runs a test program with DISPLAY on an Xvfb of its
# own (one 1920x1080 screen), so that tests needing an X server run side by side without
# meeting one another's windows. The server ends with the program; its exit status is the
# program's.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=e2e/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e/x_session.sh"
work=$(mktemp -d /tmp/quillora-x-XXXXXX)
trap x_cleanup EXIT
x_start 1920x1080x24 30 || { echo "with_private_x: Xvfb did not start within 30 s" >&2; exit 1; }
status=0
"$@" || status=$?
exit "$status"
