// Local-zone resolution as pure functions of plain values, for the engine and
// its tests. tz_local_name() (tz.h) feeds them the real environment.
#pragma once

#include "tz/internal/tz_platform.h"

// Name of the zone the host setting points to, written into out[TZ_NAME_SIZE]: the
// host's IANA name, the Windows id, the Windows standard name (both through
// the Windows-id map), then the first zone (names with '/' first) whose
// offset and DST flag at host->now match. 1 when found, else 0.
int tz_local_from_host(const tz_host_setting *host, char out[TZ_NAME_SIZE]);

// Reports the host's setting; the platform's tz_host_read, or a test's own.
using tz_host_reader = void (*)(tz_host_setting *out);

// The whole decision, the one tz_local_name() makes: the TZ value (may be
// null) when it names a zone (one leading ':' stepped over), else the host
// setting, which read_host is asked for only then, else "UTC".
void tz_local_pick(const char *tz_env, tz_host_reader read_host, char out[TZ_NAME_SIZE]);
