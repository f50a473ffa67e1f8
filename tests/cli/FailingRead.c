/* Loaded before the C library into a process under test: every pread that reaches past the byte count in
   ZR_FAIL_AFTER fails with EIO, as a failing disk would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

typedef ssize_t (*PreadFunction)(int, void*, size_t, off_t);

static ssize_t Forward(const char* name, int fd, void* buffer, size_t count, off_t offset) {
    const char* limit = getenv("ZR_FAIL_AFTER");
    if (limit != NULL && offset + (off_t)count > (off_t)strtoll(limit, NULL, 10)) {
        errno = EIO;
        return -1;
    }
    const PreadFunction next = (PreadFunction)dlsym(RTLD_NEXT, name);
    return next(fd, buffer, count, offset);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    return Forward("pread", fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    return Forward("pread64", fd, buffer, count, offset);
}
