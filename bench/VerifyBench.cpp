#include <cstdio>
#include <string>
#include <vector>

int BenchVerify(const std::vector<std::string>&) {
    std::fprintf(stderr, "not built yet\n");
    return 2;
}
