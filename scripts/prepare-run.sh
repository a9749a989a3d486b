#!/usr/bin/env bash
# Prepares the folder `make run` starts ZUBEN in: the bundled tables and maps, a configuration,
# and the lambda map as the last work ("zuben.map"), so that "resume last work" shows it at
# once. A file already there is kept (the user's saved work survives the next run); nothing is
# ever written into the source tree.
#   scripts/prepare-run.sh FOLDER
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
source_tree="$(dirname "$here")"
folder="$1"

# copy_missing FILE TARGET: copies FILE to TARGET unless TARGET exists.
copy_missing() {
  [ -e "$2" ] || cp "$1" "$2"
}

mkdir -p "$folder"
for file in "$source_tree"/examples/*.map "$source_tree"/examples/*.enz "$source_tree"/examples/*.mrk \
            "$source_tree"/examples/*.png; do
  copy_missing "$file" "$folder/$(basename "$file")"
done
copy_missing "$here/run/zuben.cfg" "$folder/zuben.cfg"
copy_missing "$source_tree/examples/lambda.map" "$folder/zuben.map"
# special PRINT runs the zu_print beside the tables: the bundled one makes PostScript with orvatops.
copy_missing "$source_tree/examples/zu_print" "$folder/zu_print"
