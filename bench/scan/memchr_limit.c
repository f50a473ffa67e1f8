/* The limit for a signature search: read a file in 1 MiB blocks, find "PK\3\4" with memchr('P') and a 3-byte
   compare, and print how many were found. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#define BLOCK (1 << 20)

static unsigned char buffer[BLOCK + 3];

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    size_t carried = 0; /* the last 3 bytes of the previous block, for signatures across blocks */
    long long found = 0;
    for (;;) {
        ssize_t n = read(fd, buffer + carried, BLOCK);
        if (n <= 0)
            break;
        size_t length = carried + (size_t)n;
        const unsigned char* p = buffer;
        const unsigned char* last = buffer + length - 4;
        while (length >= 4 && p <= last) {
            p = memchr(p, 'P', (size_t)(last - p) + 1);
            if (!p)
                break;
            if (p[1] == 'K' && p[2] == 3 && p[3] == 4)
                ++found;
            ++p;
        }
        carried = length < 3 ? length : 3;
        memmove(buffer, buffer + length - carried, carried);
    }
    close(fd);
    printf("%lld\n", found);
    return 0;
}
