/* The baseline of the edit benchmark: what a plain C program needs to change
 * values in a configuration file. The file is read once into a buffer of its
 * size (not cleared first), the lines are found with memchr and each key's
 * first line gets the new value; the result is written once with writev (the
 * unchanged stretches straight from the buffer), fsynced and renamed over
 * the file.
 *
 * usage: bench_edit_baseline FILE KEY VALUE [KEY VALUE ...]
 * The first line "'KEY' = '...'" of each KEY gets VALUE between its quotes. */
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#define MAX_KEYS 64

struct edit {
    const char* key;
    size_t keyLen;
    const char* value;
    size_t valueLen;
    size_t from, to; /* the old value's bytes, once found */
    int found;
};

static int by_position(const void* a, const void* b) {
    const struct edit* x = a;
    const struct edit* y = b;
    return x->from < y->from ? -1 : x->from > y->from;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0 || (argc - 2) / 2 > MAX_KEYS) {
        fprintf(stderr, "usage: %s FILE KEY VALUE [KEY VALUE ...]\n", argv[0]);
        return 2;
    }
    struct edit edits[MAX_KEYS];
    const int nEdits = (argc - 2) / 2;
    for (int i = 0; i < nEdits; ++i) {
        edits[i].key = argv[2 + 2 * i];
        edits[i].keyLen = strlen(edits[i].key);
        edits[i].value = argv[3 + 2 * i];
        edits[i].valueLen = strlen(edits[i].value);
        edits[i].found = 0;
    }

    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return 1;
    const size_t size = (size_t)st.st_size;
    char* text = malloc(size ? size : 1);
    if (!text)
        return 1;
    for (size_t got = 0; got < size;) {
        const ssize_t n = read(fd, text + got, size - got);
        if (n <= 0)
            return 1;
        got += (size_t)n;
    }
    close(fd);

    int left = nEdits;
    for (size_t pos = 0; pos < size && left > 0;) {
        const char* nl = memchr(text + pos, '\n', size - pos);
        const size_t end = nl ? (size_t)(nl - text) + 1 : size;
        const char* line = text + pos;
        const size_t len = end - pos;
        if (len > 6 && line[0] == '\'') {
            for (int i = 0; i < nEdits; ++i) {
                struct edit* e = &edits[i];
                const size_t k = e->keyLen;
                if (e->found || len < k + 6 || memcmp(line + 1, e->key, k) != 0 ||
                    memcmp(line + 1 + k, "' = '", 5) != 0)
                    continue;
                const char* close = memchr(line + k + 6, '\'', len - k - 6);
                if (!close)
                    break;
                e->from = pos + k + 6;
                e->to = (size_t)(close - text);
                e->found = 1;
                --left;
                break;
            }
        }
        pos = end;
    }

    /* The found edits in file order, between the stretches they cut. */
    struct edit sorted[MAX_KEYS];
    int nFound = 0;
    for (int i = 0; i < nEdits; ++i)
        if (edits[i].found)
            sorted[nFound++] = edits[i];
    qsort(sorted, (size_t)nFound, sizeof sorted[0], by_position);
    struct iovec iov[2 * MAX_KEYS + 1];
    int nIov = 0;
    size_t at = 0;
    for (int i = 0; i < nFound; ++i) {
        iov[nIov++] = (struct iovec){text + at, sorted[i].from - at};
        iov[nIov++] = (struct iovec){(void*)sorted[i].value, sorted[i].valueLen};
        at = sorted[i].to;
    }
    iov[nIov++] = (struct iovec){text + at, size - at};

    char temp[PATH_MAX];
    snprintf(temp, sizeof temp, "%s.XXXXXX", argv[1]);
    const int out = mkstemp(temp);
    if (out < 0 || fchmod(out, st.st_mode & 07777) != 0)
        return 1;
    size_t total = 0;
    for (int i = 0; i < nIov; ++i)
        total += iov[i].iov_len;
    /* One writev; a short one (a signal, a full disk) goes on where it stopped. */
    size_t written = 0;
    int first = 0;
    while (written < total) {
        const ssize_t n = writev(out, iov + first, nIov - first);
        if (n <= 0)
            return 1;
        written += (size_t)n;
        size_t skip = (size_t)n;
        while (first < nIov && skip >= iov[first].iov_len)
            skip -= iov[first++].iov_len;
        if (first < nIov) {
            iov[first].iov_base = (char*)iov[first].iov_base + skip;
            iov[first].iov_len -= skip;
        }
    }
    if (fsync(out) != 0 || close(out) != 0 || rename(temp, argv[1]) != 0)
        return 1;
    free(text);
    return 0;
}
