# Sourced by scripts/test.sh and scripts/demo.sh: installs, on a Debian
# machine, whatever the build needs and is missing. apt-get runs only when a
# package is missing, so a second run is quick.
nimbrel_packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n qt6-wayland
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-dejavu-extra
    dosfstools fusefat
    desktop-file-utils appstream dpkg-dev file python3 lintian
    weston imagemagick
    xvfb xauth openbox xdotool x11-utils dbus at-spi2-core python3-pyatspi
)

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

ensure_deps() { ensure_packages "${nimbrel_packages[@]}"; }

# The fuzz targets (scripts/fuzz.sh): clang and its libFuzzer runtime, which
# Debian ships apart from the compiler.
nimbrel_fuzz_packages=(clang libclang-rt-14-dev)
ensure_fuzz_deps() { ensure_packages "${nimbrel_fuzz_packages[@]}"; }

# ccache when present: repeated builds (and the sanitizer build of the same
# sources) get much faster.
nimbrel_launcher_flags() {
    if command -v ccache >/dev/null 2>&1; then echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; fi
}
