#!/usr/bin/env bash
# Builds the third-party libraries of the stand-ins for Windows: FreeType (Canvas.dll,
# WndSys.dll), libjpeg-turbo (ijl15.dll), libcurl with Windows' own TLS (iips.dll) and pugixml
# (ScriptUpdate.dll). Debian has no mingw packages of them, so they are built from Debian's
# own source packages, the same versions the Linux build uses, as static libraries into
# /opt/velmora-mingw/<triplet> (cmake/MinGW-common.cmake looks there).
#
#   tools/dev/windows-deps.sh [x86_64-w64-mingw32] [i686-w64-mingw32]
#
# Quick when the libraries of the same source versions are there already.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir="$PWD"

triplets=("$@")
[ ${#triplets[@]} -eq 0 ] && triplets=(x86_64-w64-mingw32 i686-w64-mingw32)
packages=(freetype libjpeg-turbo curl pugixml)
prefix_root="${VELMORA_WINDOWS_DEPS_ROOT:-/opt/velmora-mingw}"
work="${VELMORA_WINDOWS_DEPS_WORK:-/tmp/velmora-windows-deps}"
jobs="${JOBS:-2}"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The source versions decide whether a prefix is up to date.
versions() {
  for package in "${packages[@]}"; do
    apt-cache showsrc "$package" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
  done
}

ensure_sources() {
  if ! apt-cache showsrc pugixml 2>/dev/null | grep -q '^Version:'; then
    echo "Adding the Debian source archive (deb-src) to apt"
    $sudo tee /etc/apt/sources.list.d/velmora-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update -qq
  fi
}

# Unpacks each source package once, with Debian's patches applied.
unpack_sources() {
  mkdir -p "$work/src"
  (
    cd "$work/src"
    for package in "${packages[@]}"; do
      if ! compgen -G "$package-*/" >/dev/null; then
        apt-get source -qq "$package" >/dev/null 2>&1 || apt-get source "$package"
      fi
    done
  )
}

source_of() { compgen -G "$work/src/$1-*/" | head -n 1; }

build() {
  local triplet=$1 package=$2
  shift 2
  local toolchain=cmake/MinGW-x86_64.cmake
  [[ $triplet == i686-* ]] && toolchain=cmake/MinGW-i686.cmake
  local build_dir="$work/build/$triplet/$package"
  rm -rf "$build_dir"
  mkdir -p "$(dirname "$build_dir")"
  cmake -S "$(source_of "$package")" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/$toolchain" \
    -DVELMORA_WINDOWS_DEPS_PREFIX="$prefix_root/$triplet" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix_root/$triplet" \
    -DCMAKE_INSTALL_LIBDIR="$prefix_root/$triplet/lib" -DBUILD_SHARED_LIBS=OFF "$@" >"$build_dir.log" 2>&1 ||
    { cat "$build_dir.log"; return 1; }
  cmake --build "$build_dir" -j "$jobs" >>"$build_dir.log" 2>&1 || { tail -50 "$build_dir.log"; return 1; }
  (cd "$build_dir" && $sudo cmake --install .) >>"$build_dir.log" 2>&1 || { tail -20 "$build_dir.log"; return 1; }
}

ensure_sources
wanted="$(versions)"
for triplet in "${triplets[@]}"; do
  stamp="$prefix_root/$triplet/velmora-deps.versions"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    continue
  fi
  echo "Building the Windows libraries for $triplet into $prefix_root/$triplet"
  unpack_sources
  $sudo mkdir -p "$prefix_root/$triplet"
  build "$triplet" pugixml -DPUGIXML_BUILD_TESTS=OFF
  build "$triplet" freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build "$triplet" libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  build "$triplet" curl -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DHTTP_ONLY=ON \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF -DCURL_USE_LIBSSH2=OFF \
    -DUSE_LIBIDN2=OFF -DCURL_DISABLE_LDAP=ON -DENABLE_UNIX_SOCKETS=OFF -DENABLE_MANUAL=OFF \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none
  echo "$wanted" | $sudo tee "$stamp" >/dev/null
done
