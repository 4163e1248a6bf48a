/* The physical limit of cataloguing a tree: THREADS threads open each file named on stdin (one
 * path a line), take its size and read its first HEAD and last TAIL bytes, nothing else. Prints
 * the seconds taken. bench/parallel_add.py compares adding the same tree against it. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static char** paths;
static size_t count;
static atomic_size_t next;
static size_t head, tail;

static void* Work(void* unused) {
    (void)unused;
    char* buffer = malloc(head > tail ? head : tail);
    for (size_t i; (i = atomic_fetch_add(&next, 1)) < count;) {
        int fd = open(paths[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0) {
            if (pread(fd, buffer, head, 0) < 0) perror(paths[i]);
            if (st.st_size > (off_t)tail && pread(fd, buffer, tail, st.st_size - (off_t)tail) < 0)
                perror(paths[i]);
        }
        close(fd);
    }
    free(buffer);
    return NULL;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s THREADS HEAD TAIL < paths\n", argv[0]);
        return 2;
    }
    const int threads = atoi(argv[1]);
    head = (size_t)atol(argv[2]);
    tail = (size_t)atol(argv[3]);
    size_t capacity = 1024;
    paths = malloc(capacity * sizeof *paths);
    char* line = NULL;
    size_t length = 0;
    for (ssize_t n; (n = getline(&line, &length, stdin)) > 0;) {
        if (line[n - 1] == '\n') line[n - 1] = '\0';
        if (count == capacity) paths = realloc(paths, (capacity *= 2) * sizeof *paths);
        paths[count++] = strdup(line);
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pthread_t* ids = malloc((size_t)threads * sizeof *ids);
    for (int t = 0; t < threads; ++t) pthread_create(&ids[t], NULL, Work, NULL);
    for (int t = 0; t < threads; ++t) pthread_join(ids[t], NULL);
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%.4f\n", (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
    return 0;
}
