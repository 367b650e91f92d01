# Pinned inputs of the build, sourced by the other scripts.
YYJSON_FILE=yyjson_0.10.0+ds.orig.tar.xz
YYJSON_SHA256=ae6fde69a193e10afab426ef13f113d6903446405f9db9ee98bfb572bd6c961a
# The tz release the committed zone tables were generated from.
TZ_RELEASE=2026b
# sha256 of the tz releases this project has pinned; "-" for others (apt then
# verifies the file against the signed archive index).
tzdata_sha256() {
  case "$1" in
    2026b) echo 114543d9f19a6bfeb5bca43686aea173d38755a3db1f2eec112647ae92c6f544 ;;
    *) echo - ;;
  esac
}
# Suites searched for a tz source release.
TZDATA_SUITES=(trixie trixie-updates forky sid)
