#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with.
# Both README commands call this; packages already present are skipped so a
# machine that has everything needs neither network nor root.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  cmake g++ make pkg-config git ccache clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  # VST 3 SDK sources (interfaces and helper classes)
  juce-modules-source-data
  # audio files for the command-line host
  libsndfile1-dev
  # GUI toolkit: drawing, text, pictures, window, keyboard, XML
  libcairo2-dev libpango1.0-dev libpng-dev libxcb1-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libexpat1-dev
  # fonts for the toolkit's text and the artwork's lettering; PNG compression for the artwork
  fonts-dejavu-core zlib1g-dev
  # fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libfuzzer-14-dev libclang-rt-14-dev
  # editor tests in a real X server
  xvfb xauth xdotool x11-utils
  # what the Windows editor under Wine holds in the X server (X-Resource extension)
  libxcb-res0-dev
  # Wine's Direct2D draws through OpenGL (Mesa's software renderer under Xvfb); the
  # Windows editor's test driver and benchmark are Python programs
  libgl1-mesa-dri libglx-mesa0 python3
  # the kernel and the effect built for 64-bit ARM, and the bundle on a baseline
  # x86-64 processor without AVX, run under emulation
  g++-aarch64-linux-gnu qemu-user
  # the Windows x64 build: cross compiler, binutils (windres, objdump), GoogleTest's
  # sources for it, and Wine to run its tests
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine64
  # the Debian package: its dependencies, manual page and checks
  dpkg-dev help2man lintian
  # the Windows installer
  nsis
  # a German locale (decimal comma) for the tests that numbers read and write the same
  # in every locale a host may set
  locales
  # the LV2 bundle: the headers it builds against; the Turtle checkers the build runs on
  # its generated files; lilv's tools and library, the hosts its tests render and load with
  lv2-dev serdi sordi lilv-utils liblilv-dev
  # the LV2 UI's test in a real host: jalv (GTK front end) on a JACK server with the
  # dummy driver
  jalv jackd2
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  # jackd2 asks whether to raise the realtime limits; the tests run it without realtime.
  echo "jackd2 jackd/tweak-rt-limits boolean false" | "${sudo_cmd[@]}" debconf-set-selections
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# The German locale the locale tests switch to; generated once, skipped when present.
german_locale="de_DE.UTF-8"
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale $german_locale" >&2
  "${sudo_cmd[@]}" sed -i "s/^# *\($german_locale UTF-8\)/\1/" /etc/locale.gen
  if ! grep -q "^$german_locale UTF-8" /etc/locale.gen; then
    echo "$german_locale UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen >&2
fi
