// The floor of reading a project's module files: each named file opened, read
// whole into one buffer and closed, one after another, nothing else done.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
    std::vector<char> buffer(1 << 16);
    unsigned long long total = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::perror(argv[i]);
            return 1;
        }
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<unsigned long long>(n);
        ::close(fd);
    }
    std::printf("%llu\n", total);
    return 0;
}
