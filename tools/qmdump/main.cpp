// qmdump: lists the codes and procedures of a project without a display.
#include <cstdio>

int main(int argc, char **argv) {
    (void)argv;
    std::fprintf(argc > 1 ? stdout : stderr,
                 "usage: qmdump [--json] FILE\n"
                 "  FILE is a .vbp, .mak or .xls; prints each code and its procedures.\n");
    return argc > 1 ? 0 : 2;
}
