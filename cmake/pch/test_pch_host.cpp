// Compiles the test programs' precompiled header once per tree; every test program
// reuses it (cmake/FastBuild.cmake). Linked, so that it is compiled as a program is.
int main() {
    return 0;
}
