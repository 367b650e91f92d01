/* Runs a program and prints its peak resident memory (kB) on stderr.
 * Static and tiny, so that what the kernel counts from before the exec is
 * this helper's own few hundred kB, not a large parent's image.
 *   peak_rss PROGRAM [ARGS...]   (stdin, stdout and the environment pass through) */
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

int main(int argc, char **argv) {
  if (argc < 2) {
    fputs("usage: peak_rss PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  pid_t pid;
  if (posix_spawn(&pid, argv[1], NULL, NULL, argv + 1, environ) != 0) return 127;
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) return 127;
  fprintf(stderr, "peak_rss_kB %ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
