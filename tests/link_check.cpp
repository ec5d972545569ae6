// The program a layer's link check builds: nothing runs; linking it is the check (CMakeLists.txt).
int main() {
    return 0;
}
