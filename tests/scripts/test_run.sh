#!/bin/sh
# Runs the README's first command as a user does, in a scratch build directory, and checks
# that it gave the whole program: the meter with its help texts, picture and chart module
# beside it (F1 and the session window need them), and the update utility.
#   test_run.sh SOURCE_DIR
set -eu
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build=$scratch/build
TAKSIVO_BUILD_DIR=$build sh "$source_dir/scripts/run" --version >"$scratch/run.log" 2>&1 ||
    { cat "$scratch/run.log"; echo "FAIL: scripts/run failed"; exit 1; }
tail -n 1 "$scratch/run.log" | grep -qx 'Taksivo 1.3' ||
    { cat "$scratch/run.log"; echo "FAIL: scripts/run did not start the built meter"; exit 1; }
status=0
for f in meter/taksivo meter/dansk.hjp meter/english.hjp meter/front.bmp \
    meter/libtaksivo_daychart.so update/taksivoupd; do
    [ -f "$build/$f" ] || { echo "FAIL: scripts/run built no $f"; status=1; }
done
for f in dansk.hjp english.hjp front.bmp; do
    cmp -s "$source_dir/meter/data/$f" "$build/meter/$f" ||
        { echo "FAIL: $f beside the meter differs from meter/data/$f"; status=1; }
done
[ "$status" -ne 0 ] || echo "scripts/run gives the whole program"
exit "$status"
