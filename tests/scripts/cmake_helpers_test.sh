#!/usr/bin/env bash
# Configures a small project with cmake/ZubenHelpers.cmake: a misspelt library name stops the
# configuration with the name, so does a library without sources, and a program that reaches a
# library it must never link is refused.
# Usage: cmake_helpers_test.sh PATH_TO_ZubenHelpers.cmake
set -u
helpers=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

mkdir -p "$tree/low" "$tree/high" "$tree/empty" "$tree/app"
echo 'int Low() { return 1; }' >"$tree/low/low.cpp"
echo 'int Low(); int High() { return Low(); }' >"$tree/high/high.cpp"
echo 'int High(); int main() { return High(); }' >"$tree/app/main.cpp"
cat >"$tree/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(helpers_test CXX)
include("$helpers")
zuben_library(t_low low)
if(EMPTY)
  zuben_library(t_empty empty)
endif()
zuben_library(t_high high \${HIGH_LIBS})
zuben_program(t_app SOURCES \${CMAKE_SOURCE_DIR}/app/main.cpp LIBS \${APP_LIBS})
if(NEVER)
  zuben_never_links(t_app \${NEVER})
endif()
CMAKE

expect() { # name, expected status (0 or 1), text the output must hold, cmake -D options...
  local name=$1 want=$2 text=$3 out status
  shift 3
  out=$(cmake -S "$tree" -B "$tree/build" -U HIGH_LIBS -U APP_LIBS -U NEVER -U EMPTY "$@" 2>&1)
  status=$?
  [ "$status" -ne 0 ] && status=1
  if [ "$status" -ne "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; }; then
    echo "FAIL $name: status $status, output:"; echo "$out"; failures=$((failures + 1))
  fi
}

expect "declared dependencies" 0 "" -DHIGH_LIBS=t_low -DAPP_LIBS=t_high
expect "library without sources" 1 "library 't_empty' has no sources" -DEMPTY=ON \
  -DHIGH_LIBS=t_low -DAPP_LIBS=t_high
expect "misspelt library dependency" 1 "unknown library 't_lwo'" -DHIGH_LIBS=t_lwo -DAPP_LIBS=t_high
expect "misspelt program dependency" 1 "unknown library 't_hihg'" -DHIGH_LIBS=t_low -DAPP_LIBS=t_hihg
expect "indirect forbidden library" 1 "t_app must not link t_low" \
  -DHIGH_LIBS=t_low -DAPP_LIBS=t_high -DNEVER=t_low
expect "forbidden library not reached" 0 "" -DHIGH_LIBS= -DAPP_LIBS=t_high -DNEVER=t_low

echo "$failures failed"; exit $((failures > 0))
