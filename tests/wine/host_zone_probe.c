/* Prints the Windows time-zone id that the host reports (what plugin_time's
 * local-zone detection reads), for the Wine tests. */
#include <stdio.h>
#include <windows.h>

int main(void) {
  DYNAMIC_TIME_ZONE_INFORMATION info;
  char key[128] = "";
  GetDynamicTimeZoneInformation(&info);
  WideCharToMultiByte(CP_UTF8, 0, info.TimeZoneKeyName, -1, key, sizeof key, NULL, NULL);
  printf("%s\n", key);
  return 0;
}
