// The floor of reading a project's module files: each named file opened, read
// whole into one buffer and closed, one after another, nothing else done. A read
// that does not fill the buffer is taken as the file's end, as the files of the
// benchmark are far smaller: open, read, close and no more calls a file.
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
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
            total += static_cast<unsigned long long>(n);
            if (static_cast<size_t>(n) < buffer.size()) break;
        }
        ::close(fd);
    }
    std::printf("%llu\n", total);
    return 0;
}
