#!/usr/bin/env bash
# Makes the pictures of docs/orvatops.md: ZUBEN records the lambda example ("ORVA to file" of
# the hardcopy menu, in a headless session of the folder `make run` prepares), orvatops turns
# the recording into an EPS figure (/EPS /PORT) in each colour mode, and Ghostscript draws it:
#   docs/images/orvatops-plain.png, -revbw, -revall, -mono, -revmono, -gray, -revgray
#                                   the default light grey screen in each mode
#   docs/images/orvatops-dark-screen.png
#                                   a dark screen (black background, white bands): plain,
#                                   REVMONO and REVGRAY side by side
#   scripts/make-orvatops-pictures.sh [BUILD]     (BUILD: the build folder, build unless given)
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
tree="$(dirname "$here")"
build="$(cd "${1:-$tree/build}" && pwd)"
images="$tree/docs/images"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The keys of the session: "resume last work"; the global menu (G), "hardcopy screen" (entry
# 2), "ORVA to file" (entry 3) into lambda.orv, the message taken away; the global menu again,
# "* exit program *" (entry 12) answered "yes" (entry 1). A session whose keys no longer fit
# the menus ends without the recording, and the script stops.
cat > "$work/record.txt" <<'EOF'
key 1{Enter}
key g
key 2{Enter}
key 3{Enter}
key lambda.orv{Enter}
key x
key g
key 12{Enter}
key 1{Enter}
EOF

# record FOLDER: ZUBEN's recording of the lambda screen as FOLDER/lambda.orv.
record() {
  (cd "$1" && ZUBEN_HEADLESS=1 ZUBEN_EVENTS="$work/record.txt" "$build/zuben" >/dev/null)
  [ -s "$1/lambda.orv" ] || { echo "no recording was made in $1" >&2; exit 1; }
}

# picture ORV PNG [MODE]: the recording as an EPS figure in colour mode MODE, drawn at 48 dpi.
picture() {
  local eps="$work/picture.eps"
  "$build/orvatops" /QUIET "/IN=$1" "/OUT=$eps" /EPS /PORT ${3:+/COL=$3}
  gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r48 -dTextAlphaBits=4 -dGraphicsAlphaBits=4 \
    -sDEVICE=png16m "-sOutputFile=$2" "$eps"
}

bash "$here/prepare-run.sh" "$work/light" >/dev/null
record "$work/light"
picture "$work/light/lambda.orv" "$images/orvatops-plain.png"
for mode in REVBW REVALL MONO REVMONO GRAY REVGRAY; do
  picture "$work/light/lambda.orv" "$images/orvatops-$(echo "$mode" | tr A-Z a-z).png" "$mode"
done

# The dark screen: the screen, gel and map colour sets with background 0 (black), border 9
# (light blue), highlight 12 (light red) and standard colour 15 (white).
bash "$here/prepare-run.sh" "$work/dark" >/dev/null
sed -i -E 's/^( *c_(screen|gel|map) *:) .*$/\1         0         9        12        15/' \
  "$work/dark/zuben.cfg"
record "$work/dark"
picture "$work/dark/lambda.orv" "$work/dark-plain.png"
picture "$work/dark/lambda.orv" "$work/dark-revmono.png" REVMONO
picture "$work/dark/lambda.orv" "$work/dark-revgray.png" REVGRAY
convert "$work/dark-plain.png" "$work/dark-revmono.png" "$work/dark-revgray.png" +append \
  -define png:exclude-chunks=date,time \
  "$images/orvatops-dark-screen.png"
