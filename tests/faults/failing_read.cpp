// Preloaded into a test's child process: read() from a file whose path contains
// $ORVANE_FAIL_READ_NAME returns at most $ORVANE_FAIL_READ_AFTER bytes of it and then fails
// with EIO, as a disk or network file system does when it fails in the middle of a file.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <sys/types.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" ssize_t read(int Descriptor, void* Buffer, size_t Count) {
  static ssize_t (*Real)(int, void*, size_t);
  if (Real == NULL) Real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  const char* Name = getenv("ORVANE_FAIL_READ_NAME");
  const char* After = getenv("ORVANE_FAIL_READ_AFTER");
  if (Name != NULL && After != NULL) {
    char Link[64], Path[4096];
    snprintf(Link, sizeof Link, "/proc/self/fd/%d", Descriptor);
    const ssize_t Length = readlink(Link, Path, sizeof Path - 1);
    if (Length > 0) {
      Path[Length] = '\0';
      if (strstr(Path, Name) != NULL) {
        const off_t Position = lseek(Descriptor, 0, SEEK_CUR);
        const off_t Limit = atol(After);
        if (Position >= Limit) {
          errno = EIO;
          return -1;
        }
        if (Position >= 0 && (off_t)Count > Limit - Position) Count = (size_t)(Limit - Position);
      }
    }
  }
  return Real(Descriptor, Buffer, Count);
}
