# The Debian packages of the build, shared by ./run and ./test.
# fonts-dejavu-core: the report's font, with Cyrillic.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libftdi1-dev zlib1g-dev
  libcli11-dev nlohmann-json3-dev fonts-dejavu-core)
# poppler-utils: pdftotext reads the printed report back. umockdev: the FTDI bridge
# tests run against chips emulated at the USB level. clang-format: the CTest
# "format" checks the house style.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev poppler-utils libumockdev-dev umockdev clang-format)
# The clang build of the fuzz targets (fuzz/run); no Qt.
FUZZ_PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libftdi1-dev zlib1g-dev
  libcli11-dev nlohmann-json3-dev)
# ./package: the Debian package (CPack with dpkg-shlibdeps, then lintian).
# devscripts: hardening-check; binutils: objcopy and readelf for the debug symbols.
PACKAGE_PACKAGES=(dpkg-dev file lintian devscripts binutils)
