/* Fault points for the tests, loaded with LD_PRELOAD into a program under
 * test. It counts the program's renames (rename, renameat, renameat2) and
 * removals (unlink, unlinkat, remove) and, at the call named by the
 * environment, does what the environment asks before the call is made:
 *   TAVREL_FAULT_RENAME=N   at the Nth rename
 *   TAVREL_FAULT_UNLINK=N   at the Nth removal
 *   TAVREL_FAULT_SIGNAL=S   the signal sent to the process (default 9, SIGKILL);
 *                           after any other signal the call goes on
 * A program killed at the Nth rename shows what a crash in that window
 * leaves behind. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static atomic_long renames, unlinks;

static long Wanted(const char* name) {
  const char* value = getenv(name);
  return value ? atol(value) : 0;
}

static void Count(atomic_long* counter, const char* name) {
  const long n = atomic_fetch_add(counter, 1) + 1;
  if (n != Wanted(name)) return;
  const long s = Wanted("TAVREL_FAULT_SIGNAL");
  /* To this thread: the call is not made, even while other threads run on. */
  raise(s > 0 ? (int)s : SIGKILL);
}

/* Through an integer: ISO C has no cast from an object pointer to a function pointer. */
#define NEXT(type, name) ((type)(uintptr_t)dlsym(RTLD_NEXT, name))

int rename(const char* from, const char* to) {
  Count(&renames, "TAVREL_FAULT_RENAME");
  return NEXT(int (*)(const char*, const char*), "rename")(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  Count(&renames, "TAVREL_FAULT_RENAME");
  return NEXT(int (*)(int, const char*, int, const char*), "renameat")(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  Count(&renames, "TAVREL_FAULT_RENAME");
  return NEXT(int (*)(int, const char*, int, const char*, unsigned), "renameat2")(fromDir, from,
                                                                                  toDir, to, flags);
}
int unlink(const char* path) {
  Count(&unlinks, "TAVREL_FAULT_UNLINK");
  return NEXT(int (*)(const char*), "unlink")(path);
}
int unlinkat(int dir, const char* path, int flags) {
  Count(&unlinks, "TAVREL_FAULT_UNLINK");
  return NEXT(int (*)(int, const char*, int), "unlinkat")(dir, path, flags);
}
int remove(const char* path) {
  Count(&unlinks, "TAVREL_FAULT_UNLINK");
  return NEXT(int (*)(const char*), "remove")(path);
}
