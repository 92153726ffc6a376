#!/usr/bin/env bash
# The Qt backend's requester tests on a real X server with a window manager
# (Xvfb and openbox), where the file dialog reads its folders and shows its
# completion list as on a desktop; on Qt's offscreen platform the dialog's
# late selection, which once swallowed a typed full path, never happens.
# $1: the Qt test program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
e2e_work requesters
export HOME="$work"
start_xvfb
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  e2e_pids+=($!)
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  poll 10 wm_ready || { echo "openbox did not start" >&2; exit 1; }
fi
"$1" --gtest_filter='QtRequesters.*' --gtest_repeat=3
