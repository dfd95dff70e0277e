#!/usr/bin/env bash
# Checks a Windows install tree: VelmoraGame.exe is built for the expected machine, and every
# DLL that a program or library of the tree imports is either in the tree or one of the
# system's own DLLs (those that Wine ships as Windows DLLs count as the system's).
#   tools/dev/windows-imports.sh <install tree (bin)> <i386|x86-64>
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
bin_dir=$1
machine=$2
case "$machine" in
  i386) objdump=i686-w64-mingw32-objdump format=pei-i386 wine_dir=i386-windows ;;
  x86-64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 wine_dir=x86_64-windows ;;
  *) echo "unknown machine: $machine (i386 or x86-64)" >&2; exit 2 ;;
esac
system_dir=""
for candidate in /usr/lib/x86_64-linux-gnu/wine/$wine_dir /usr/lib/wine/$wine_dir \
  /usr/lib/i386-linux-gnu/wine/$wine_dir; do
  [ -d "$candidate" ] && system_dir=$candidate && break
done
if [ -z "$system_dir" ]; then
  echo "No list of the system's DLLs: Wine's $wine_dir directory is missing" >&2
  exit 2
fi

lower() { tr '[:upper:]' '[:lower:]'; }
status=0
header="$("$objdump" -f "$bin_dir/VelmoraGame.exe")"
if ! grep -q "file format $format" <<<"$header"; then
  echo "VelmoraGame.exe is not $format:"
  echo "$header"
  status=1
fi

mapfile -t tree < <(find "$bin_dir" -maxdepth 1 -type f -iname '*.dll' -printf '%f\n' | lower)
mapfile -t system < <(find "$system_dir" -maxdepth 1 -type f -iname '*.dll' -printf '%f\n' | lower)
declare -A known=()
for name in "${tree[@]}" "${system[@]}"; do known[$name]=1; done

checked=0
while IFS= read -r -d '' module; do
  checked=$((checked + 1))
  while read -r dll; do
    name="$(lower <<<"$dll")"
    # The API sets are names of the system's loader, not files.
    [[ "$name" == api-ms-win-* || "$name" == ext-ms-win-* ]] && continue
    if [ -z "${known[$name]:-}" ]; then
      echo "$(basename "$module") imports $dll, which is neither in the tree nor a system DLL"
      status=1
    fi
  done < <("$objdump" -p "$module" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$bin_dir" -maxdepth 1 -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
[ "$status" -eq 0 ] && echo "$bin_dir: $format, imports of $checked programs and DLLs all found"
exit "$status"
