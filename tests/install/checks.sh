# Shared by the install and package tests: a failure names its cause, and a missing tool fails
# loudly with the Debian package that brings it. Sourced.
id=org.tessaro.Tessaro

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() {
  command -v "$1" >/dev/null || fail "$1 is missing; install the Debian package $2 (scripts/deps does)"
}
