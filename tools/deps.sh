# Installs, with apt-get, whatever Tintwheel needs that is missing on a
# Debian or Ubuntu machine. Sourced by run.sh (what building and running the
# program needs) and test.sh (that, and the test tools).

# The compiler, Qt, libpng, giflib and libwebp: enough to build and run the
# program. libpng writes the PNG pictures (--export-png, Ctrl+E); libwebp-dev
# brings the animation encoder (libwebpmux) that writes --export-webp and its
# decoder (libwebpdemux) that the tests read it with.
tintwheel_program_packages=(
    cmake g++ make pkg-config
    qt6-base-dev libxcb1-dev libpng-dev libgif-dev zlib1g-dev libwebp-dev
)

# GoogleTest and Google Benchmark, Clang and its sanitizer runtimes, a
# display server and the tools that drive it, and the checkers of the
# desktop files and the package.
tintwheel_test_packages=(
    libgtest-dev libbenchmark-dev
    golly  # bgolly: the outside oracle for the rules (tests/GollyOracleTest.cpp)
    clang libclang-rt-dev clang-format clang-tidy
    xvfb xauth xdotool xclip x11-utils
    desktop-file-utils appstream dpkg-dev file
)

# tintwheel_install_deps PACKAGE...
tintwheel_install_deps() {
    local packages=("$@")
    local missing=()
    local package
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${missing[@]}"
}

# The browser page (tools/web.sh): Emscripten and the Node module its
# compiler needs, Python to serve the page, and for its tests headless
# Chromium driven through Selenium, with Pillow to decode the desktop's PNGs.
tintwheel_web_packages=(
    emscripten node-acorn googletest python3
    chromium chromium-driver python3-selenium python3-pil
)
tintwheel_install_web_deps() {
    tintwheel_install_deps "${tintwheel_web_packages[@]}"
}

# The page's GIF and WebP pictures use the same giflib and libwebp as the
# desktop program, compiled to WebAssembly from Debian's own sources, which
# tintwheel_fetch_web_sources unpacks into build/debian-src/ (apt-get source,
# with bookworm's deb-src entries added when the machine has none).
tintwheel_web_source_packages=(giflib libwebp)
tintwheel_fetch_web_sources() {
    local into="${1:-build/debian-src}"
    local package missing=()
    for package in "${tintwheel_web_source_packages[@]}"; do
        if ! compgen -G "$into/$package-*/debian" >/dev/null; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    tintwheel_install_deps dpkg-dev
    if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
        echo "Adding Debian's source lists (deb-src) for bookworm"
        printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
            'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' '' \
            'Types: deb-src' 'URIs: http://deb.debian.org/debian-security' 'Suites: bookworm-security' \
            'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
            "${sudo[@]}" tee /etc/apt/sources.list.d/tintwheel-sources.sources >/dev/null
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq
    fi
    mkdir -p "$into"
    (cd "$into" && apt-get source --download-only -qq "${missing[@]}" && for package in "${missing[@]}"; do
        rm -rf "$package"-[0-9]*/
        dpkg-source -x "$(ls "$package"_*.dsc | tail -n 1)" >/dev/null
    done)
}
