// vlint: lints Velmor source files.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

void usage(std::FILE* to) {
    std::fputs("usage: vlint [option words] FILE...\n"
               "  Analyses each Velmor file and prints its messages.\n"
               "  '-' as FILE reads the code from standard input.\n",
               to);
}

}  // namespace

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
        if (argv[i][0] != '-' || argv[i][1] == '\0') {
            if (std::strcmp(argv[i], "-") != 0) {
                std::ifstream in(argv[i], std::ios::binary);
                if (!in) {
                    std::fprintf(stderr, "vlint: cannot read %s\n", argv[i]);
                    return 2;
                }
            }
            ++files;
        }
    }
    if (files == 0) {
        usage(stderr);
        return 2;
    }
    std::fputs("vlint: the analysis engine is not built yet; no messages.\n", stdout);
    return 0;
}
