#include <cstdio>

const char* quorvelVersion();

int main() {
    std::printf("quorvel %s\n", quorvelVersion());
    return 0;
}
