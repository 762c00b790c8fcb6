#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own or of another service
# area it does not declare. Layers: core <- store <- services <- host; hardware and sheets use
# core and services may use them; the cloud service (cloud/) uses core and store only.
# A service area may use another one only when its folder's USES file names it (one area a
# line), and declared uses may not form a cycle. Tests and test support may also reach the
# test databases of the host (host/testing/) and any area's test fixtures (services/*/testing/).
set -euo pipefail
cd "$(dirname "$0")/.."

failures=0
fail() {
  echo "layers: $*" >&2
  failures=$((failures + 1))
}

uses_of() {
  local file="services/$1/USES"
  [ -f "$file" ] && grep -v '^\s*\(#\|$\)' "$file" || true
}

# The prefixes a file may include, by where it sits.
allowed_for() {
  local file=$1 allowed
  case "$file" in
    core/*) allowed="core/" ;;
    store/*) allowed="core/ store/" ;;
    hardware/*) allowed="core/ hardware/" ;;
    cloud/*) allowed="core/ store/ cloud/" ;;
    sheets/*) allowed="core/ sheets/" ;;
    services/*/*)
      local area=${file#services/}
      area=${area%%/*}
      allowed="core/ store/ hardware/ sheets/ services/$area/ services/[^/]*\\.hpp"
      for dep in $(uses_of "$area"); do allowed="$allowed services/$dep/"; done
      ;;
    *) allowed="" ;;  # host, bench and tools sit on top
  esac
  case "$file" in
    cloud/*) ;;  # the cloud's tests run the cloud alone
    *_test.cpp | */testing/*) [ -n "$allowed" ] && allowed="$allowed host/testing/ services/[^/]*/testing/" ;;
  esac
  echo "$allowed"
}

while IFS= read -r file; do
  allowed=$(allowed_for "$file")
  [ -z "$allowed" ] && continue
  pattern="^($(echo "$allowed" | sed 's/ /|/g'))"
  while IFS= read -r header; do
    [[ "$header" =~ ^(core|store|services|hardware|sheets|host|bench|cloud)/ ]] || continue
    [[ "$header" =~ $pattern ]] || fail "$file includes $header"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find core store hardware sheets services cloud \( -name '*.cpp' -o -name '*.hpp' \) | sort)

# Declared uses must not loop back to the area itself.
for dir in services/*/; do
  area=$(basename "$dir")
  seen=" "
  frontier=$(uses_of "$area")
  while [ -n "$frontier" ]; do
    next=""
    for dep in $frontier; do
      [ -d "services/$dep" ] || fail "services/$area/USES names no area: $dep"
      [ "$dep" = "$area" ] && { fail "service areas use each other in a cycle through $area"; break 2; }
      case "$seen" in *" $dep "*) continue ;; esac
      seen="$seen$dep "
      next="$next $(uses_of "$dep")"
    done
    frontier=$(echo $next)
  done
done

if [ "$failures" -gt 0 ]; then
  echo "layers: $failures wrong-way include(s) or cycle(s)" >&2
  exit 1
fi
echo "layers: every include runs down"
