#!/usr/bin/env bash
# installed-sdk.sh BUILD SOURCE: installs the build into a fresh prefix, builds the examples of
# SOURCE/examples/sdk against that prefix alone and runs the host on a copy of the example
# project, checking that the task module counts the project's value.
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Nothing of the source tree is on any path from here on.
export PKG_CONFIG_PATH="$(dirname "$(find "$prefix" -name quillmar.pc)")"
cp -r "$source/examples/sdk" "$work/sdk"
cp -r "$source/examples/plant" "$work/plant"

# Each public header stands alone, in C and in C++.
for header in "$prefix"/include/quillmar/*.h; do
  name="quillmar/$(basename "$header")"
  printf '#include <%s>\n' "$name" >"$work/alone.c"
  gcc -std=c11 -Wall -Werror -fsyntax-only $(pkg-config --cflags quillmar) "$work/alone.c" ||
    { echo "$name does not compile alone as C" >&2; exit 1; }
  g++ -std=c++17 -Wall -Werror -fsyntax-only $(pkg-config --cflags quillmar) -x c++ "$work/alone.c" ||
    { echo "$name does not compile alone as C++" >&2; exit 1; }
done

make -s -C "$work/sdk/task"
make -s -C "$work/sdk/host"
# The module must not need the library: it gets its callbacks when it is loaded.
if readelf -d "$work/sdk/task/Counter.so" | grep -q 'NEEDED.*Quillmar'; then
  echo "the task module links the library" >&2
  exit 1
fi

out="$work/host.out"
(cd "$work" && ./sdk/host/host plant/plant.qmrp sdk/task/Counter.so counter 5) \
  >"$out" 2>&1 || { cat "$out" >&2; echo "the host failed" >&2; exit 1; }
# The module's reports count the global up from its designed initial value, one a step.
counts="$(sed -n 's/^Counter: flow \([0-9][0-9]*\)$/\1/p' "$out" | tr '\n' ' ')"
[[ "$counts" == "1 2 3 4"* ]] || { cat "$out" >&2; echo "the module counted '$counts'" >&2; exit 1; }
# The module's start-of-run text reaches the host as its other texts do.
grep -qx 'Counter: Counter ready' "$out" || { cat "$out" >&2; echo "OnInit's text was not heard" >&2; exit 1; }
# A module that defines the whole interface loads without a warning.
if grep -E '^: (warning|error)' "$out" >&2; then echo "the module loaded with warnings" >&2; exit 1; fi
echo "sdk_installed: the host ran the module from the prefix ($counts)"
