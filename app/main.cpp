#include <cstdio>

int main() {
    std::puts("mergeline: the window host is not built yet.");
    return 0;
}
