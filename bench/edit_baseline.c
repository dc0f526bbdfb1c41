/* The baseline of the edit benchmark: what a plain C program needs to change
 * values in a configuration file. One read, one memchr scan over the lines,
 * each line written as it is or with its value replaced, fsync, rename.
 *
 * usage: bench_edit_baseline FILE KEY VALUE [KEY VALUE ...]
 * A line "'KEY' = '...'" gets VALUE between its quotes. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int starts_with_key(const char* line, size_t len, const char* key, size_t* valueAt) {
    const size_t k = strlen(key);
    if (len < k + 6 || line[0] != '\'' || memcmp(line + 1, key, k) != 0 ||
        memcmp(line + 1 + k, "' = '", 5) != 0)
        return 0;
    *valueAt = k + 6;
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        fprintf(stderr, "usage: %s FILE KEY VALUE [KEY VALUE ...]\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return 1;
    char* text = malloc((size_t)st.st_size + 1);
    if (!text || read(fd, text, (size_t)st.st_size) != st.st_size)
        return 1;
    close(fd);
    const size_t size = (size_t)st.st_size;

    char temp[4096];
    snprintf(temp, sizeof temp, "%s.XXXXXX", argv[1]);
    const int out = mkstemp(temp);
    FILE* f = out >= 0 ? fdopen(out, "wb") : NULL;
    if (!f)
        return 1;
    for (size_t pos = 0; pos < size;) {
        const char* nl = memchr(text + pos, '\n', size - pos);
        const size_t end = nl ? (size_t)(nl - text) + 1 : size;
        const char* line = text + pos;
        const size_t len = end - pos;
        size_t valueAt = 0;
        int done = 0;
        for (int a = 2; a + 1 < argc && !done; a += 2) {
            if (!starts_with_key(line, len, argv[a], &valueAt))
                continue;
            const char* close = memchr(line + valueAt, '\'', len - valueAt);
            if (!close)
                break;
            fwrite(line, 1, valueAt, f);
            fputs(argv[a + 1], f);
            fwrite(close, 1, (size_t)(line + len - close), f);
            done = 1;
        }
        if (!done)
            fwrite(line, 1, len, f);
        pos = end;
    }
    if (fflush(f) != 0 || fsync(fileno(f)) != 0 || fclose(f) != 0 || rename(temp, argv[1]) != 0)
        return 1;
    free(text);
    return 0;
}
