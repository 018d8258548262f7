# Sourced by scripts/run and scripts/test: installs the Debian packages the
# build needs when any is missing.
vorenta_packages="juce-modules-source cmake g++ make pkg-config ccache \
libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev \
lilv-utils sordi lv2-dev xvfb xauth imagemagick fonts-inter fonts-noto-mono"

vorenta_install_deps() {
    local missing=""
    for p in $vorenta_packages; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        echo "Installing Debian packages:$missing"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
    fi
}
